// The window, GL context and events in a browser: the page's canvas with a
// WebGL 2 context (<emscripten/html5.h>), drawn through our GL 1.1 layer
// (gl_api_web.cpp); a buffer swap waits for the browser's next animation frame.
//
// The "window" is the page's stage: its canvas is width x height pixels;
// fullscreen makes the stage fill the page's view, letterboxed, and asks the
// browser for fullscreen too (a wish: a browser may have none or refuse it). Creating it also fetches the show's
// data package into the virtual file system (with the page's progress bar),
// so nothing of the show is downloaded before the viewer chose to see it.
#include "platform/video.h"

#include "platform/gl_api.h"
#include "platform/page_contract.h"

#include <emscripten.h>
#include <emscripten/html5.h>

#include <deque>

namespace platform {

namespace {

// The canvas's CSS selector for Emscripten's context calls.
constexpr const char* kCanvasSelector = "#velmorrow-canvas";
// WebGL's names for read-back.
constexpr unsigned kGlRgba = 0x1908;
constexpr unsigned kGlUnsignedByte = 0x1401;

bool started = false;
bool offscreen = false;
bool windowOpen = false;
bool fullscreenRequested = false;
EMSCRIPTEN_WEBGL_CONTEXT_HANDLE context = 0;
std::deque<Event> events;

// Makes the page's stage and canvas width x height (fullscreen: filling the
// view or the screen, letterboxed), then fetches the show's data into the
// virtual file system. kStageReady, or kStageNoCanvas.
EM_ASYNC_JS(int, openPageStage, (int width, int height, int fullscreen, int hidden), {
    return await Module.page.openStage(Module, width, height, !!fullscreen, !!hidden);
});

EM_JS(void, closePageStage, (), { Module.page.closeStage(); });

// The screen back from fullscreen: the page asked for it, the page gives it
// back (or keeps it for a show that goes on after a lost context).
EM_JS(void, leavePageFullscreen, (), { Module.page.leaveFullscreen(); });

EM_JS(void, setPageCursorVisible, (int visible), { Module.page.setCursorVisible(!!visible); });

// Waits for the browser's next animation frame: the frame just drawn is
// composited meanwhile.
EM_ASYNC_JS(void, waitForAnimationFrame, (), { await Module.page.nextAnimationFrame(); });

// The next of the show's events (kShowEvent*): Escape, or the page's end of
// the show (its WebGL context was lost).
EM_JS(int, takePageKeyEvent, (), { return Module.page.takeShowEvent(); });

using ReadPixels = void (*)(int, int, int, int, unsigned, unsigned, void*);

}  // namespace

bool initVideo(VideoTarget target) {
    offscreen = target == VideoTarget::Offscreen;
    started = true;
    return true;
}

bool videoReady() {
    return started;
}

// WebGL offers no choice of colour bits: the page draws in its own depth
// (the dialog says so).
bool requestPixelFormat(int) {
    return started;
}

// Any size fits the page: fullscreen letterboxes the canvas in the screen.
bool findDisplayMode(int, int, int) {
    return started;
}

WindowResult createWindow(const WindowDesc& desc) {
    if (!started) {
        return WindowResult::WindowFailed;
    }
    const bool fullscreen = desc.fullscreen && !desc.hidden;
    if (openPageStage(desc.width, desc.height, fullscreen ? 1 : 0, desc.hidden || offscreen ? 1 : 0) != kStageReady) {
        return WindowResult::WindowFailed;
    }
    windowOpen = true;
    fullscreenRequested = fullscreen;
    return WindowResult::Created;
}

void showCursor(bool visible) {
    setPageCursorVisible(visible ? 1 : 0);
}

// Double-buffered with a depth and stencil buffer, no multisampling (as the
// desktop pixel format); an offscreen frame stays in the canvas after it is
// drawn, so the page can show and read it.
bool createContext() {
    if (!windowOpen) {
        return false;
    }
    EmscriptenWebGLContextAttributes attributes;
    emscripten_webgl_init_context_attributes(&attributes);
    attributes.alpha = EM_FALSE;
    attributes.depth = EM_TRUE;
    attributes.stencil = EM_TRUE;
    attributes.antialias = EM_FALSE;
    attributes.premultipliedAlpha = EM_FALSE;
    attributes.preserveDrawingBuffer = offscreen ? EM_TRUE : EM_FALSE;
    attributes.majorVersion = 2;
    attributes.minorVersion = 0;
    context = emscripten_webgl_create_context(kCanvasSelector, &attributes);
    return context > 0;
}

bool makeContextCurrent() {
    if (context <= 0 || emscripten_webgl_make_context_current(context) != EMSCRIPTEN_RESULT_SUCCESS) {
        return false;
    }
    return startGlApi();
}

void drawableSize(int& width, int& height) {
    width = 0;
    height = 0;
    if (context > 0) {
        emscripten_webgl_get_drawing_buffer_size(context, &width, &height);
    }
}

// Offscreen frames are never presented: they are read back or left in the canvas.
void swapBuffers() {
    if (!offscreen) {
        waitForAnimationFrame();
    }
}

bool pollEvent(Event& event) {
    for (int kind = takePageKeyEvent(); kind != kShowEventNone; kind = takePageKeyEvent()) {
        Event next;
        next.kind = kind == kShowEventEscape ? EventKind::Escape : EventKind::Close;
        events.push_back(next);
    }
    if (events.empty()) {
        return false;
    }
    event = events.front();
    events.pop_front();
    return true;
}

void restoreDisplayMode() {
    if (fullscreenRequested) {
        leavePageFullscreen();
        fullscreenRequested = false;
    }
    setPageCursorVisible(1);
}

bool releaseContextBinding() {
    if (context > 0) {
        stopGlApi();
        return emscripten_webgl_make_context_current(0) == EMSCRIPTEN_RESULT_SUCCESS;
    }
    return true;
}

bool deleteContext() {
    if (context > 0) {
        const bool deleted = emscripten_webgl_destroy_context(context) == EMSCRIPTEN_RESULT_SUCCESS;
        context = 0;
        return deleted;
    }
    return true;
}

// The canvas stays on the page with its last frame; only the show's stage closes.
bool destroyWindow() {
    if (windowOpen) {
        closePageStage();
        windowOpen = false;
    }
    return true;
}

void releaseWindow() {
    restoreDisplayMode();
    releaseContextBinding();
    deleteContext();
    destroyWindow();
}

// WebGL reads the default framebuffer as RGBA only: the alpha is dropped.
std::vector<uint8_t> readBackBuffer(int width, int height) {
    const size_t pixels = static_cast<size_t>(width) * static_cast<size_t>(height);
    std::vector<uint8_t> rows(pixels * 3u);
    auto readPixels = reinterpret_cast<ReadPixels>(emscripten_webgl_get_proc_address("glReadPixels"));
    if (context <= 0 || !readPixels || rows.empty()) {
        return rows;
    }
    std::vector<uint8_t> bottomUp(pixels * 4u);
    readPixels(0, 0, width, height, kGlRgba, kGlUnsignedByte, bottomUp.data());
    for (int y = 0; y < height; ++y) {
        const uint8_t* from = bottomUp.data() + static_cast<size_t>(height - 1 - y) * static_cast<size_t>(width) * 4u;
        uint8_t* to = rows.data() + static_cast<size_t>(y) * static_cast<size_t>(width) * 3u;
        for (int x = 0; x < width; ++x) {
            to[3 * x] = from[4 * x];
            to[3 * x + 1] = from[4 * x + 1];
            to[3 * x + 2] = from[4 * x + 2];
        }
    }
    return rows;
}

void shutdownVideo() {
    started = false;
}

}  // namespace platform
