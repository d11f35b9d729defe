// The centrepieces of the greets stage: three spinning ring sculptures in
// turn and the glowing torus with its nebula, flares and twirl at the end.
// Their data is made by the loaders below, called by the scene's setup.
#pragma once

#include "scenes/greets_math.h"

// The three ring models ("data/lotr.3ds", "data/lotr2.3ds", "data/lotr3.3ds");
// false at the first that fails to load or has fewer than seven rings.
bool loadRingSculptures();
// The chrome sphere map of the sculptures and the torus.
bool loadRingEnvTexture();
// Releases everything the loaders made.
void releaseCentrepieces();

// Draws the centrepiece whose window holds (nothing for None) at local time s,
// show time t. Expects lighting, fog, the depth test, culling and texturing
// on, blending off and the camera on the model-view matrix; leaves them so.
void drawCentrepiece(Centrepiece which, float s, float t);
