// Error boxes on Windows: MessageBoxA captioned "Error" with no owner window.
#include "platform/message_box_system.h"

#include "platform/end_request.h"

#include <windows.h>

namespace platform {

namespace {

// How often an open box looks whether the program was asked to end.
constexpr UINT kEndRequestCheckMs = 100;

// Closes the thread's "Error" box (a dialog of class #32770).
BOOL CALLBACK closeErrorBox(HWND window, LPARAM) {
    char className[16] = {};
    char caption[16] = {};
    GetClassNameA(window, className, sizeof className);
    GetWindowTextA(window, caption, sizeof caption);
    if (lstrcmpA(className, "#32770") == 0 && lstrcmpA(caption, "Error") == 0) {
        PostMessageA(window, WM_CLOSE, 0, 0);
    }
    return TRUE;
}

// A thread timer, dispatched by the box's own message loop: once the program
// is asked to end (Ctrl+C in its console), the box closes instead of holding
// the program until someone answers it.
void CALLBACK closeOnEndRequest(HWND, UINT, UINT_PTR, DWORD) {
    if (endRequested()) {
        EnumThreadWindows(GetCurrentThreadId(), closeErrorBox, 0);
    }
}

}  // namespace

void showSystemErrorBox(const char* text, MessageIcon icon) {
    const UINT iconStyle = icon == MessageIcon::Warning ? MB_ICONWARNING : MB_ICONINFORMATION;
    const UINT_PTR endCheck = SetTimer(nullptr, 0, kEndRequestCheckMs, closeOnEndRequest);
    MessageBoxA(nullptr, text, "Error", MB_OK | iconStyle);
    if (endCheck != 0) {
        KillTimer(nullptr, endCheck);
    }
}

}  // namespace platform
