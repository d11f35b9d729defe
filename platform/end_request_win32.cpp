// End requests on the C runtime's signals (Ctrl+C, Ctrl+Break).
#include "platform/end_request.h"

#include <csignal>

namespace platform {

namespace {

// The signal that asked to end, 0 while none did.
volatile std::sig_atomic_t requestedBy = 0;

// Ctrl+C and Ctrl+Break in the console; SIGTERM only comes from raise() on
// Windows. The C runtime runs the handler on a thread of its own and resets
// it to the default first, so a second Ctrl+C ends the program at once.
constexpr int kEndSignals[] = {SIGINT, SIGBREAK, SIGTERM};

void onEndSignal(int signalNumber) {
    requestedBy = signalNumber;
}

}  // namespace

// Crashes keep the runtime's default action; a mode the program set is
// undone by Windows itself when the process dies.
void catchEndRequests() {
    for (int signalNumber : kEndSignals) {
        std::signal(signalNumber, onEndSignal);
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
