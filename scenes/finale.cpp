// Scene 8, the finale. Not drawn yet: the frame shows only the timeline's fades.
#include "scenes/scenes.h"

bool setupFinalePaths() {
    return true;
}

void drawFinale(float /*start*/) {
}

void releaseFinale() {
}
