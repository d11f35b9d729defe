// Scene 7. Not drawn yet: the frame shows only the timeline's fades.
#include "scenes/scenes.h"

bool setupGreets() {
    return true;
}

void drawGreets(float /*start*/) {
}

void releaseGreets() {
}
