// End requests on the C runtime's signals (Ctrl+C, Ctrl+Break).
#include "platform/end_request.h"

#include <csignal>

namespace platform {

namespace {

// The signal that asked to end, 0 while none did.
volatile std::sig_atomic_t requestedBy = 0;

// Ctrl+C and Ctrl+Break in the console; SIGTERM only comes from raise() on
// Windows.
constexpr int kEndSignals[] = {SIGINT, SIGBREAK, SIGTERM};
constexpr int kEndSignalCount = sizeof kEndSignals / sizeof kEndSignals[0];

// Which end signals carry the handler: one the program was started with
// ignored stays ignored.
volatile std::sig_atomic_t handled[kEndSignalCount] = {};

// The C runtime runs the handler on a thread of its own and resets that
// signal to the default first; the others are reset here, so a second
// request of any kind ends the program at once.
void onEndSignal(int signalNumber) {
    if (requestedBy == 0) {
        requestedBy = signalNumber;
    }
    for (int i = 0; i < kEndSignalCount; ++i) {
        if (handled[i] != 0) {
            std::signal(kEndSignals[i], SIG_DFL);
        }
    }
}

}  // namespace

// Crashes keep the runtime's default action; a mode the program set is
// undone by Windows itself when the process dies.
void catchEndRequests() {
    for (int i = 0; i < kEndSignalCount; ++i) {
        // The runtime has no way to read a disposition but to set one.
        const auto earlier = std::signal(kEndSignals[i], onEndSignal);
        if (earlier == SIG_IGN) {
            std::signal(kEndSignals[i], SIG_IGN);
            continue;
        }
        handled[i] = 1;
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
