// Scene 6. Not drawn yet: the frame shows only the timeline's fades.
#include "scenes/scenes.h"

bool setupTornado() {
    return true;
}

void drawTornado(float /*start*/) {
}

void releaseTornado() {
}
