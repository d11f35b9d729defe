// No display guard on Windows: the system undoes the mode change itself.
#include "platform/display_guard.h"

namespace platform {

// Windows needs no guard: SDL changes the mode with CDS_FULLSCREEN, a change
// that Windows itself undoes when the process ends, however it ends
// (TerminateProcess from the Task Manager, a crash, a closed console).

void startDisplayGuard() {}

void dismissDisplayGuard() {}

int runDisplayGuard() {
    return 0;
}

}  // namespace platform
