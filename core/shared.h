// Program-wide types and helpers that every part of the show uses.
#pragma once

#include <cstdint>

// A position, direction or colour.
struct Vec3 {
    float x = 0.0f, y = 0.0f, z = 0.0f;
};

// Seconds since the show started.
using SceneTime = float;

// An OpenGL texture name; the loaders return -1 on failure.
using TextureId = int32_t;

// Length of v: sqrt(x^2 + y^2 + z^2).
float vecLength(const Vec3& v);

// Divides v by its length when the length is greater than 0; else leaves it.
void normalize(Vec3& v);

// The show's one pseudo-random generator (linear congruential, state 1 at
// program start). Setup steps draw from it in a fixed order, so every value is
// part of the show's look.
void seedRandom(uint32_t seed);
// state = state * 214013 + 2531011 (mod 2^32); returns (state >> 16) & 0x7fff.
int randomInt();
// 1/32767 as a 32-bit float: scales randomInt() into [0, 1].
constexpr float kRandomScale = 1.0f / 32767.0f;
