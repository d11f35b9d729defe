// Error boxes on Windows: MessageBoxA captioned "Error" with no owner window.
#include "platform/message_box_system.h"

#include <windows.h>

namespace platform {

void showSystemErrorBox(const char* text, MessageIcon icon) {
    const UINT iconStyle = icon == MessageIcon::Warning ? MB_ICONWARNING : MB_ICONINFORMATION;
    MessageBoxA(nullptr, text, "Error", MB_OK | iconStyle);
}

}  // namespace platform
