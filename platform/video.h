// The window, its OpenGL context, the display mode and the event pump, on SDL2.
//
// One window and one context exist for the life of the program. In fullscreen
// mode the display mode is changed for the window and is always restored: by
// releaseWindow, at exit, and by the display guard (display_guard.h) when the
// process dies without either.
#pragma once

#include <cstdint>
#include <vector>

namespace platform {

// How the video layer is started.
enum class VideoTarget {
    Screen,     // a real X11 or Wayland display; fails without one
    Offscreen,  // GL without a visible window (frames, tests): SDL's offscreen driver, or a hidden window
};

// Starts SDL's video subsystem. With VideoTarget::Screen it fails when there
// is no real display (never plays invisibly on an offscreen driver).
bool initVideo(VideoTarget target);

// True once initVideo succeeded.
bool videoReady();

// Requests the framebuffer for the next window: double-buffered RGBA with a
// 16-bit depth buffer, 1 stencil bit and the colour bits for `colorDepth`
// (16 -> 5/6/5, otherwise 8/8/8).
bool requestPixelFormat(int colorDepth);

// Checks that the display offers a mode of exactly width x height (at
// colorDepth bits where the display can change its depth).
bool findDisplayMode(int width, int height, int colorDepth);

struct WindowDesc {
    const char* title;
    int width;        // client area, in pixels
    int height;
    bool fullscreen;  // switch the display to width x height x colorDepth
    int colorDepth;
    bool hidden;      // offscreen rendering: never shown
};

enum class WindowResult {
    Created,
    WindowFailed,       // no window could be made
    DisplayModeFailed,  // fullscreen: the display is not in width x height
};

// Creates the one window at the top left corner of the screen (no sizing
// border; client area exactly width x height). In fullscreen the display is
// switched to the mode of exactly width x height as the window shows, and the
// display is checked to be in that mode afterwards. On any failure the mode
// is restored and no window is left.
WindowResult createWindow(const WindowDesc& desc);

// Shows or hides the mouse cursor.
void showCursor(bool visible);

// Creates the GL context for the window; makeContextCurrent binds it.
bool createContext();
bool makeContextCurrent();

// The size of the drawable in pixels (may differ from the request in
// fullscreen when the display cannot change modes).
void drawableSize(int& width, int& height);

// Presents the back buffer.
void swapBuffers();

// Events the frame loop reacts to.
enum class EventKind { None, Close, Escape, Resize };
struct Event {
    EventKind kind = EventKind::None;
    int width = 0;   // Resize: new drawable size
    int height = 0;
};

// Takes the next pending event; false when the queue is empty.
bool pollEvent(Event& event);

// Returns to the desktop's display mode (if it was changed) and shows the
// cursor again. Safe to call more than once.
void restoreDisplayMode();

// Release steps, each reporting whether it succeeded; each does nothing and
// succeeds when its object does not exist.
bool releaseContextBinding();
bool deleteContext();
bool destroyWindow();

// Releases what exists of the window and context, in order: for a fullscreen
// window the desktop's display mode and the cursor first, then the context
// binding, the context and the window. A failed step is reported in an
// "Error" box and the next step still runs.
void releaseWindow();

// The current context's back buffer, width x height from the bottom left
// corner, as RGB rows top to bottom (after all drawing has finished).
std::vector<uint8_t> readBackBuffer(int width, int height);

// Shuts the video subsystem down.
void shutdownVideo();

}  // namespace platform
