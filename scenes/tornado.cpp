// Scene 6. Not drawn yet: the frame shows only the timeline's fades. Its
// setup already loads the flare texture, which the greets scene draws.
#include "scenes/scenes.h"

#include "assets/texture.h"
#include "scenes/shared_resources.h"

#include <GL/gl.h>

TextureId twirlFlareTexture = -1;

bool setupTornado() {
    twirlFlareTexture =
        loadTextureAlpha(GL_CLAMP, GL_CLAMP, GL_LINEAR, GL_LINEAR_MIPMAP_LINEAR, 1, "data/tex_twirlflare.jpg");
    return twirlFlareTexture != -1;
}

void drawTornado(float /*start*/) {
}

void releaseTornado() {
    releaseTexture(twirlFlareTexture);
}
