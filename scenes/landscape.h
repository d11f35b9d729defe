// The landscape of the terrain flight, drawn by that scene and again by the
// finale: its lasting GL state, the sky and the land, the torus with its
// glows, the rising dust and the swinging band of light. The resources are
// the terrain flight's (scenes/shared_resources.h).
#pragma once

#include "scenes/terrain_flight_math.h"

// Depth test, culling, a light fixed to the viewer, pale-blue linear fog
// (150 to 250) and the projection (45 degrees, near 5, far 1000).
void setLandscapeLastingState();

// The sky around the world origin (unlit, no depth, no fog), then the lit,
// fogged landscape. Leaves lighting, depth test, culling and fog on.
void drawSkyAndLand();

// The torus at (182, 0, 10) with its nebula, circling flares and spinning
// twirl at show time t. Restores every attribute it changes.
void drawTorus(float t);

// The dust particles range of the cloud as camera-facing sprites rising with
// show time t, hidden by the land and fogged. Leaves additive blending off and
// lighting on.
void drawRisingDust(float t, const IndexStride& range);

// The slowly swinging band of pale light over the whole frame. Leaves
// additive blending on and texturing, lighting and the depth test off.
void drawLightSweep(float t);
