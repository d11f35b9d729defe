// What the blobs' setup built, for checks from outside the scene.
#pragma once

#include "scenes/blobs_math.h"

#include <vector>

// The fog particles as setupBlobs left them (empty before it and after
// releaseBlobs).
const std::vector<FogParticle>& blobFogParticles();

// The cheaper ways the scene draws, each on unless a test turns it off to
// compare against the picture drawn the exact way.
struct BlobShortcuts {
    bool cullSolidBackFaces = true;  // the solid pass culls back faces
    bool nearestShellMipmap = true;  // the halo shells read one mipmap level
    bool bilinearNearFog = true;     // magnified fog sprites skip mipmapping
    bool croppedFogSprites = true;   // fog sprites leave out their dark border
    bool batchedFogSprites = true;   // fog sprites turned on the CPU, one draw
};
void setBlobShortcuts(const BlobShortcuts& shortcuts);
