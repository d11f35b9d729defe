// Error reporting to the user: a message box captioned "Error" with no owner
// window, and the same line on stderr for terminal and headless users.
#pragma once

namespace platform {

enum class MessageIcon { Warning, Information };

// Shows `text` in a modal box captioned "Error" (when a display is there) and
// always prints it on stderr.
void showErrorBox(const char* text, MessageIcon icon);

// When false, showErrorBox only prints (command-line modes, tests).
void setMessageBoxesEnabled(bool enabled);

}  // namespace platform
