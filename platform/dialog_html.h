// The HTML of a dialog template, for the web build: a host tool writes the
// setup dialog's form at build time and the page carries it, so the page's
// dialog, the GTK dialog and the Windows resource come from one control
// table. Pure string work, on any system.
//
// The form holds the page's own controls (buttons, labelled radio buttons and
// check boxes, group boxes as fieldsets with their controls inside), in the
// template's order, which is the tab order; positions and sizes are the
// template's dialog units in pixels. Each control carries its command id
// (data-command) and its mnemonic letter (data-mnemonic, accesskey); the
// mnemonic letter of a caption is underlined.
#pragma once

#include "platform/dialog.h"

#include <string>

namespace platform {

// A caption split at its '&' mnemonic: "M&usic" -> text "Music", mnemonic
// 'u' (lower case) at index 1. "&&" stands for one '&'. No mnemonic: '\0'
// and index -1.
struct Mnemonic {
    std::string text;
    char letter = '\0';
    int index = -1;
};
Mnemonic splitMnemonic(const char* caption);

// `text` with &, <, > and " written as HTML character references.
std::string htmlEscape(const std::string& text);

// The form's element id for a dialog: "dialog-RESOURCEID".
std::string dialogElementId(int resourceId);

// The whole form of `dialogTemplate` (resourceId 1..65535, or
// std::invalid_argument is thrown), hidden until the program shows it. It
// opens with a comment saying that it is generated, by which tool, from
// `source`.
std::string dialogHtml(const DialogTemplate& dialogTemplate, DialogBaseUnits base, const std::string& tool,
                       const std::string& source);

}  // namespace platform
