/*
 * Builds triangle meshes and transforms them by value, so a caller's mesh changes only in append,
 * which writes into its first argument. Surfaces of revolution all come down to lathe: torus makes
 * a section for ring, ring closes it, and uvSphere, cylinder, cone and annulus pass profiles of
 * their own. The builders send their triangles through addTriangle, which drops collapsed ones and
 * so lets a surface end in a point. They leave name and material empty for the caller to fill.
 * Nothing is kept between calls, so main's two workers can build models at the same time.
 */
#include "content/art/mesh.h"

#include <algorithm>
#include <cmath>
#include <map>

namespace art {

namespace {

const float kPi = 3.14159265358979f;

// The comparison is exact, so a builder that wants a point to collapse must produce equal
// coordinates. 0 and -0 count as equal, which matters where lathe multiplies a zero radius by a
// negative sine or cosine.
bool sameSpot(V3 a, V3 b) {
    return a.x == b.x && a.y == b.y && a.z == b.z;
}

// Adds triangle (a, b, c) unless two of its corners coincide.
void addTriangle(Mesh& m, uint32_t a, uint32_t b, uint32_t c) {
    const V3 &pa = m.vertices[a].p, &pb = m.vertices[b].p, &pc = m.vertices[c].p;
    // Positions are compared, not indices, because a pole is a row of separate vertices that
    // differ only in texture coordinates. Vertices of a dropped triangle stay in the mesh, so
    // indices already handed out remain valid.
    if (sameSpot(pa, pb) || sameSpot(pb, pc) || sameSpot(pa, pc)) {
        return;
    }
    m.faces.push_back({a, b, c});
}

uint32_t addVertex(Mesh& m, V3 p, float u, float v) {
    m.vertices.push_back({p, u, v});
    return static_cast<uint32_t>(m.vertices.size() - 1);
}

}  // namespace

void append(Mesh& a, const Mesh& b) {
    // Must be read before the insert. With 4 vertices already in a, face (0, 1, 2) of b becomes
    // (4, 5, 6). The name and material of a stay, those of b are ignored, and b must not be a
    // itself, since the loop reads b.faces while a.faces grows.
    uint32_t base = static_cast<uint32_t>(a.vertices.size());
    a.vertices.insert(a.vertices.end(), b.vertices.begin(), b.vertices.end());
    for (const auto& f : b.faces) {
        a.faces.push_back({f[0] + base, f[1] + base, f[2] + base});
    }
}

Mesh translated(Mesh m, V3 offset) {
    for (auto& v : m.vertices) {
        v.p = v.p + offset;
    }
    return m;
}

Mesh scaled(Mesh m, V3 k) {
    for (auto& v : m.vertices) {
        v.p = {v.p.x * k.x, v.p.y * k.y, v.p.z * k.z};
    }
    // A mirroring scale turns the winding inside out; restore it.
    if (k.x * k.y * k.z < 0.0f) {
        // Only an odd number of negative factors mirrors: (-1, 1, 1) has product -1 and is
        // flipped, while (-1, -1, 1) is a half turn with product 1 and keeps its winding.
        m = flipped(m);
    }
    return m;
}

// A turn of 90 degrees about (1, 0, 0) takes (0, 1, 0) to (0, 0, 1). The axis may have any length
// but zero, and winding and texture coordinates stay as they were.
Mesh rotated(Mesh m, float degrees, V3 axis) {
    V3 a = normalized(axis);
    float r = degrees * kPi / 180.0f;
    float c = std::cos(r), s = std::sin(r);
    for (auto& v : m.vertices) {
        V3 p = v.p;
        // Rodrigues: p c + (a x p) s + a (a . p)(1 - c).
        v.p = p * c + cross(a, p) * s + a * (dot(a, p) * (1.0f - c));
    }
    return m;
}

// Replaces the builder's coordinates using the positions as they are now, so moving the mesh
// before or after this call gives different results. At scale 1/24 a vertex at x = 48 gets u = 2.
Mesh planarUv(Mesh m, float scale) {
    for (auto& v : m.vertices) {
        v.u = v.p.x * scale;
        v.v = v.p.z * scale;
    }
    return m;
}

Mesh flipped(Mesh m) {
    for (auto& f : m.faces) {
        std::swap(f[1], f[2]);
    }
    return m;
}

// Both counts must be at least 1, as they are divisors. The last column gets u = 1 exactly, so a
// closed surface can test for it and return the positions of u = 0, as the tunnel does.
Mesh parametric(int nu, int nv, float uRepeat, float vRepeat, const std::function<V3(float, float)>& f) {
    Mesh m;
    for (int j = 0; j <= nv; ++j) {
        for (int i = 0; i <= nu; ++i) {
            float u = static_cast<float>(i) / nu, v = static_cast<float>(j) / nv;
            addVertex(m, f(u, v), u * uRepeat, v * vRepeat);
        }
    }
    for (int j = 0; j < nv; ++j) {
        for (int i = 0; i < nu; ++i) {
            // Rows are nu + 1 vertices long. With nu = 2, the cell j = 1, i = 0 has a = 3, b = 4,
            // d = 6, c = 7 and yields (3, 4, 7) and (3, 7, 6).
            uint32_t a = j * (nu + 1) + i, b = a + 1, d = a + (nu + 1), c = d + 1;
            addTriangle(m, a, b, c);
            addTriangle(m, a, c, d);
        }
    }
    return m;
}

// Needs at least one profile point. A point with r = 0 becomes a row of coinciding vertices, and
// addTriangle then leaves one triangle per cell there instead of two.
Mesh lathe(const std::vector<ProfilePoint>& profile, int segments, float uRepeat, float vRepeat) {
    // Arc length along the profile gives v.
    std::vector<float> arc(profile.size(), 0.0f);
    for (size_t k = 1; k < profile.size(); ++k) {
        float dr = profile[k].r - profile[k - 1].r, dy = profile[k].y - profile[k - 1].y;
        arc[k] = arc[k - 1] + std::sqrt(dr * dr + dy * dy);
    }
    // If all points coincide the length is 0; dividing by 1 instead keeps v at 0 rather than NaN.
    float total = arc.back() > 0.0f ? arc.back() : 1.0f;
    Mesh m;
    int nv = static_cast<int>(profile.size()) - 1;
    for (int j = 0; j <= nv; ++j) {
        for (int i = 0; i <= segments; ++i) {
            float theta = 2.0f * kPi * i / segments;
            // The sine of a float 2 pi is not exactly 0, so the last column would miss the first
            // by a hair. It is still a column of its own because its u is uRepeat, not 0.
            if (i == segments) {
                theta = 0.0f;  // the seam closes on exactly the same positions
            }
            float c = std::cos(theta), s = std::sin(theta);
            V3 p{profile[j].r * c, profile[j].y, -profile[j].r * s};
            addVertex(m, p, uRepeat * i / segments, vRepeat * arc[j] / total);
        }
    }
    for (int j = 0; j < nv; ++j) {
        for (int i = 0; i < segments; ++i) {
            uint32_t a = j * (segments + 1) + i, b = a + 1, d = a + (segments + 1), c = d + 1;
            addTriangle(m, a, b, c);
            addTriangle(m, a, c, d);
        }
    }
    return m;
}

Mesh ring(float radius, const std::vector<ProfilePoint>& section, int segments, float uRepeat, float vRepeat) {
    std::vector<ProfilePoint> profile;
    for (const auto& p : section) {
        profile.push_back({radius + p.r, p.y});
    }
    // Repeating the first point closes the section, so callers pass it open. The copy carries v =
    // vRepeat where the first has v = 0. An empty section is not allowed.
    profile.push_back(profile.front());
    return lathe(profile, segments, uRepeat, vRepeat);
}

Mesh torus(float majorRadius, float minorRadius, int majorSegments, int minorSegments, float uRepeat, float vRepeat) {
    std::vector<ProfilePoint> section;
    // Stops short of the full circle because ring adds the closing point. Rising phi walks
    // counter-clockwise from the outermost point, which turns the surface outwards.
    for (int k = 0; k < minorSegments; ++k) {
        float phi = 2.0f * kPi * k / minorSegments;
        section.push_back({minorRadius * std::cos(phi), minorRadius * std::sin(phi)});
    }
    return ring(majorRadius, section, majorSegments, uRepeat, vRepeat);
}

Mesh uvSphere(float radius, int segments, int rings, float uRepeat, float vRepeat) {
    std::vector<ProfilePoint> profile;
    for (int k = 0; k <= rings; ++k) {
        float phi = -0.5f * kPi + kPi * k / rings;
        float r = radius * std::cos(phi);
        // The cosine at a float quarter turn is not exactly 0, and the pole triangles would
        // survive as slivers. With 28 segments and 18 rings, 1008 triangles less 28 at each pole
        // leave 952.
        if (k == 0 || k == rings) {
            r = 0.0f;
        }
        profile.push_back({r, radius * std::sin(phi)});
    }
    return lathe(profile, segments, uRepeat, vRepeat);
}

// The profile runs out along the bottom, up the side and back in along the top, so all three parts
// face outwards as long as y0 < y1. v is shared by arc length: radius 1 and height 2 put the rims
// at 1/4 and 3/4 of vRepeat.
Mesh cylinder(float radius, float y0, float y1, int segments, float uRepeat, float vRepeat) {
    return lathe({{0.0f, y0}, {radius, y0}, {radius, y1}, {0.0f, y1}}, segments, uRepeat, vRepeat);
}

Mesh cone(float radius, float y0, float y1, int segments) {
    return lathe({{0.0f, y0}, {radius, y0}, {0.0f, y1}}, segments, 1.0f, 1.0f);
}

Mesh annulus(float inner, float outer, float y, int segments, bool faceUp, float uRepeat) {
    // Walking outwards faces down; inwards faces up.
    if (faceUp) {
        return lathe({{outer, y}, {inner, y}}, segments, uRepeat, 1.0f);
    }
    return lathe({{inner, y}, {outer, y}}, segments, uRepeat, 1.0f);
}

Mesh chamferBox(V3 h, float c, float texScale) {
    // The chamfered box has 24 corners: one coordinate at +-h, the other two
    // at +-(h - c). Each of its 26 polygons lies in a plane n . p = max with n
    // one of the directions (a, b, d), a, b, d in {-1, 0, 1}: 6 squares, 12
    // bevels and 8 corner triangles, made of the corners that reach the max.
    V3 inner{h.x - c, h.y - c, h.z - c};
    std::vector<V3> corners;
    for (int axis = 0; axis < 3; ++axis) {
        for (int s0 = -1; s0 <= 1; s0 += 2) {
            for (int s1 = -1; s1 <= 1; s1 += 2) {
                for (int s2 = -1; s2 <= 1; s2 += 2) {
                    V3 p{s0 * inner.x, s1 * inner.y, s2 * inner.z};
                    // The chosen axis moves out to the full half size while the other two stay at
                    // the inner one. For h = 25 and c = 6 this gives corners such as (25, 19, 19).
                    if (axis == 0) p.x = s0 * h.x;
                    if (axis == 1) p.y = s1 * h.y;
                    if (axis == 2) p.z = s2 * h.z;
                    corners.push_back(p);
                }
            }
        }
    }
    Mesh m;
    for (int a = -1; a <= 1; ++a) {
        for (int b = -1; b <= 1; ++b) {
            for (int d = -1; d <= 1; ++d) {
                if (a == 0 && b == 0 && d == 0) {
                    continue;
                }
                V3 n = normalized({static_cast<float>(a), static_cast<float>(b), static_cast<float>(d)});
                float best = -1e9f;
                for (const V3& p : corners) {
                    best = std::fmax(best, dot(n, p));
                }
                std::vector<V3> onFace;
                for (const V3& p : corners) {
                    bool seen = false;
                    for (const V3& q : onFace) {
                        seen = seen || sameSpot(p, q);
                    }
                    // The tolerance absorbs rounding in the dot products and grows with the size
                    // of the box. Coinciding corners are taken once; they arise when c is 0.
                    if (!seen && std::fabs(dot(n, p) - best) < 1e-4f * (1.0f + std::fabs(best))) {
                        onFace.push_back(p);
                    }
                }
                // With c = 0 a bevel direction finds only 2 distinct corners and a corner
                // direction only 1, so just the six sides remain.
                if (onFace.size() < 3) {
                    continue;
                }
                // Order the corners counter-clockwise seen from outside.
                V3 centre{0, 0, 0};
                for (const V3& p : onFace) {
                    centre = centre + p;
                }
                centre = centre * (1.0f / onFace.size());
                V3 axisA = normalized(onFace[0] - centre);
                // axisA, axisB and n form a right-handed frame, so rising atan2 runs
                // counter-clockwise seen from outside. A corner at an angle of pi may sort first
                // or last through rounding, but the cyclic order is the same.
                V3 axisB = cross(n, axisA);
                std::vector<std::pair<float, V3>> ordered;
                for (const V3& p : onFace) {
                    V3 q = p - centre;
                    ordered.push_back({std::atan2(dot(q, axisB), dot(q, axisA)), p});
                }
                std::sort(ordered.begin(), ordered.end(),
                          [](const auto& l, const auto& r) { return l.first < r.first; });
                // Box projection along the normal's dominant axis.
                float ax = std::fabs(n.x), ay = std::fabs(n.y), az = std::fabs(n.z);
                uint32_t first = static_cast<uint32_t>(m.vertices.size());
                for (const auto& entry : ordered) {
                    V3 p = entry.second;
                    float tu = p.x, tv = p.y;
                    // Sides facing x take (z, y), those facing y take (x, z) and the rest (x, y).
                    // On bevels, where components tie, x wins over y and y over z.
                    if (ax >= ay && ax >= az) {
                        tu = p.z;
                    } else if (ay >= az) {
                        tv = p.z;
                    }
                    addVertex(m, p, tu * texScale, tv * texScale);
                }
                for (uint32_t k = 1; k + 1 < ordered.size(); ++k) {
                    addTriangle(m, first, first + k, first + k + 1);
                }
            }
        }
    }
    return m;
}

// Each level turns one triangle into four, and a spike turns each of those into three: level 1
// with a spike gives 20 * 4 * 3 = 240 faces.
Mesh geodesic(float radius, int level, float spike) {
    const float t = (1.0f + std::sqrt(5.0f)) / 2.0f;
    std::vector<V3> p = {{-1, t, 0}, {1, t, 0}, {-1, -t, 0}, {1, -t, 0}, {0, -1, t}, {0, 1, t},
                         {0, -1, -t}, {0, 1, -t}, {t, 0, -1}, {t, 0, 1}, {-t, 0, -1}, {-t, 0, 1}};
    for (auto& q : p) {
        q = normalized(q);
    }
    std::vector<std::array<int, 3>> tris = {{0, 11, 5}, {0, 5, 1},  {0, 1, 7},   {0, 7, 10}, {0, 10, 11},
                                            {1, 5, 9},  {5, 11, 4}, {11, 10, 2}, {10, 7, 6}, {7, 1, 8},
                                            {3, 9, 4},  {3, 4, 2},  {3, 2, 6},   {3, 6, 8},  {3, 8, 9},
                                            {4, 9, 5},  {2, 4, 11}, {6, 2, 10},  {8, 6, 7},  {9, 8, 1}};
    for (int l = 0; l < level; ++l) {
        // Neighbouring triangles walk their common edge in opposite directions; the key sorts the
        // two indices so that both find the same midpoint. Level 1 thus adds 30 points to the
        // first 12.
        std::map<std::pair<int, int>, int> midpoints;
        auto mid = [&](int a, int b) {
            auto key = std::make_pair(std::min(a, b), std::max(a, b));
            auto it = midpoints.find(key);
            if (it != midpoints.end()) {
                return it->second;
            }
            p.push_back(normalized((p[a] + p[b]) * 0.5f));
            int index = static_cast<int>(p.size()) - 1;
            midpoints[key] = index;
            return index;
        };
        std::vector<std::array<int, 3>> next;
        for (const auto& tri : tris) {
            int ab = mid(tri[0], tri[1]), bc = mid(tri[1], tri[2]), ca = mid(tri[2], tri[0]);
            // Three corner triangles and the middle one, all listed in the parent's winding so the
            // faces keep pointing outwards.
            next.push_back({tri[0], ab, ca});
            next.push_back({tri[1], bc, ab});
            next.push_back({tri[2], ca, bc});
            next.push_back({ab, bc, ca});
        }
        tris = next;
    }
    Mesh m;
    // Spherical texture coordinates from the direction.
    auto addPoint = [&](V3 q) {
        float u = 0.5f + std::atan2(q.z, q.x) / (2.0f * kPi);
        // Dividing by the length is needed because a spike's apex lies off the unit sphere. The
        // clamp keeps a quotient rounded past 1 from making asin return NaN.
        float v = 0.5f + std::asin(std::fmax(-1.0f, std::fmin(1.0f, q.y / length(q)))) / kPi;
        return addVertex(m, q * radius, u, v);
    };
    for (const auto& tri : tris) {
        // Every triangle keeps its own corners: a crystal has flat facets.
        uint32_t a = addPoint(p[tri[0]]), b = addPoint(p[tri[1]]), c = addPoint(p[tri[2]]);
        if (spike <= 0.0f) {
            addTriangle(m, a, b, c);
            continue;
        }
        // The sum of the corners points through the middle of the facet. With radius 5 and spike
        // 0.6 the apex lies 5 * 1.6 = 8 from the centre. The facet itself is left out, since the
        // pyramid covers it.
        V3 apexDir = normalized(p[tri[0]] + p[tri[1]] + p[tri[2]]);
        uint32_t apex = addPoint(apexDir * (1.0f + spike));
        addTriangle(m, a, b, apex);
        addTriangle(m, b, c, apex);
        addTriangle(m, c, a, apex);
    }
    return m;
}

Mesh extrude(const std::vector<ProfilePoint>& polygon, float y0, float y1, float uRepeat, float vRepeat) {
    Mesh m;
    size_t n = polygon.size();
    // One entry more than there are points: the last includes the closing edge and is the whole
    // perimeter, which must not be 0. A square of side 2 gives 0, 2, 4, 6, 8.
    std::vector<float> arc(n + 1, 0.0f);
    for (size_t k = 1; k <= n; ++k) {
        const auto &a = polygon[k - 1], &b = polygon[k % n];
        arc[k] = arc[k - 1] + std::sqrt((b.r - a.r) * (b.r - a.r) + (b.y - a.y) * (b.y - a.y));
    }
    // Sides: polygon point (x, z) = (r, y) of the profile record, walked in
    // the lathe's direction (x = cos theta, z = -sin theta, theta rising).
    for (size_t k = 0; k < n; ++k) {
        const auto &a = polygon[k], &b = polygon[(k + 1) % n];
        float ua = uRepeat * arc[k] / arc[n], ub = uRepeat * arc[k + 1] / arc[n];
        // Each side has four vertices of its own, so the first point can have u = 0 on the first
        // side and u = uRepeat on the last.
        uint32_t i0 = addVertex(m, {a.r, y0, a.y}, ua, 0.0f);
        uint32_t i1 = addVertex(m, {b.r, y0, b.y}, ub, 0.0f);
        uint32_t i2 = addVertex(m, {b.r, y1, b.y}, ub, vRepeat);
        uint32_t i3 = addVertex(m, {a.r, y1, a.y}, ua, vRepeat);
        addTriangle(m, i0, i1, i2);
        addTriangle(m, i0, i2, i3);
    }
    // Caps as fans (the polygons used are convex or star-shaped about their centre).
    V3 centre{0, 0, 0};
    for (const auto& q : polygon) {
        centre = centre + V3{q.r, 0, q.y};
    }
    centre = centre * (1.0f / n);
    uint32_t topCentre = addVertex(m, {centre.x, y1, centre.z}, 0.5f, 0.5f);
    uint32_t bottomCentre = addVertex(m, {centre.x, y0, centre.z}, 0.5f, 0.5f);
    for (size_t k = 0; k < n; ++k) {
        const auto &a = polygon[k], &b = polygon[(k + 1) % n];
        // Cap textures are laid flat at 0.05 repeats per unit, so x = 10 gives u = 1.
        uint32_t ta = addVertex(m, {a.r, y1, a.y}, 0.5f + a.r * 0.05f, 0.5f + a.y * 0.05f);
        uint32_t tb = addVertex(m, {b.r, y1, b.y}, 0.5f + b.r * 0.05f, 0.5f + b.y * 0.05f);
        addTriangle(m, topCentre, ta, tb);
        uint32_t ba = addVertex(m, {a.r, y0, a.y}, 0.5f + a.r * 0.05f, 0.5f + a.y * 0.05f);
        uint32_t bb = addVertex(m, {b.r, y0, b.y}, 0.5f + b.r * 0.05f, 0.5f + b.y * 0.05f);
        // The bottom takes the two points in reverse order, which makes it face down.
        addTriangle(m, bottomCentre, bb, ba);
    }
    return m;
}

}  // namespace art
