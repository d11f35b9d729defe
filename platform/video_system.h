// What the video layer asks of the system beneath SDL: whether there is a
// screen to show a window on, and the driver for frames without one. One
// implementation per system (video_linux.cpp, video_win32.cpp).
#pragma once

namespace platform {

// True when a display exists to open a real window on.
bool systemHasDisplay();

// The SDL video driver that renders without a display, or nullptr where the
// system's own driver does it in a hidden window.
const char* offscreenVideoDriver();

}  // namespace platform
