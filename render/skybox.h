// A textured cube drawn around the current origin as a scene's far background.
#pragma once

#include "core/shared.h"

// Six face textures, each named for the world side it lies on. The skybox
// does not own them: the scene that loaded them deletes them.
class Skybox {
public:
    Skybox(float halfSize, TextureId back, TextureId down, TextureId front, TextureId left, TextureId right,
           TextureId up);

    // Changes the cube's half edge length for the following draws.
    void setHalfSize(float newHalfSize);

    // Draws the cube at +-halfSize around the current origin, each face with
    // its texture and outward normal; sets no colour and enables nothing,
    // leaving the down face's texture bound.
    void drawSkybox() const;

    float halfSize;
    TextureId back;   // world +z
    TextureId down;   // world -y
    TextureId front;  // world -z
    TextureId left;   // world -x
    TextureId right;  // world +x
    TextureId up;     // world +y
};
