#include "platform/video_system.h"

#include <csignal>
#include <cstdlib>
#include <initializer_list>

namespace platform {

namespace {

void (*restoreDisplay)() = nullptr;

// Ctrl+C or a kill during the show: restore the desktop first, then die of the
// same signal so the caller sees the usual status.
void restoreOnSignal(int signalNumber) {
    restoreDisplay();
    std::signal(signalNumber, SIG_DFL);
    std::raise(signalNumber);
}

}  // namespace

// An X11 or Wayland session names its display in the environment.
bool systemHasDisplay() {
    const char* x11 = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    return (x11 && *x11) || (wayland && *wayland);
}

// SDL's offscreen driver: a GL context on Mesa with no X server at all.
const char* offscreenVideoDriver() {
    return "offscreen";
}

void restoreOnAbnormalExit(void (*restore)()) {
    restoreDisplay = restore;
    std::atexit(restore);
    for (int signalNumber : {SIGINT, SIGTERM, SIGHUP, SIGSEGV, SIGABRT, SIGFPE}) {
        std::signal(signalNumber, restoreOnSignal);
    }
}

}  // namespace platform
