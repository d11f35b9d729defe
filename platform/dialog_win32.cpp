// The setup dialog on Windows: a real dialog resource, compiled into the
// program from the script that platform/dialog_resource.h writes from the
// template, and shown by the system's dialog manager. runModalDialog needs
// only the template's resource id; measuring walks the resource's controls
// beside the template's, or lays the template out in memory when the program
// holds no resource for it (a test's own dialog).
#include "platform/dialog.h"

#include "platform/dialog_resource.h"

#include <windows.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace platform {

namespace {

// RT_DIALOG, spelled for the ANSI calls whatever UNICODE says.
const LPCSTR kDialogResourceType = MAKEINTRESOURCEA(5);

class Win32DialogHandle final : public DialogHandle {
public:
    explicit Win32DialogHandle(HWND dialog) : dialog_(dialog) {}

    void checkButton(int id, bool checked) override {
        CheckDlgButton(dialog_, id, checked ? BST_CHECKED : BST_UNCHECKED);
    }

    void checkRadioButton(int firstId, int lastId, int id) override { CheckRadioButton(dialog_, firstId, lastId, id); }

    bool isButtonChecked(int id) const override { return IsDlgButtonChecked(dialog_, id) == BST_CHECKED; }

    void endDialog(int result) override { EndDialog(dialog_, result); }

private:
    HWND dialog_;
};

// The procedure of the modal dialog being opened. DialogBoxParamA's init
// parameter stays 0, so runModalDialog leaves the procedure here for
// WM_INITDIALOG, which keeps it with the dialog's window for every later
// message; a dialog opened from within another's procedure keeps its own.
const DialogProcedure* openingProcedure = nullptr;

INT_PTR CALLBACK modalDialogProcedure(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
    if (message == WM_INITDIALOG) {
        SetWindowLongPtrA(dialog, DWLP_USER, reinterpret_cast<LONG_PTR>(openingProcedure));
    }
    const auto* procedure = reinterpret_cast<const DialogProcedure*>(GetWindowLongPtrA(dialog, DWLP_USER));
    if (!procedure) {
        return FALSE;  // messages before WM_INITDIALOG (WM_SETFONT) need nothing of ours
    }
    Win32DialogHandle handle(dialog);
    switch (message) {
    case WM_INITDIALOG:
        if (procedure->onInit) {
            procedure->onInit(handle);
        }
        return TRUE;  // the dialog manager gives the focus to the first tab stop
    case WM_COMMAND:
        // Buttons and their mnemonics, Enter (IDOK), Escape and the close box
        // (IDCANCEL) all arrive as BN_CLICKED commands.
        if (HIWORD(wParam) == BN_CLICKED && procedure->onCommand) {
            return procedure->onCommand(handle, LOWORD(wParam)) ? TRUE : FALSE;
        }
        return FALSE;
    default:
        return FALSE;
    }
}

// The dialog built for measuring answers nothing itself.
INT_PTR CALLBACK measuringDialogProcedure(HWND, UINT, WPARAM, LPARAM) { return FALSE; }

std::string resourceName(const DialogTemplate& dialogTemplate) {
    return "dialog resource " + std::to_string(dialogTemplate.resourceId) + " (\"" + dialogTemplate.title + "\")";
}

// The caption as drawn: '&' marks the next letter and is not shown, "&&" is
// one '&'.
std::string withoutMnemonics(const char* caption) {
    std::string out;
    for (const char* c = caption; *c; ++c) {
        if (*c == '&') {
            if (c[1] != '&') {
                continue;
            }
            ++c;
        }
        out += *c;
    }
    return out;
}

// The template resource, copied, with WS_VISIBLE cleared (CreateDialogParamA
// on the resource itself would put the dialog on screen while it is
// measured); empty when the program holds no such resource.
std::vector<DWORD> hiddenResourceCopy(HINSTANCE instance, int resourceId) {
    if (resourceId < 1 || resourceId > 0xFFFF) {
        return {};
    }
    HRSRC found = FindResourceA(instance, MAKEINTRESOURCEA(resourceId), kDialogResourceType);
    HGLOBAL loaded = found ? LoadResource(instance, found) : nullptr;
    const void* bytes = loaded ? LockResource(loaded) : nullptr;
    const DWORD size = found ? SizeofResource(instance, found) : 0;
    if (!bytes || size < 18) {
        return {};
    }
    std::vector<DWORD> copy((size + 3) / 4);
    std::memcpy(copy.data(), bytes, size);
    // An extended template (DIALOGEX) opens with version 1 and 0xFFFF, then
    // its help id and extended style; a classic one opens with its style.
    const bool extended = copy[0] == 0xFFFF0001u;
    copy[extended ? 3 : 0] &= ~static_cast<DWORD>(WS_VISIBLE);
    return copy;
}

// A classic dialog template in memory, as the resource compiler lays out
// the script that dialogResourceScript writes (WORDs, each control DWORD
// aligned), hidden. Used to measure a template the program holds no
// resource for.
class MemoryTemplate {
public:
    explicit MemoryTemplate(const DialogTemplate& dialogTemplate) {
        dword(kDialogResourceStyle & ~static_cast<DWORD>(WS_VISIBLE));
        dword(0);  // extended style
        word(static_cast<WORD>(dialogTemplate.controls.size()));
        coordinates(0, 0, dialogTemplate.width, dialogTemplate.height);
        word(0);  // no menu
        word(0);  // the dialog class
        text(dialogTemplate.title);
        word(kDialogFontPoints);
        text(kDialogFontName);
        for (const DialogControl& control : dialogTemplate.controls) {
            if (words_.size() % 2 != 0) {
                word(0);
            }
            dword(dialogControlStyle(control));
            dword(0);  // extended style
            coordinates(control.x, control.y, control.width, control.height);
            word(static_cast<WORD>(control.id));
            word(0xFFFF);  // the predefined Button class by its ordinal
            word(0x0080);
            text(control.caption);
            word(0);  // no creation data
        }
        if (words_.size() % 2 != 0) {
            word(0);
        }
    }

