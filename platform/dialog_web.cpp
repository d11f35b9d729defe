// Modal dialogs in a browser: the page carries each dialog's form, written at
// build time from the same template (platform/dialog_html.h); the program
// shows it, sets and reads its controls through the dialog procedure, and
// waits for the commands its buttons and keys send (the page keeps running).
#include "platform/dialog.h"

#include "platform/page_contract.h"

#include <emscripten.h>

namespace platform {

static_assert(kDialogOk == kCommandOk && kDialogCancel == kCommandCancel,
              "the page sends the dialog's own OK and cancel commands");

namespace {

// Shows the page's form for the dialog with its controls cleared; false when
// the page has no such form.
EM_JS(int, openPageDialog, (int resourceId), { return Module.page.openDialog(resourceId) ? 1 : 0; });

// The next command the viewer gives: a push button's id, kCommandOk for
// Return, kCommandCancel for Escape and the close box.
EM_ASYNC_JS(int, nextPageDialogCommand, (int resourceId), {
    return await Module.page.nextDialogCommand(resourceId);
});

EM_JS(void, closePageDialog, (int resourceId), { Module.page.closeDialog(resourceId); });

EM_JS(void, setPageDialogCheck, (int resourceId, int controlId, int checked), {
    Module.page.setDialogCheck(resourceId, controlId, !!checked);
});

EM_JS(int, pageDialogCheck, (int resourceId, int controlId), {
    return Module.page.dialogCheck(resourceId, controlId) ? 1 : 0;
});

// The page's form as a dialog procedure sees it.
class PageDialog : public DialogHandle {
public:
    explicit PageDialog(int resourceId) : resourceId_(resourceId) {}

    void checkButton(int id, bool checked) override { setPageDialogCheck(resourceId_, id, checked ? 1 : 0); }

    void checkRadioButton(int firstId, int lastId, int id) override {
        for (int control = firstId; control <= lastId; ++control) {
            setPageDialogCheck(resourceId_, control, control == id ? 1 : 0);
        }
    }

    bool isButtonChecked(int id) const override { return pageDialogCheck(resourceId_, id) != 0; }

    void endDialog(int result) override {
        ended_ = true;
        result_ = result;
    }

    bool ended() const { return ended_; }
    int result() const { return result_; }

private:
    int resourceId_;
    bool ended_ = false;
    int result_ = 0;
};

}  // namespace

// The page measures nothing before the dialog shows: its captions may run
// past their boxes, which the page's style lets them do visibly.
std::vector<std::string> dialogCaptionsThatOverflow(const DialogTemplate&) {
    return {};
}

// Commands the procedure does not handle are dropped, as a dialog box does.
int runModalDialog(const DialogTemplate& dialogTemplate, const DialogProcedure& procedure) {
    const int resourceId = dialogTemplate.resourceId;
    if (!openPageDialog(resourceId)) {
        return kDialogUnavailable;
    }
    PageDialog dialog(resourceId);
    if (procedure.onInit) {
        procedure.onInit(dialog);
    }
    while (!dialog.ended()) {
        const int command = nextPageDialogCommand(resourceId);
        if (procedure.onCommand) {
            procedure.onCommand(dialog, command);
        }
    }
    closePageDialog(resourceId);
    return dialog.result();
}

}  // namespace platform
