// Teardown of all scene data.
#include "scenes/scenes.h"

void releaseScenes() {
}
