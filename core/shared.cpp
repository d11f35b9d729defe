/*
 * Vector helpers, and a random generator whose single state every caller shares, so an extra draw
 * shifts all later values.
 */
#include "core/shared.h"

#include <cmath>

namespace {
uint32_t randomState = 1;
}

float vecLength(const Vec3& v) {
    return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
}

void normalize(Vec3& v) {
    const float length = vecLength(v);
    if (length > 0.0f) {
        v.x /= length;
        v.y /= length;
        v.z /= length;
    }
}

void seedRandom(uint32_t seed) {
    randomState = seed;
}

int randomInt() {
    // From state 1 this gives 2745024, so the first draw returns 41.
    randomState = randomState * 214013u + 2531011u;
    return static_cast<int>((randomState >> 16) & 0x7fffu);
}
