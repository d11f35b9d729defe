// A modal dialog built from a template of controls: on GTK 3 it is built
// from the template at run time; on Windows it is a real dialog resource,
// written from the same template at build time (platform/dialog_resource.h)
// and compiled into the program.
//
// The template mirrors a classic dialog resource: controls with numeric ids,
// captions with '&' mnemonics, positions and sizes in dialog units. One unit
// is a quarter of the dialog font's average letter width across and an
// eighth of its height down, so a layout made for one font keeps its
// captions inside their boxes in another. The caller reacts to the dialog's
// initialisation and to commands, as a dialog procedure would.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace platform {

enum class ControlKind { DefaultPushButton, PushButton, RadioButton, CheckBox, GroupBox };

struct DialogControl {
    int id;               // command id; -1 for static controls
    ControlKind kind;
    const char* caption;  // '&' marks the mnemonic
    int x, y;             // dialog units
    int width, height;
    bool groupStart;      // first radio button of a group
};

struct DialogTemplate {
    // The dialog resource's id in the program, where the system shows dialogs
    // from compiled resources (Windows); GTK builds the dialog from this
    // template and ignores it.
    int resourceId;
    const char* title;
    int width, height;  // dialog units
    std::vector<DialogControl> controls;
};

// What a dialog procedure may do with its dialog.
class DialogHandle {
public:
    virtual ~DialogHandle() = default;
    virtual void checkButton(int id, bool checked) = 0;
    // Checks `id` and clears the other radio buttons in firstId..lastId.
    virtual void checkRadioButton(int firstId, int lastId, int id) = 0;
    virtual bool isButtonChecked(int id) const = 0;
    // Closes the dialog; runModalDialog returns `result`.
    virtual void endDialog(int result) = 0;
};

// Common command ids: the default button and the cancel path (a cancel button,
// Escape and the close box all send kCommandCancel).
constexpr int kCommandOk = 1;
constexpr int kCommandCancel = 2;
// runModalDialog's result when no dialog could be shown at all.
constexpr int kDialogUnavailable = -1;

struct DialogProcedure {
    std::function<void(DialogHandle&)> onInit;
    // Returns true when the command was handled.
    std::function<bool(DialogHandle&, int commandId)> onCommand;
};

// The dialog font's size in pixels: its average letter width (of A-Z and
// a-z) and its line height. The classic 8-point dialog font measures 6 x 13.
struct DialogBaseUnits {
    int x = 6;
    int y = 13;
};

// Dialog units to pixels, rounded to the nearest pixel.
int dialogUnitsToPixelsX(int units, DialogBaseUnits base);
int dialogUnitsToPixelsY(int units, DialogBaseUnits base);

// Builds the dialog without showing it and returns the captions of the
// controls whose natural width is more than their box allows (a caption that
// would run past its box or be cut). When the dialog cannot be built, returns
// one entry that says why ({"no display"} when there is no display to measure
// fonts on).
std::vector<std::string> dialogCaptionsThatOverflow(const DialogTemplate& dialogTemplate);

// Shows the dialog modally until the procedure ends it; returns the value
// given to endDialog, or kDialogUnavailable when no dialog can be shown (no
// display, or on Windows no such dialog resource in the program).
int runModalDialog(const DialogTemplate& dialogTemplate, const DialogProcedure& procedure);

}  // namespace platform
