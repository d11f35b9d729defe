// Triangle meshes in demo space (Y up) and the builders the models are made
// of. Every builder gives texture coordinates and winds its triangles
// counter-clockwise seen from the side the surface faces.
#pragma once

#include "content/art/vec.h"

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace art {

struct MeshVertex {
    V3 p;
    float u = 0.0f, v = 0.0f;
};

struct Mesh {
    std::string name;      // object name in the file
    std::string material;  // material of all its faces ("" for none)
    std::vector<MeshVertex> vertices;
    std::vector<std::array<uint32_t, 3>> faces;
};

// Appends b to a (indices shifted).
void append(Mesh& a, const Mesh& b);

// Transforms every position.
Mesh translated(Mesh m, V3 offset);
Mesh scaled(Mesh m, V3 factors);
// Rotation by `degrees` about the unit axis (right-handed, as glRotatef).
Mesh rotated(Mesh m, float degrees, V3 axis);
// Texture coordinates from the ground plane: (u, v) = (x, z) * scale.
Mesh planarUv(Mesh m, float scale);
// Reverses every triangle (shows the other side).
Mesh flipped(Mesh m);

// A grid surface P(i/nu, j/nv) for i = 0..nu, j = 0..nv with texture
// coordinates (uRepeat * i/nu, vRepeat * j/nv). Triangles are wound so that
// dP/du x dP/dv is the front side. Triangles whose corners coincide (a pole)
// are dropped.
Mesh parametric(int nu, int nv, float uRepeat, float vRepeat, const std::function<V3(float u, float v)>& f);

// A profile point (radius from the Y axis, height) for lathes.
struct ProfilePoint {
    float r, y;
};

// Surface of revolution about Y: P(theta, k) = (r_k cos theta, y_k, -r_k sin
// theta), theta = 2 pi u. The front side lies to the right of the profile's
// walking direction in the (r, y) plane: walk upwards on the outside of a
// solid, downwards on a wall seen from the axis. v follows arc length.
Mesh lathe(const std::vector<ProfilePoint>& profile, int segments, float uRepeat, float vRepeat);

// Closed profile turned about Y at `radius` (a ring with that cross-section):
// profile points (dr, dy) are offsets from (radius, 0), walked
// counter-clockwise for an outward-facing ring.
Mesh ring(float radius, const std::vector<ProfilePoint>& section, int segments, float uRepeat, float vRepeat);

// Torus about the Y axis (lying in the x-z plane).
Mesh torus(float majorRadius, float minorRadius, int majorSegments, int minorSegments, float uRepeat, float vRepeat);

// UV sphere of `rings` latitude bands and `segments` longitudes.
Mesh uvSphere(float radius, int segments, int rings, float uRepeat, float vRepeat);

// Closed cylinder (with caps) about Y from y0 to y1.
Mesh cylinder(float radius, float y0, float y1, int segments, float uRepeat, float vRepeat);

// Cone about Y: base radius at y0 (capped), apex at y1.
Mesh cone(float radius, float y0, float y1, int segments);

// Flat annulus in the plane y, facing up (or down when faceUp is false).
Mesh annulus(float inner, float outer, float y, int segments, bool faceUp, float uRepeat);

// Box centred on the origin with half sizes h and every edge bevelled by c
// (6 faces, 12 bevels, 8 corner triangles); box-projected texture coordinates
// at texScale repeats per unit.
Mesh chamferBox(V3 h, float c, float texScale);

// Geodesic sphere: an icosahedron subdivided `level` times, projected onto the
// sphere; spike > 0 raises a pyramid of that relative height on every face.
Mesh geodesic(float radius, int level, float spike);

// Straight extrusion of a closed polygon of (x, z) points from y0 to y1, with
// caps. The polygon runs the lathe's way round: x = cos theta, z = -sin theta
// with theta rising.
Mesh extrude(const std::vector<ProfilePoint>& polygon, float y0, float y1, float uRepeat, float vRepeat);

}  // namespace art
