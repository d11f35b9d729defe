#include "platform/message_box.h"

#include "platform/message_box_system.h"

#include <cstdio>

namespace platform {

namespace {
bool messageBoxesEnabled = true;
}  // namespace

void setMessageBoxesEnabled(bool enabled) {
    messageBoxesEnabled = enabled;
}

// The line goes to stderr first, so terminal and headless users see it even
// where no box can appear.
void showErrorBox(const char* text, MessageIcon icon) {
    std::fprintf(stderr, "%s\n", text);
    std::fflush(stderr);
    if (messageBoxesEnabled) {
        showSystemErrorBox(text, icon);
    }
}

}  // namespace platform
