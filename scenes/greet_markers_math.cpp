#include "scenes/greet_markers_math.h"

#include <cmath>

namespace {

// Nine signs along the camera's path: each window opens as the look-at point
// nears the post. Two posts are passed twice.
const Greeting kGreetings[kGreetingCount] = {
    {"data/greets_arvok.jpg", {{16.0f, 43.5f}, {0, 0}}, -28, 11, true, 120, 5.0f, 0.9f},
    {"data/greets_belmish.jpg", {{18.0f, 29.0f}, {0, 0}}, -52, -6, true, 60, 4.5f, 0.9f},
    {"data/greets_corvant.jpg", {{29.0f, 41.0f}, {0, 0}}, -28, 41, false, 0, 4.4f, 0.9f},
    {"data/greets_dulvex.jpg", {{41.0f, 55.0f}, {63.0f, 72.0f}}, 28, 11, true, 60, 4.0f, 0.9f},
    {"data/greets_eskarn.jpg", {{50.0f, 56.0f}, {64.0f, 69.0f}}, 50, -9, true, 120, 4.5f, 0.9f},
    {"data/greets_gorrim.jpg", {{55.0f, 66.0f}, {0, 0}}, 73, 11, true, 60, 4.5f, 0.9f},
    {"data/greets_haldo.jpg", {{74.0f, 80.0f}, {92.0f, 98.0f}}, 0, -30, false, 0, 5.2f, 0.7f},
    {"data/greets_fennow.jpg", {{76.5f, 82.0f}, {89.0f, 96.0f}}, 29, -35, true, 120, 5.0f, 0.9f},
    {"data/greets_ixtrel.jpg", {{81.0f, 92.0f}, {0, 0}}, 50, -56, true, 120, 5.0f, 0.9f},
};

}  // namespace

const Greeting& greeting(int index) {
    return kGreetings[index];
}

// An unused window {0, 0} never holds.
bool greetingShown(const Greeting& g, float s) {
    for (const auto& w : g.windows) {
        if (s > w[0] && s < w[1]) {
            return true;
        }
    }
    return false;
}

std::vector<int> greetingsShownAt(float s) {
    std::vector<int> shown;
    for (int i = 0; i < kGreetingCount; ++i) {
        if (greetingShown(kGreetings[i], s)) {
            shown.push_back(i);
        }
    }
    return shown;
}

float signBobHeight(float y, float t) {
    return y + 0.3f * std::sin(2.0f * t);
}

// The integer j itself is the angle in radians.
std::vector<Vec3> buildSparkleHelix() {
    std::vector<Vec3> points(kSparkleCount);
    for (int j = 0; j < kSparkleCount; ++j) {
        const float a = static_cast<float>(j);
        points[j] = Vec3{2.0f * std::cos(a), 0.2f * a, 2.0f * std::sin(a)};
    }
    return points;
}

// Draws exactly kSparkleCount values from the show's generator.
std::vector<float> buildSparkleRates() {
    std::vector<float> rates(kSparkleCount);
    for (int j = 0; j < kSparkleCount; ++j) {
        rates[j] = static_cast<float>(randomInt() * 3) * kRandomScale + 1.0f;
    }
    return rates;
}

// Truncation toward zero and C++'s % both keep the sign of f.
float sparkleHeight(float y, float f) {
    const int n = static_cast<int>(f);
    return y + ((f - static_cast<float>(n)) + static_cast<float>(n % 20));
}