    std::vector<DWORD> dwords() const {
        std::vector<DWORD> out(words_.size() / 2);
        std::memcpy(out.data(), words_.data(), out.size() * sizeof(DWORD));
        return out;
    }

private:
    void word(WORD value) { words_.push_back(value); }
    void dword(DWORD value) {
        word(LOWORD(value));
        word(HIWORD(value));
    }
    void coordinates(int x, int y, int width, int height) {
        for (int value : {x, y, width, height}) {
            word(static_cast<WORD>(static_cast<short>(value)));
        }
    }
    // The resource compiler stores text as UTF-16 from the script's code
    // page; the captions are ASCII.
    void text(const char* value) {
        const int length = MultiByteToWideChar(CP_ACP, 0, value, -1, nullptr, 0);
        std::vector<wchar_t> wide(length > 0 ? length : 1, L'\0');
        if (length > 0) {
            MultiByteToWideChar(CP_ACP, 0, value, -1, wide.data(), length);
        }
        for (wchar_t c : wide) {
            word(static_cast<WORD>(c));
        }
    }

    std::vector<WORD> words_;
};

// The width in pixels a control needs to show its caption whole: the text
// in the dialog's font, plus what the kind of button draws beside it.
int neededWidth(const DialogControl& control, HDC dc, DialogBaseUnits base) {
    const std::string text = withoutMnemonics(control.caption);
    SIZE extent{0, 0};
    GetTextExtentPoint32A(dc, text.c_str(), static_cast<int>(text.size()), &extent);
    switch (control.kind) {
    case ControlKind::DefaultPushButton:
    case ControlKind::PushButton:
        // The raised frame and the focus rectangle inside it, on each side.
        return extent.cx + 2 * (GetSystemMetrics(SM_CXEDGE) + 1);
    case ControlKind::RadioButton:
    case ControlKind::CheckBox:
        // The indicator, then a gap of half a letter before the text.
        return GetSystemMetrics(SM_CXMENUCHECK) + base.x / 2 + extent.cx;
    case ControlKind::GroupBox:
        // The frame's line and a letter's inset before its label, a gap after.
        return extent.cx + base.x + base.x / 2;
    }
    return extent.cx;
}

}  // namespace

std::vector<std::string> dialogCaptionsThatOverflow(const DialogTemplate& dialogTemplate) {
    // The resource the program would show, when it has one; else the same
    // dialog laid out from the template.
    HINSTANCE instance = GetModuleHandleA(nullptr);
    std::vector<DWORD> hidden = hiddenResourceCopy(instance, dialogTemplate.resourceId);
    if (hidden.empty()) {
        hidden = MemoryTemplate(dialogTemplate).dwords();
    }
    HWND dialog = CreateDialogIndirectParamA(instance, reinterpret_cast<LPCDLGTEMPLATEA>(hidden.data()), nullptr,
                                             measuringDialogProcedure, 0);
    if (!dialog) {
        return {"the dialog \"" + std::string(dialogTemplate.title) + "\" cannot be created (error " +
                std::to_string(GetLastError()) + ")"};
    }

    // The base units of the dialog's own font: MapDialogRect turns 4 x 8
    // units into one average letter width and one line height.
    RECT unit{0, 0, 4, 8};
    MapDialogRect(dialog, &unit);
    const DialogBaseUnits base{unit.right, unit.bottom};

    HDC dc = GetDC(dialog);
    HGDIOBJ font = reinterpret_cast<HGDIOBJ>(SendMessageA(dialog, WM_GETFONT, 0, 0));
    HGDIOBJ previousFont = font ? SelectObject(dc, font) : nullptr;

    // The dialog manager creates the controls in template order, so the
    // children are walked beside the template (static controls share id -1
    // and cannot be looked up by it).
    std::vector<std::string> overflowing;
    HWND child = GetWindow(dialog, GW_CHILD);
    for (const DialogControl& control : dialogTemplate.controls) {
        if (!child || static_cast<WORD>(GetDlgCtrlID(child)) != static_cast<WORD>(control.id)) {
            overflowing.push_back("the " + resourceName(dialogTemplate) + " does not hold \"" + control.caption +
                                  "\" (id " + std::to_string(control.id) + ") where its template has it");
            break;
        }
        RECT box{0, 0, 0, 0};
        GetClientRect(child, &box);
        if (neededWidth(control, dc, base) > box.right - box.left) {
            overflowing.emplace_back(control.caption);
        }
        child = GetWindow(child, GW_HWNDNEXT);
    }

    if (previousFont) {
        SelectObject(dc, previousFont);
    }
    ReleaseDC(dialog, dc);
    DestroyWindow(dialog);
    return overflowing;
}

int runModalDialog(const DialogTemplate& dialogTemplate, const DialogProcedure& procedure) {
    openingProcedure = &procedure;
    const INT_PTR result = DialogBoxParamA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(dialogTemplate.resourceId),
                                           nullptr, modalDialogProcedure, 0);
    openingProcedure = nullptr;
    if (result == -1) {
        std::fprintf(stderr, "velmorrow: the %s cannot be shown (error %lu)\n", resourceName(dialogTemplate).c_str(),
                     static_cast<unsigned long>(GetLastError()));
        return kDialogUnavailable;
    }
    return static_cast<int>(result);
}

}  // namespace platform
