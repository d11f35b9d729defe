// The system's own error box beneath showErrorBox, one implementation per
// system (message_box_gtk.cpp, message_box_win32.cpp).
#pragma once

#include "platform/message_box.h"

namespace platform {

// Shows `text` in a modal box captioned "Error" with no owner window, where
// the system can show one; returns when the viewer has dismissed it.
void showSystemErrorBox(const char* text, MessageIcon icon);

}  // namespace platform
