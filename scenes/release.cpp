// Teardown of all scene data, scene by scene.
#include "scenes/scenes.h"

void releaseScenes() {
    releaseIntro();
    releaseTerrainFlight();
    releaseTunnel();
    releaseBlobs();
    releaseArena();
    releaseTornado();
    releaseGreets();
    releaseFinale();
    releaseFinalePictures();
}
