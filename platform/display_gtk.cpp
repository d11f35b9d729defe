#include "platform/display_gtk.h"

#include <gtk/gtk.h>

#include <cstdlib>

namespace platform {

bool openGtkDisplay() {
    constexpr int kTries = 5;
    constexpr unsigned kPauseMicroseconds = 200000;
    for (int attempt = 1;; ++attempt) {
        // gtk_init_check opens the default display again on each call until
        // one succeeds.
        if (gtk_init_check(nullptr, nullptr)) {
            return true;
        }
        const char* display = std::getenv("DISPLAY");
        if (attempt == kTries || display == nullptr || *display == '\0') {
            return false;
        }
        g_usleep(kPauseMicroseconds);
    }
}

}  // namespace platform
