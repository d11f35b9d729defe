// Preloaded into the show by display_guard_test.py (LD_PRELOAD): taking a
// window out of fullscreen fails, as on a display that refuses to go back to
// the desktop's mode. Every other call goes on to SDL itself.
#include <SDL.h>

#include <dlfcn.h>

#include <cstdio>

extern "C" int SDL_SetWindowFullscreen(SDL_Window* window, Uint32 flags) {
    if (flags == 0) {
        // The test looks for this line: it shows the failure was made here.
        std::fprintf(stderr, "mode_back_fails: SDL_SetWindowFullscreen(window, 0) made to fail\n");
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
