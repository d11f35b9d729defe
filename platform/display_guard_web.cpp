// No display guard in a browser: the page's fullscreen ends with the page.
#include "platform/display_guard.h"

namespace platform {

// A page never changes the display's mode: its fullscreen request ends when
// the page or the browser does, however it ends.

void startDisplayGuard() {}

void dismissDisplayGuard() {}

int runDisplayGuard() {
    return 0;
}

}  // namespace platform
