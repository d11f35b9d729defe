// What the video layer asks of the system beneath SDL: whether there is a
// screen to show a window on, and a last chance to restore the display when
// the process ends abnormally. One implementation per system
// (video_linux.cpp, video_win32.cpp).
#pragma once

namespace platform {

// True when a display exists to open a real window on.
bool systemHasDisplay();

// The SDL video driver that renders without a display, or nullptr where the
// system's own driver does it in a hidden window.
const char* offscreenVideoDriver();

// Makes `restore` run however the process ends: at a normal exit and on the
// signals that end it (after which the process still dies of that signal, so
// the caller sees the usual status).
void restoreOnAbnormalExit(void (*restore)());

}  // namespace platform
