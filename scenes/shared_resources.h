// Scene data that more than one scene draws. Each is created by exactly one
// setup step (named beside it) and released once at teardown; everything else
// a scene owns stays private to its own file.
#pragma once

#include "app/shared.h"

// Title and end pictures (setupFinalePictures): the title over the landscape
// flight, the end cards in the finale.
extern TextureId titleTexture;
extern TextureId endTexture1;
extern TextureId endTexture2;
extern TextureId endTexture3;
