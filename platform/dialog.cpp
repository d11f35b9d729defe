// Dialog-unit arithmetic, free of any system: the GTK dialog places its
// widgets with it, and it serves any other layout made in pixels.
#include "platform/dialog.h"

namespace platform {

int dialogUnitsToPixelsX(int units, DialogBaseUnits base) { return (units * base.x + 2) / 4; }

int dialogUnitsToPixelsY(int units, DialogBaseUnits base) { return (units * base.y + 4) / 8; }

}  // namespace platform
