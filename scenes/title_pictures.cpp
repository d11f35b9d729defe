// The title and the three end pictures: the lettering that the landscape
// flight and the finale draw.
#include "assets/texture.h"
#include "scenes/scenes.h"
#include "scenes/shared_resources.h"

#include <GL/gl.h>

TextureId titleTexture = -1;
TextureId endTexture1 = -1;
TextureId endTexture2 = -1;
TextureId endTexture3 = -1;

namespace {

// One lettering picture: alpha from brightness, repeat wrap, mipmapped.
TextureId loadLettering(const char* path) {
    return loadTextureAlpha(GL_REPEAT, GL_REPEAT, GL_LINEAR, GL_LINEAR_MIPMAP_LINEAR, 1, path);
}

}  // namespace

// Loads the title and the three end pictures, stopping at the first failure.
bool setupFinalePictures() {
    struct Picture {
        TextureId* texture;
        const char* path;
    };
    const Picture pictures[] = {
        {&titleTexture, "data/title.jpg"},
        {&endTexture1, "data/end1.jpg"},
        {&endTexture2, "data/end2.jpg"},
        {&endTexture3, "data/end3.jpg"},
    };
    for (const Picture& picture : pictures) {
        *picture.texture = loadLettering(picture.path);
        if (*picture.texture == -1) {
            return false;  // the later pictures stay unloaded
        }
    }
    return true;
}

// Deletes the four pictures.
void releaseFinalePictures() {
    releaseTexture(titleTexture);
    releaseTexture(endTexture1);
    releaseTexture(endTexture2);
    releaseTexture(endTexture3);
}
