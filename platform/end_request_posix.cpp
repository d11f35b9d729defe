// End requests on POSIX signals, through sigaction.
#include "platform/end_request.h"

#include <csignal>

namespace platform {

namespace {

// The signal that asked to end, 0 while none did.
volatile std::sig_atomic_t requestedBy = 0;

// Ctrl+C, kill's default signal, a closed terminal, Ctrl+\.
constexpr int kEndSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};
// Faults and aborts: nothing is safe to do in the process any more.
constexpr int kCrashSignals[] = {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT};

// Async-signal-safe: one store.
void onEndSignal(int signalNumber) {
    requestedBy = signalNumber;
}

}  // namespace

void catchEndRequests() {
    struct sigaction action {};
    action.sa_handler = onEndSignal;
    sigemptyset(&action.sa_mask);
    // The handler is reset to the default as it runs: a second request ends
    // the program even when it hangs before it reads the flag.
    action.sa_flags = SA_RESETHAND;
    for (int signalNumber : kEndSignals) {
        sigaction(signalNumber, &action, nullptr);
    }
    for (int signalNumber : kCrashSignals) {
        std::signal(signalNumber, SIG_DFL);
    }
}

bool endRequested() {
    return requestedBy != 0;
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
