#include "render/camera_path.h"

// Stores one key point.
PathKey& setKey(PathKey& key, float x, float y, float z) {
    key.x = x;
    key.y = y;
    key.z = z;
    return key;
}

// The looping Hermite spline through the keys at time t.
void evalPath(const PathKey* keys, int32_t count, float tension, float segmentDuration, float t,
              float t0, Vec3& out) {
    const float elapsed = t - t0;
    const int32_t segment = static_cast<int32_t>(elapsed / segmentDuration);
    const float u = (elapsed - static_cast<float>(segment) * segmentDuration) / segmentDuration;

    const PathKey& p0 = keys[segment % count];
    const PathKey& p1 = keys[(segment + 1) % count];
    const PathKey& p2 = keys[(segment + 2) % count];
    const PathKey& p3 = keys[(segment + 3) % count];

    // Hermite basis: h1, h2 weigh the segment's end keys, h3, h4 their tangents.
    const float u2 = u * u;
    const float u3 = u2 * u;
    const float h1 = 2.0f * u3 - 3.0f * u2 + 1.0f;
    const float h2 = 3.0f * u2 - 2.0f * u3;
    const float h3 = u3 - 2.0f * u2 + u;
    const float h4 = u3 - u2;

    out.x = h1 * p1.x + h2 * p2.x + tension * (h3 * (p2.x - p0.x) + h4 * (p3.x - p1.x));
    out.y = h1 * p1.y + h2 * p2.y + tension * (h3 * (p2.y - p0.y) + h4 * (p3.y - p1.y));
    out.z = h1 * p1.z + h2 * p2.z + tension * (h3 * (p2.z - p0.z) + h4 * (p3.z - p1.z));
}

// The point carried through an affine column-major matrix.
void transformPoint(Vec3& point, const float matrix[16]) {
    // Read all three inputs before writing any output.
    const float x = point.x, y = point.y, z = point.z;
    point.x = matrix[0] * x + matrix[4] * y + matrix[8] * z + matrix[12];
    point.y = matrix[1] * x + matrix[5] * y + matrix[9] * z + matrix[13];
    point.z = matrix[2] * x + matrix[6] * y + matrix[10] * z + matrix[14];
}
