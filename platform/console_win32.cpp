#include "platform/console.h"

#include <windows.h>

#include <cstdio>

namespace platform {

namespace {

// True when the standard handle leads to a file, pipe or console already
// (output redirected by the caller, or a console program's own).
bool leadsSomewhere(DWORD which) {
    const HANDLE handle = GetStdHandle(which);
    return handle != nullptr && handle != INVALID_HANDLE_VALUE && GetFileType(handle) != FILE_TYPE_UNKNOWN;
}

}  // namespace

// Started from cmd.exe or PowerShell, a windowed program may attach to their
// console and reopen its streams there; started from Explorer there is none
// to attach to, and nothing changes.
void useStartingConsole() {
    const bool out = leadsSomewhere(STD_OUTPUT_HANDLE);
    const bool err = leadsSomewhere(STD_ERROR_HANDLE);
    if ((out && err) || !AttachConsole(ATTACH_PARENT_PROCESS)) {
        return;
    }
    if (!out) {
        std::freopen("CONOUT$", "w", stdout);
    }
    if (!err) {
        std::freopen("CONOUT$", "w", stderr);
    }
}

}  // namespace platform
