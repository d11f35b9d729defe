// A small 3D vector for the generator's geometry and direction functions.
#pragma once

#include <cmath>

namespace art {

struct V3 {
    float x = 0.0f, y = 0.0f, z = 0.0f;
};

inline V3 operator+(V3 a, V3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
inline V3 operator-(V3 a, V3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
inline V3 operator*(V3 a, float s) { return {a.x * s, a.y * s, a.z * s}; }
inline float dot(V3 a, V3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
inline V3 cross(V3 a, V3 b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
inline float length(V3 a) { return std::sqrt(dot(a, a)); }
// Scales by the reciprocal of the length: {3, 0, 4} has length 5 and becomes about {0.6, 0, 0.8}.
// A zero vector comes back unchanged, which avoids dividing by zero, so the result isn't always of
// unit length.
inline V3 normalized(V3 a) {
    float l = length(a);
    return l > 0.0f ? a * (1.0f / l) : a;
}

}  // namespace art
