#include "platform/video_system.h"

#include <csignal>

namespace platform {

// A Windows session always has its desktop to show a window on.
bool systemHasDisplay() {
    return true;
}

// SDL's offscreen driver needs EGL, which Windows lacks; its windows driver
// gives a WGL context in a hidden window, whose back buffer reads back alike.
const char* offscreenVideoDriver() {
    return nullptr;
}

// The C runtime's signals on Windows: Ctrl+C, a crash or an abort. There is
// no hang-up signal; closing the console ends the process through the
// runtime's exit, which runs the atexit handler.
const std::vector<int>& signalsThatEndTheProcess() {
    static const std::vector<int> signals{SIGINT, SIGTERM, SIGSEGV, SIGABRT, SIGFPE};
    return signals;
}

}  // namespace platform
