// What the blobs' setup built, for checks from outside the scene.
#pragma once

#include "scenes/blobs_math.h"

#include <vector>

// The fog particles as setupBlobs left them (empty before it and after
// releaseBlobs).
const std::vector<FogParticle>& blobFogParticles();
