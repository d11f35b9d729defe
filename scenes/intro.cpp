// Scene 1. Not drawn yet: the frame shows only the timeline's fades.
#include "scenes/scenes.h"

bool setupIntro() {
    return true;
}

void drawIntro(float /*start*/) {
}

void releaseIntro() {
}
