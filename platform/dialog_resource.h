// The resource script (.rc) of a dialog template, for the Windows build: a
// host tool writes the setup dialog's script at build time and windres
// compiles it into the program, so the Windows dialog and the GTK dialog come
// from one control table. Pure string work, on any system.
//
// Every dialog of this layer is a classic DIALOG resource: modal, centred,
// with a caption and a close box, in the 8-point "MS Sans Serif" font.
// Each control is a CONTROL statement of the Button class with its numeric
// style spelled out, so nothing depends on the resource compiler's defaults
// or on <windows.h> being found by its preprocessor.
#pragma once

#include "platform/dialog.h"

#include <cstdint>
#include <string>

namespace platform {

// The dialog's own style: WS_POPUP | WS_VISIBLE | WS_CAPTION | WS_SYSMENU |
// DS_MODALFRAME | DS_SETFONT | DS_CENTER.
constexpr std::uint32_t kDialogResourceStyle = 0x90C808C0u;
// Its font (DS_SETFONT): the classic 8-point dialog face.
constexpr int kDialogFontPoints = 8;
constexpr const char* kDialogFontName = "MS Sans Serif";

// A control's window style: WS_CHILD | WS_VISIBLE, the button style of its
// kind, WS_TABSTOP for push buttons and check boxes, WS_GROUP on the first
// radio button of a group.
std::uint32_t dialogControlStyle(const DialogControl& control);

// `text` as a quoted resource-script string: a quote is doubled and a
// backslash doubled (the resource compiler reads C escapes in strings).
// Throws std::invalid_argument for a control character, which a caption
// cannot hold.
std::string resourceScriptString(const char* text);

// The whole script of `dialogTemplate` (its resourceId must be 1..65535, or
// std::invalid_argument is thrown). It opens with a comment saying that it is
// generated, by which tool, from `source` (where the template lives).
std::string dialogResourceScript(const DialogTemplate& dialogTemplate, const std::string& tool,
                                 const std::string& source);

}  // namespace platform
