// Preloaded into the show by display_guard_test.py (LD_PRELOAD): taking a
// window out of fullscreen fails, as on a display that refuses to go back to
// the desktop's mode. With MODE_BACK_FAILS_FULLSCREEN_TOO set, making it
// fullscreen fails as well, as on a display that does not take the show's
// mode either. Every other call goes on to SDL itself.
#include <SDL.h>

#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>

extern "C" int SDL_SetWindowFullscreen(SDL_Window* window, Uint32 flags) {
    // The test looks for these lines: they show the failure was made here.
    if (flags == 0) {
        std::fprintf(stderr, "mode_back_fails: SDL_SetWindowFullscreen(window, 0) made to fail\n");
        return -1;
    }
    if (flags == SDL_WINDOW_FULLSCREEN && std::getenv("MODE_BACK_FAILS_FULLSCREEN_TOO")) {
        std::fprintf(stderr, "mode_back_fails: SDL_SetWindowFullscreen(window, SDL_WINDOW_FULLSCREEN) made to fail\n");
        return -1;
    }
    using SetWindowFullscreen = int (*)(SDL_Window*, Uint32);
    static const auto sdl = reinterpret_cast<SetWindowFullscreen>(dlsym(RTLD_NEXT, "SDL_SetWindowFullscreen"));
    if (!sdl) {
        std::fprintf(stderr, "mode_back_fails: SDL's SDL_SetWindowFullscreen not found\n");
        return -1;
    }
    return sdl(window, flags);
}
