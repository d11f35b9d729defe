#include "platform/message_box.h"

#include <SDL.h>

#include <cstdio>
#include <cstdlib>

namespace platform {

namespace {
bool messageBoxesEnabled = true;

// A box can only appear where a real display exists.
bool displayAvailable() {
    const char* x11 = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    return (x11 && *x11) || (wayland && *wayland);
}
}  // namespace

void setMessageBoxesEnabled(bool enabled) {
    messageBoxesEnabled = enabled;
}

void showErrorBox(const char* text, MessageIcon icon) {
    std::fprintf(stderr, "%s\n", text);
    std::fflush(stderr);
    if (!messageBoxesEnabled || !displayAvailable()) {
        return;
    }
    const Uint32 flags = icon == MessageIcon::Warning ? SDL_MESSAGEBOX_WARNING : SDL_MESSAGEBOX_INFORMATION;
    SDL_ShowSimpleMessageBox(flags, "Error", text, nullptr);
}

}  // namespace platform
