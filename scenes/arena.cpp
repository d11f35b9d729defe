// Scene 5. Not drawn yet: the frame shows only the timeline's fades.
#include "scenes/scenes.h"

bool setupArena() {
    return true;
}

void drawArena(float /*start*/) {
}

void releaseArena() {
}
