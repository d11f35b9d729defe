#include "platform/video_system.h"

#include <csignal>
#include <cstdlib>
#include <initializer_list>

namespace platform {

namespace {

void (*restoreDisplay)() = nullptr;

// Ctrl+C, a crash or an abort during the show: restore the desktop first,
// then end as that signal would have ended the process.
void restoreOnSignal(int signalNumber) {
    restoreDisplay();
    std::signal(signalNumber, SIG_DFL);
    std::raise(signalNumber);
}

}  // namespace

// A Windows session always has its desktop to show a window on.
bool systemHasDisplay() {
    return true;
}

// SDL's offscreen driver needs EGL, which Windows lacks; its windows driver
// gives a WGL context in a hidden window, whose back buffer reads back alike.
const char* offscreenVideoDriver() {
    return nullptr;
}

// The C runtime's signals on Windows: there is no hang-up signal, and the
// console's close and log-off events end the process through the runtime's
// exit, which runs the atexit handler.
void restoreOnAbnormalExit(void (*restore)()) {
    restoreDisplay = restore;
    std::atexit(restore);
    for (int signalNumber : {SIGINT, SIGTERM, SIGSEGV, SIGABRT, SIGFPE}) {
        std::signal(signalNumber, restoreOnSignal);
    }
}

}  // namespace platform
