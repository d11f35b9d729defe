// What the video layer asks of the system beneath SDL: whether there is a
// screen to show a window on, the driver for frames without one, and the
// signals after which the display must still be restored. One
// implementation per system (video_linux.cpp, video_win32.cpp).
#pragma once

#include <vector>

namespace platform {

// True when a display exists to open a real window on.
bool systemHasDisplay();

// The SDL video driver that renders without a display, or nullptr where the
// system's own driver does it in a hidden window.
const char* offscreenVideoDriver();

// The signals that end the process and that the video layer catches to
// restore the desktop's display mode first.
const std::vector<int>& signalsThatEndTheProcess();

}  // namespace platform
