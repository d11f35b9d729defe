// End requests on POSIX signals, through sigaction.
#include "platform/end_request.h"

#include <csignal>

namespace platform {

namespace {

// The signal that asked to end, 0 while none did.
volatile std::sig_atomic_t requestedBy = 0;

// Ctrl+C, kill's default signal, a closed terminal, Ctrl+\.
constexpr int kEndSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};
constexpr int kEndSignalCount = sizeof kEndSignals / sizeof kEndSignals[0];
// Faults and aborts: nothing is safe to do in the process any more.
constexpr int kCrashSignals[] = {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT};

// Which end signals carry the handler: those the program was started with
// ignored (nohup, a script's background job) stay ignored.
volatile std::sig_atomic_t handled[kEndSignalCount] = {};

// Async-signal-safe: a store, then sigaction. Every handled signal goes back
// to its default action, so a second request of any kind (Ctrl+C, then
// kill; the two signals a closed terminal sends) ends the program at once,
// even when it hangs before it reads the flag. The handler runs with all
// of them blocked, so none slips in before they are reset.
void onEndSignal(int signalNumber) {
    if (requestedBy == 0) {
        requestedBy = signalNumber;
    }
    struct sigaction byDefault {};
    byDefault.sa_handler = SIG_DFL;
    sigemptyset(&byDefault.sa_mask);
    for (int i = 0; i < kEndSignalCount; ++i) {
        if (handled[i] != 0) {
            sigaction(kEndSignals[i], &byDefault, nullptr);
        }
    }
}

}  // namespace

void catchEndRequests() {
    struct sigaction action {};
    action.sa_handler = onEndSignal;
    sigemptyset(&action.sa_mask);
    for (int signalNumber : kEndSignals) {
        sigaddset(&action.sa_mask, signalNumber);
    }
    for (int i = 0; i < kEndSignalCount; ++i) {
        struct sigaction earlier {};
        if (sigaction(kEndSignals[i], nullptr, &earlier) != 0 || earlier.sa_handler == SIG_IGN) {
            continue;
        }
        handled[i] = 1;
        sigaction(kEndSignals[i], &action, nullptr);
    }
    for (int signalNumber : kCrashSignals) {
        std::signal(signalNumber, SIG_DFL);
    }
}

bool endRequested() {
    return requestedBy != 0;
}

int endRequestExitStatus() {
    return 128 + requestedBy;
}

void endAsRequested() {
    const int signalNumber = requestedBy;
    if (signalNumber == 0) {
        return;
    }
    std::signal(signalNumber, SIG_DFL);
    std::raise(signalNumber);
}

}  // namespace platform
