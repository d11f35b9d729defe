// Error boxes in a browser: the page's own box captioned "Error", which the
// program waits on until the viewer dismisses it (the page keeps running).
#include "platform/message_box_system.h"

#include <emscripten.h>

namespace platform {

namespace {

// The page's box (platform/web/velmorrow-page.js); resolves when it is dismissed.
EM_ASYNC_JS(void, showPageErrorBox, (const char* text, int warning), {
    await Module.page.showError(UTF8ToString(text), warning ? "warning" : "information");
});

}  // namespace

void showSystemErrorBox(const char* text, MessageIcon icon) {
    showPageErrorBox(text, icon == MessageIcon::Warning ? 1 : 0);
}

}  // namespace platform
