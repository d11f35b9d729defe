// Scene 3. Not drawn yet: the frame shows only the timeline's fades.
#include "scenes/scenes.h"

bool setupTunnel() {
    return true;
}

void drawTunnel(float /*start*/) {
}

void releaseTunnel() {
}
