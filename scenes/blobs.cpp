// Scene 4. Not drawn yet: the frame shows only the timeline's fades.
#include "scenes/scenes.h"

bool setupBlobs() {
    return true;
}

void drawBlobs(float /*start*/) {
}

void releaseBlobs() {
}
