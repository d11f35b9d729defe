// Deterministic noise functions, the raw material of every picture: integer
// hashing, value and gradient noise, fractal sums and cell (Worley) noise.
// A period greater than 0 wraps the lattice, so the result tiles seamlessly
// with that period in lattice units.
#pragma once

#include <cstdint>

namespace art {

// Mixes three lattice coordinates and a seed into 32 well-spread bits.
uint32_t hashInts(int32_t x, int32_t y, int32_t z, uint32_t seed);

// hashInts scaled to [0, 1).
float hashUnit(int32_t x, int32_t y, int32_t z, uint32_t seed);

// Value noise: random values on the integer lattice, blended with the quintic
// fade f(t) = 6t^5 - 15t^4 + 10t^3. Result in [0, 1].
float valueNoise2(float x, float y, int period, uint32_t seed);

// Gradient (Perlin-style) noise: a random unit gradient g at each lattice
// point, result = sum over the corners of fade weights * dot(g, offset),
// scaled to roughly [-1, 1].
float gradientNoise2(float x, float y, int period, uint32_t seed);
float gradientNoise3(float x, float y, float z, uint32_t seed);
// Gradient noise with separate periods along x and y (stretched tiles).
float gradientNoise2xy(float x, float y, int periodX, int periodY, uint32_t seed);

// Fractal sum: sum_k gain^k * gradientNoise(2^k * p) / sum_k gain^k over
// `octaves` octaves; the period doubles with the frequency so tiling holds.
float fbm2(float x, float y, int octaves, float gain, int period, uint32_t seed);
float fbm3(float x, float y, float z, int octaves, float gain, uint32_t seed);
// fbm2 with separate periods along x and y (both must be set).
float fbm2xy(float x, float y, int octaves, float gain, int periodX, int periodY, uint32_t seed);

// Ridged fractal sum: as fbm but each octave is 1 - |noise|, squared, which
// gives sharp crests (mountain ridges, lightning-like veins). Result in [0, 1].
float ridged2(float x, float y, int octaves, float gain, int period, uint32_t seed);

// Cell noise: one jittered feature point per lattice cell; f1 and f2 are the
// distances (in cell units) to the nearest and second-nearest points, id is a
// random number of the nearest cell in [0, 1).
struct CellSample {
    float f1 = 0.0f;
    float f2 = 0.0f;
    float id = 0.0f;
};
CellSample cellNoise2(float x, float y, int period, uint32_t seed);

// Fade curve 6t^5 - 15t^4 + 10t^3.
float fade(float t);

}  // namespace art
