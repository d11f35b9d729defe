// Error boxes on Windows: MessageBoxA captioned "Error" with no owner window,
// and the same line on stderr for a console or a log.
#include "platform/message_box.h"

#include <windows.h>

#include <cstdio>

namespace platform {

namespace {
bool messageBoxesEnabled = true;
}  // namespace

void setMessageBoxesEnabled(bool enabled) {
    messageBoxesEnabled = enabled;
}

void showErrorBox(const char* text, MessageIcon icon) {
    std::fprintf(stderr, "%s\n", text);
    std::fflush(stderr);
    if (!messageBoxesEnabled) {
        return;
    }
    const UINT iconStyle = icon == MessageIcon::Warning ? MB_ICONWARNING : MB_ICONINFORMATION;
    MessageBoxA(nullptr, text, "Error", MB_OK | iconStyle);
}

}  // namespace platform
