/*
 * Fills square pictures by turning each pixel into a direction and asking the caller's function
 * for its colour. For sky faces the direction runs through a point on a cube, blended from a
 * corner table; for sphere maps it is a mirror reflection. Both sample at pixel centres.
 */
#include "content/art/environment.h"

#include <algorithm>
#include <cmath>

namespace art {

namespace {

// Cube corners at texture coordinates (0,0), (1,0), (1,1), (0,1) of each face,
// in world space after the sky box's turn (x, y, z) -> (x, -y, -z).
struct FaceCorners {
    V3 c00, c10, c11, c01;
};

// Neighbouring faces must list the same points along their common edge, or seams appear: Front's
// c00 and Right's c10 are both (1, -1, -1).
FaceCorners cornersOf(SkyFace face) {
    switch (face) {
    case SkyFace::Front: return {{1, -1, -1}, {-1, -1, -1}, {-1, 1, -1}, {1, 1, -1}};
    case SkyFace::Right: return {{1, -1, 1}, {1, -1, -1}, {1, 1, -1}, {1, 1, 1}};
    case SkyFace::Back: return {{-1, -1, 1}, {1, -1, 1}, {1, 1, 1}, {-1, 1, 1}};
    case SkyFace::Left: return {{-1, -1, -1}, {-1, -1, 1}, {-1, 1, 1}, {-1, 1, -1}};
    case SkyFace::Up: return {{-1, 1, 1}, {1, 1, 1}, {1, 1, -1}, {-1, 1, -1}};
    case SkyFace::Down: return {{-1, -1, -1}, {1, -1, -1}, {1, -1, 1}, {-1, -1, 1}};
    }
    return {};
}

}  // namespace

// Blends along s on the bottom and top edges, then along t between them; Front at (0.5, 0.5) gives
// (0, 0, -1).
V3 skyFacePoint(SkyFace face, float s, float t) {
    FaceCorners c = cornersOf(face);
    V3 bottom = c.c00 + (c.c10 - c.c00) * s;
    V3 top = c.c01 + (c.c11 - c.c01) * s;
    return bottom + (top - bottom) * t;
}

Picture renderSkyFace(int size, SkyFace face, V3 boxScale, const DirectionFunction& sky) {
    Picture out(size);
    float inv = 1.0f / static_cast<float>(size);
    for (int y = 0; y < size; ++y) {
        // Flips rows: with size 4, row 0 gets t = 0.875.
        float t = 1.0f - (y + 0.5f) * inv;
        for (int x = 0; x < size; ++x) {
            float s = (x + 0.5f) * inv;
            V3 p = skyFacePoint(face, s, t);
            out.at(x, y) = sky(normalized({p.x * boxScale.x, p.y * boxScale.y, p.z * boxScale.z}));
        }
    }
    return out;
}

Picture renderSphereMap(int size, const DirectionFunction& env) {
    Picture out(size);
    float inv = 1.0f / static_cast<float>(size);
    for (int y = 0; y < size; ++y) {
        float t = 1.0f - (y + 0.5f) * inv;
        for (int x = 0; x < size; ++x) {
            float s = (x + 0.5f) * inv;
            float nx = 2.0f * s - 1.0f, ny = 2.0f * t - 1.0f;
            float rr = nx * nx + ny * ny;
            if (rr > 1.0f) {
                // Outside the disc: pull back onto the rim.
                float k = 0.999f / std::sqrt(rr);
                nx *= k;
                ny *= k;
                // The length changed, so rr is recomputed, to about 0.998; nz is then about 0.045
                // and stays real.
                rr = nx * nx + ny * ny;
            }
            float nz = std::sqrt(std::max(0.0f, 1.0f - rr));
            // The disc's centre, nx = ny = 0, gives (0, 0, 1), straight back at the viewer.
            V3 r{2.0f * nz * nx, 2.0f * nz * ny, 2.0f * nz * nz - 1.0f};
            out.at(x, y) = env(normalized(r));
        }
    }
    return out;
}

}  // namespace art
