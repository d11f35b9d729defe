#include "platform/video_system.h"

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

}  // namespace platform
