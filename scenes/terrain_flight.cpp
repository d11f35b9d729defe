// Scene 2. Not drawn yet: the frame shows only the timeline's fades.
#include "scenes/scenes.h"

bool setupTerrainFlight() {
    return true;
}

void drawTerrainFlight(float /*start*/) {
}

void releaseTerrainFlight() {
}
