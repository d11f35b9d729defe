// What the blobs' setup built, for checks from outside the scene.
#pragma once

#include "scenes/blobs_math.h"

#include <vector>

// The fog particles as setupBlobs left them (empty before it and after
// releaseBlobs).
const std::vector<FogParticle>& blobFogParticles();

// Whether the solid pass culls the blob's back faces (on unless a test turns
// it off to compare against the unculled picture).
void setBlobSolidCulling(bool culled);
