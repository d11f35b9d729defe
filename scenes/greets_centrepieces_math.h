// The centrepieces' math as plain functions: the ring sculptures' nested
// rotations and groups, and the finale's swaying flares.
#pragma once

#include "core/shared.h"

// One ring sculpture: which of its seven rings turn in which nested group,
// and its phase in seconds.
struct RingSculpture {
    float phase;
    int zGroup[3];  // turns with the Z rotation only
    int yGroup[3];  // turns with the Z and Y rotations
    int xGroup;     // turns with all three
};

constexpr int kRingSculptureCount = 3;
// Rings used of each sculpture's model (objects 0 to 6).
constexpr int kRingsPerSculpture = 7;
const RingSculpture& ringSculpture(int index);

// The rotations of a sculpture at local time s, in degrees: first a wobble of
// wobbleDegrees about wobbleAxis, then the nested Z, Y and X turns.
struct RingRotations {
    float wobbleDegrees;
    Vec3 wobbleAxis;
    float zDegrees, yDegrees, xDegrees;
};
RingRotations ringRotations(const RingSculpture& sculpture, float s);

// Where flare i (0..2) of row k (0..2) floats at show time t, in the finale's
// frame (before its 0.3 scale): Lissajous figures around three heights.
Vec3 finaleFlarePosition(int k, int i, float t);
