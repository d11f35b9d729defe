// The greeting markers' math as plain functions: the table of the nine
// greetings with their time windows, the bobbing sign and the sparkle helix.
#pragma once

#include "core/shared.h"

#include <vector>

// One greeting: a sign at its post, shown while one of its windows holds.
struct Greeting {
    const char* picture;  // the sign's picture file
    float windows[2][2];  // open windows of local time s; an unused one is {0, 0}
    float x, z;           // the post
    bool turned;          // whether the sign is turned about Y
    float turnDegrees;
    float halfSize;
    float beamAlpha;
};

constexpr int kGreetingCount = 9;
// The nine greetings in drawing order.
const Greeting& greeting(int index);

// True while one of the greeting's windows holds s (both ends excluded).
bool greetingShown(const Greeting& g, float s);
// Indices of the greetings shown at s, in table order.
std::vector<int> greetingsShownAt(float s);

// Height of a sign placed at y at show time t: it bobs 0.3 units, a full
// cycle every pi seconds.
float signBobHeight(float y, float t);

// The sparkle helix: point j at angle j radians on radius 2, 0.2 units up per point.
constexpr int kSparkleCount = 100;
std::vector<Vec3> buildSparkleHelix();
// Rise speeds of the sparkles, in units per second, from the next 100 random
// values: 1 + 3 randomInt() / 32767.
std::vector<float> buildSparkleRates();

// A sparkle's height over a column based at y, where f = y + phase * rate +
// helix height: f's fractional part plus its integer part's remainder by 20,
// so a rising sparkle wraps back down every 20 units (a negative f is not wrapped).
float sparkleHeight(float y, float f);
