// The title and the three end pictures. Not loaded yet.
#include "scenes/scenes.h"
#include "scenes/shared_resources.h"

TextureId titleTexture = -1;
TextureId endTexture1 = -1;
TextureId endTexture2 = -1;
TextureId endTexture3 = -1;

bool setupFinalePictures() {
    return true;
}

void releaseFinalePictures() {
}
