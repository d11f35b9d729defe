#include "scenes/greets_centrepieces_math.h"

#include <cmath>

namespace {

const RingSculpture kSculptures[kRingSculptureCount] = {
    {0.0f, {2, 3, 4}, {1, 5, 6}, 0},
    {2.0f, {1, 0, 6}, {2, 3, 5}, 4},
    {0.0f, {1, 0, 6}, {2, 3, 5}, 4},
};

}  // namespace

const RingSculpture& ringSculpture(int index) {
    return kSculptures[index];
}

// The wobble angle follows s alone; its axis and the nested turns follow s + phase.
RingRotations ringRotations(const RingSculpture& sculpture, float s) {
    const float u = s + sculpture.phase;
    RingRotations r;
    r.wobbleDegrees = 10.0f * s;
    r.wobbleAxis = Vec3{1.0f, 0.5f, std::sin(u)};
    r.zDegrees = 50.0f * u;
    r.yDegrees = 75.0f * u;
    r.xDegrees = 100.0f * u;
    return r;
}

// Rows at heights 33, 21 and 9; x sways at 1.5 times the rate of y.
Vec3 finaleFlarePosition(int k, int i, float t) {
    const float p = static_cast<float>(i * (k + 1));
    const float base = 33.0f - 12.0f * static_cast<float>(k);
    return Vec3{5.0f * std::cos(1.5f * t + p) + 0.2f * static_cast<float>(i) - 0.2f, base + 3.0f * std::sin(t + p),
                0.0f};
}
