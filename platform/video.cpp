#include "platform/video.h"

#include "platform/display_guard.h"
#include "platform/gl_api.h"
#include "platform/message_box.h"
#include "platform/video_system.h"

#include <SDL.h>
#include <GL/gl.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace platform {

namespace {

SDL_Window* window = nullptr;
SDL_GLContext context = nullptr;
bool videoStarted = false;
bool displayModeChanged = false;
bool cursorHidden = false;
bool windowIsFullscreen = false;  // the window was made for a display-mode change
bool glApiStarted = false;        // the drawing calls are ready on the context

// Undoes a display-mode change on every way out through exit(). Signals are
// the caller's (end_request.h); a process that dies without exit() leaves it
// to the display guard.
void restoreAtExit() {
    restoreDisplayMode();
}

void installRestoreAtExit() {
    static bool installed = false;
    if (!installed) {
        installed = true;
        std::atexit(restoreAtExit);
    }
}

// A display mode of exactly width x height, preferring one of colorDepth bits
// (a display that cannot change its depth offers its own depth only).
bool exactDisplayMode(int displayIndex, int width, int height, int colorDepth, SDL_DisplayMode& found) {
    bool any = false;
    const int count = SDL_GetNumDisplayModes(displayIndex);
    for (int i = 0; i < count; ++i) {
        SDL_DisplayMode mode{};
        if (SDL_GetDisplayMode(displayIndex, i, &mode) != 0 || mode.w != width || mode.h != height) {
            continue;
        }
        const int bits = SDL_BITSPERPIXEL(mode.format) == 24 ? 32 : static_cast<int>(SDL_BITSPERPIXEL(mode.format));
        if (!any || bits == colorDepth) {
            found = mode;
            any = true;
        }
        if (bits == colorDepth) {
            break;
        }
    }
    return any;
}

// True when the display the window is on now shows width x height.
bool displayShows(int width, int height) {
    SDL_DisplayMode current{};
    const int displayIndex = SDL_GetWindowDisplayIndex(window);
    return displayIndex >= 0 && SDL_GetCurrentDisplayMode(displayIndex, &current) == 0 && current.w == width &&
           current.h == height;
}

// Takes the window out of fullscreen, which gives the desktop its display
// mode back; true when that worked (or there is no window).
bool leaveFullscreen() {
    return !window || SDL_SetWindowFullscreen(window, 0) == 0;
}

// Gives up a window whose display mode did not take: the desktop's mode back
// first, then no window is left, and no guard once the mode is back (else
// the guard puts it back when the program ends).
void abandonWindow() {
    const bool modeBack = leaveFullscreen();
    restoreDisplayMode();
    SDL_DestroyWindow(window);
    window = nullptr;
    if (modeBack) {
        dismissDisplayGuard();
    }
}

}  // namespace

bool initVideo(VideoTarget target) {
    if (videoStarted) {
        return true;
    }
    if (target == VideoTarget::Offscreen) {
        if (const char* driver = offscreenVideoDriver()) {
            SDL_SetHint(SDL_HINT_VIDEODRIVER, driver);
        }
    } else {
        if (!systemHasDisplay()) {
            return false;
        }
        // A user's SDL_VIDEODRIVER=offscreen or dummy would play the show invisibly.
        const char* forced = std::getenv("SDL_VIDEODRIVER");
        if (forced && (std::strcmp(forced, "offscreen") == 0 || std::strcmp(forced, "dummy") == 0)) {
            return false;
        }
    }
    // The program decides what its signals do (end_request.h): SDL's own
    // handlers would turn Ctrl+C into an event that only the show's loop reads.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        return false;
    }
    const char* driver = SDL_GetCurrentVideoDriver();
    if (target == VideoTarget::Screen && driver &&
        (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0)) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return false;
    }
    videoStarted = true;
    installRestoreAtExit();
    return true;
}

bool videoReady() {
    return videoStarted;
}

bool requestPixelFormat(int colorDepth) {
    const bool sixteen = colorDepth == 16;
    const int attributes[][2] = {
        {SDL_GL_DOUBLEBUFFER, 1},
        {SDL_GL_DEPTH_SIZE, 16},
        {SDL_GL_STENCIL_SIZE, 1},
        {SDL_GL_RED_SIZE, sixteen ? 5 : 8},
        {SDL_GL_GREEN_SIZE, sixteen ? 6 : 8},
        {SDL_GL_BLUE_SIZE, sixteen ? 5 : 8},
        {SDL_GL_ALPHA_SIZE, 0},
        {SDL_GL_ACCUM_RED_SIZE, 0},
        {SDL_GL_ACCUM_GREEN_SIZE, 0},
        {SDL_GL_ACCUM_BLUE_SIZE, 0},
        {SDL_GL_ACCUM_ALPHA_SIZE, 0},
    };
    for (const auto& attribute : attributes) {
        if (SDL_GL_SetAttribute(static_cast<SDL_GLattr>(attribute[0]), attribute[1]) != 0) {
            return false;
        }
    }
    return requestGlApi();
}

bool findDisplayMode(int width, int height, int colorDepth) {
    SDL_DisplayMode mode{};
    return exactDisplayMode(0, width, height, colorDepth, mode);
}

