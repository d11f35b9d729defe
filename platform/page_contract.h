// The web program's contract with its page (platform/web/velmorrow-page.js):
// the stage's results, the show's events and the dialog's commands. The
// page's CONTRACT table holds the same names and values; a test
// (tests/web/contract_check.py) holds the two equal.
#pragma once

namespace platform {

enum PageContract : int {
    kStageReady = 0,        // openStage: the stage is up and the data are in
    kStageNoCanvas = 1,     // openStage: the page has no canvas
    kShowEventNone = 0,     // takeShowEvent: nothing pending
    kShowEventEscape = 1,   // the viewer ended the show (Escape, leaving fullscreen)
    kShowEventEnd = 2,      // the page ends the show (its WebGL context was lost)
    kDialogOk = 1,          // the dialog's OK: its default button and Return
    kDialogCancel = 2,      // Escape and the close box
};

}  // namespace platform
