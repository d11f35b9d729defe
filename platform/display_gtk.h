// GTK's connection to the display, shared by the setup dialog and the
// message boxes.
#pragma once

namespace platform {

// Initialises GTK on the display in DISPLAY, trying again a few times a fifth
// of a second apart when the X server refuses the connection: on a loaded
// machine an X server has been seen refusing one connection in about eighty,
// and a refusal would otherwise skip the setup dialog and start the show
// with the default settings. False when the display stays unreachable.
bool openGtkDisplay();

}  // namespace platform
