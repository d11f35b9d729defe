#include "platform/video_system.h"

#include <cstdlib>

namespace platform {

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

}  // namespace platform