WindowResult createWindow(const WindowDesc& desc) {
    // Created hidden at the top left corner: a fullscreen window gets its
    // display mode before it is first shown.
    window = SDL_CreateWindow(desc.title, 0, 0, desc.width, desc.height, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    windowIsFullscreen = false;
    if (!window) {
        return WindowResult::WindowFailed;
    }
    if (desc.fullscreen) {
        // Whatever happens to the process from here on, the desktop gets its mode back.
        startDisplayGuard();
        SDL_DisplayMode mode{};
        if (!exactDisplayMode(SDL_GetWindowDisplayIndex(window), desc.width, desc.height, desc.colorDepth, mode) ||
            SDL_SetWindowDisplayMode(window, &mode) != 0 ||
            SDL_SetWindowFullscreen(window, SDL_WINDOW_FULLSCREEN) != 0) {
            abandonWindow();
            return WindowResult::DisplayModeFailed;
        }
        displayModeChanged = true;
    }
    if (!desc.hidden) {
        SDL_ShowWindow(window);
        // The mode switch happens as the window shows and reports nothing:
        // look at the display itself.
        if (desc.fullscreen && !displayShows(desc.width, desc.height)) {
            abandonWindow();
            return WindowResult::DisplayModeFailed;
        }
    }
    windowIsFullscreen = desc.fullscreen;
    return WindowResult::Created;
}

void showCursor(bool visible) {
    SDL_ShowCursor(visible ? SDL_ENABLE : SDL_DISABLE);
    cursorHidden = !visible;
}

bool createContext() {
    if (!window) {
        return false;
    }
    context = SDL_GL_CreateContext(window);
    return context != nullptr;
}

// Binds the context; the first time, the drawing calls are readied on it.
bool makeContextCurrent() {
    if (!window || !context || SDL_GL_MakeCurrent(window, context) != 0) {
        return false;
    }
    if (!glApiStarted) {
        glApiStarted = startGlApi();
    }
    return glApiStarted;
}

void drawableSize(int& width, int& height) {
    width = height = 0;
    if (window) {
        SDL_GL_GetDrawableSize(window, &width, &height);
    }
}

void swapBuffers() {
    if (window) {
        SDL_GL_SwapWindow(window);
    }
}

bool pollEvent(Event& event) {
    SDL_Event sdlEvent;
    while (SDL_PollEvent(&sdlEvent)) {
        switch (sdlEvent.type) {
        case SDL_QUIT:
            event = Event{EventKind::Close, 0, 0};
            return true;
        case SDL_KEYDOWN:
            if (sdlEvent.key.keysym.sym == SDLK_ESCAPE) {
                event = Event{EventKind::Escape, 0, 0};
                return true;
            }
            break;
        case SDL_WINDOWEVENT:
            if (sdlEvent.window.event == SDL_WINDOWEVENT_CLOSE) {
                event = Event{EventKind::Close, 0, 0};
                return true;
            }
            if (sdlEvent.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
                event.kind = EventKind::Resize;
                drawableSize(event.width, event.height);
                return true;
            }
            break;
        default:
            break;
        }
    }
    return false;
}

void restoreDisplayMode() {
    if (displayModeChanged && window) {
        const bool modeBack = leaveFullscreen();
        SDL_MinimizeWindow(window);
        // The guard stays while the mode change back failed: it puts the
        // desktop's mode back when the program ends.
        if (modeBack) {
            dismissDisplayGuard();
        }
    }
    displayModeChanged = false;
    if (cursorHidden && videoStarted) {
        SDL_ShowCursor(SDL_ENABLE);
        cursorHidden = false;
    }
}

bool releaseContextBinding() {
    if (!context) {
        return true;
    }
    if (glApiStarted) {
        stopGlApi();
        glApiStarted = false;
    }
    return SDL_GL_MakeCurrent(window, nullptr) == 0;
}

bool deleteContext() {
    if (context) {
        if (glApiStarted) {
            stopGlApi();
            glApiStarted = false;
        }
        SDL_GL_DeleteContext(context);
        context = nullptr;
    }
    return true;
}

bool destroyWindow() {
    if (window) {
        SDL_DestroyWindow(window);
        window = nullptr;
    }
    return true;
}

void releaseWindow() {
    if (windowIsFullscreen) {
        restoreDisplayMode();
        showCursor(true);
    }
    if (!releaseContextBinding()) {
        showErrorBox("Failed to to release rendering context.", MessageIcon::Warning);
    }
    if (!deleteContext()) {
        showErrorBox("Failed to delete rendering context.", MessageIcon::Warning);
    }
    if (!destroyWindow()) {
        showErrorBox("Failed to delete window.", MessageIcon::Information);
    }
    windowIsFullscreen = false;
}

std::vector<uint8_t> readBackBuffer(int width, int height) {
    std::vector<uint8_t> bottomUp(static_cast<size_t>(width) * height * 3);
    glFinish();
    glReadBuffer(GL_BACK);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGB, GL_UNSIGNED_BYTE, bottomUp.data());
    std::vector<uint8_t> topDown(bottomUp.size());
    const size_t stride = static_cast<size_t>(width) * 3;
    for (int row = 0; row < height; ++row) {
        std::copy_n(bottomUp.data() + static_cast<size_t>(height - 1 - row) * stride, stride,
                    topDown.data() + static_cast<size_t>(row) * stride);
    }
    return topDown;
}

void shutdownVideo() {
    if (videoStarted) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        videoStarted = false;
    }
}

}  // namespace platform
