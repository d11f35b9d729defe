#include "platform/video.h"

#include <SDL.h>

#include <csignal>
#include <initializer_list>
#include <cstdlib>
#include <cstring>

namespace platform {

namespace {

SDL_Window* window = nullptr;
SDL_GLContext context = nullptr;
bool videoStarted = false;
bool displayModeChanged = false;
bool cursorHidden = false;

// Undoes a display-mode change however the process ends.
void restoreAtExit() {
    restoreDisplayMode();
}

// Ctrl+C or a kill during the show: restore the desktop first, then die of the
// same signal so the caller sees the usual status.
void restoreOnSignal(int signalNumber) {
    restoreDisplayMode();
    std::signal(signalNumber, SIG_DFL);
    std::raise(signalNumber);
}

void installRestoreHandlers() {
    static bool installed = false;
    if (installed) {
        return;
    }
    installed = true;
    std::atexit(restoreAtExit);
    for (int signalNumber : {SIGINT, SIGTERM, SIGHUP, SIGSEGV, SIGABRT, SIGFPE}) {
        std::signal(signalNumber, restoreOnSignal);
    }
}

bool hasDisplayEnvironment() {
    const char* x11 = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    return (x11 && *x11) || (wayland && *wayland);
}

// The display mode closest to width x height at colorDepth bits.
bool closestDisplayMode(int displayIndex, int width, int height, int colorDepth, SDL_DisplayMode& closest) {
    SDL_DisplayMode wanted{};
    wanted.w = width;
    wanted.h = height;
    wanted.format = colorDepth == 16 ? SDL_PIXELFORMAT_RGB565 : SDL_PIXELFORMAT_RGB888;
    return SDL_GetClosestDisplayMode(displayIndex, &wanted, &closest) != nullptr;
}

}  // namespace

bool initVideo(VideoTarget target) {
    if (videoStarted) {
        return true;
    }
    if (target == VideoTarget::Offscreen) {
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
    } else {
        if (!hasDisplayEnvironment()) {
            return false;
        }
        // A user's SDL_VIDEODRIVER=offscreen or dummy would play the show invisibly.
        const char* forced = std::getenv("SDL_VIDEODRIVER");
        if (forced && (std::strcmp(forced, "offscreen") == 0 || std::strcmp(forced, "dummy") == 0)) {
            return false;
        }
    }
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
    installRestoreHandlers();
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
    return true;
}

bool findDisplayMode(int width, int height, int colorDepth) {
    SDL_DisplayMode closest{};
    return closestDisplayMode(0, width, height, colorDepth, closest);
}

bool createWindow(const WindowDesc& desc) {
    // Created hidden: a fullscreen window gets its display mode before it is
    // first shown.
    window = SDL_CreateWindow(desc.title, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, desc.width, desc.height,
                              SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    if (!window) {
        return false;
    }
    if (desc.fullscreen) {
        SDL_DisplayMode mode{};
        if (!closestDisplayMode(SDL_GetWindowDisplayIndex(window), desc.width, desc.height, desc.colorDepth, mode) ||
            SDL_SetWindowDisplayMode(window, &mode) != 0 ||
            SDL_SetWindowFullscreen(window, SDL_WINDOW_FULLSCREEN) != 0) {
            SDL_DestroyWindow(window);
            window = nullptr;
            return false;
        }
        displayModeChanged = true;
    }
    if (!desc.hidden) {
        SDL_ShowWindow(window);
    }
    return true;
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

bool makeContextCurrent() {
    return window && context && SDL_GL_MakeCurrent(window, context) == 0;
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
        SDL_SetWindowFullscreen(window, 0);
        SDL_MinimizeWindow(window);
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
    return SDL_GL_MakeCurrent(window, nullptr) == 0;
}

bool deleteContext() {
    if (context) {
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

void shutdownVideo() {
    if (videoStarted) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        videoStarted = false;
    }
}

}  // namespace platform
