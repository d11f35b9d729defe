// The greeting markers of the greets scene: light beams, two-sided signs,
// sparkle columns and the nine greetings drawn with them. Their data is made
// by the loaders below, which the scene's setup calls in its load order.
#pragma once

#include "core/shared.h"

#include <vector>

// The beam mesh from the first object of "data/beam.3ds".
bool loadBeamMesh();
// The beam's sphere-map texture.
bool loadBeamTexture();
// The nine sign pictures, in table order.
bool loadGreetingSigns();
// The sparkle helix and its rise rates (draws 100 values from the generator).
void buildSparkles();
// Releases everything the loaders made.
void releaseGreetMarkers();

// The sparkles' rise rates as the setup left them.
const std::vector<float>& sparkleRates();

// The beam mesh at (x, y, z), widened by spread, drawn additively and
// sphere-mapped. Leaves blending off and depth writes on.
void drawBeam(float x, float y, float z, float spread, float alpha);
// A bobbing picture square, readable from both sides; needs face culling on.
// Leaves blending off, lighting on and depth writes on.
void drawGreetSign(TextureId texture, float x, float y, float z, float halfSize, float alpha);
// The sparkle helix around (x, y, z), each sparkle risen phase * rate units
// and wrapped every 20. Leaves blending off and depth writes on.
void drawSparkles(float x, float y, float z, float alpha, float phase);

// The greetings whose windows hold at local time s, in table order: beam,
// sign and sparkles at each post.
void drawGreetings(float s);
