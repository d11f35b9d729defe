// The mesh builders: closed solids are watertight, wound outwards and have
// the volume of the shape they approximate.
#include "content/art/mesh.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <map>
#include <tuple>

namespace {

const double kPi = 3.141592653589793;

double signedVolume(const art::Mesh& m) {
    double v = 0.0;
    for (const auto& f : m.faces) {
        art::V3 a = m.vertices[f[0]].p, b = m.vertices[f[1]].p, c = m.vertices[f[2]].p;
        v += art::dot(a, art::cross(b, c)) / 6.0;
    }
    return v;
}

// Every directed edge (by position, since seams duplicate vertices) must be
// matched by exactly one edge the other way: closed and consistently wound.
int unmatchedEdges(const art::Mesh& m) {
    using Key = std::tuple<float, float, float, float, float, float>;
    std::map<Key, int> edges;
    for (const auto& f : m.faces) {
        for (int k = 0; k < 3; ++k) {
            art::V3 a = m.vertices[f[k]].p, b = m.vertices[f[(k + 1) % 3]].p;
            edges[Key{a.x, a.y, a.z, b.x, b.y, b.z}] += 1;
        }
    }
    int unmatched = 0;
    for (const auto& [key, count] : edges) {
        auto [ax, ay, az, bx, by, bz] = key;
        auto back = edges.find(Key{bx, by, bz, ax, ay, az});
        if (count != 1 || back == edges.end() || back->second != 1) {
            ++unmatched;
        }
    }
    return unmatched;
}

}  // namespace

TEST(MeshBuilders, ClosedSolidsAreWatertightOutwardAndOfTheRightVolume) {
    const struct {
        const char* name;
        std::function<art::Mesh()> build;
        double volume;     // of the ideal shape
        double tolerance;  // relative, for the faceting
    } cases[] = {
        // Half sizes 1, 2, 3, bevel 0.5: the same inequalities (pair sums <=
        // h_a + h_b - c, the triple <= sum - 2c) integrate to 128/3.
        {"chamfered box", [] { return art::chamferBox({1, 2, 3}, 0.5f, 1); }, 128.0 / 3.0, 0.001},
        // Side 2, bevel 0.5: |x|, |y|, |z| <= 1, |x| + |y| <= 1.5 (each pair),
        // |x| + |y| + |z| <= 2; one octant integrates to 17/24, all eight to 17/3.
        {"chamfered cube", [] { return art::chamferBox({1, 1, 1}, 0.5f, 1); }, 17.0 / 3.0, 0.001},
        {"uv sphere", [] { return art::uvSphere(2.0f, 48, 32, 1, 1); }, 4.0 / 3 * kPi * 8, 0.01},
        {"torus", [] { return art::torus(3.0f, 1.0f, 64, 32, 1, 1); }, 2 * kPi * kPi * 3, 0.01},
        {"cylinder", [] { return art::cylinder(1.0f, -1.0f, 2.0f, 64, 1, 1); }, kPi * 3, 0.01},
        {"cone", [] { return art::cone(1.0f, 0.0f, 3.0f, 64); }, kPi, 0.01},
        {"geodesic", [] { return art::geodesic(1.0f, 3, 0.0f); }, 4.0 / 3 * kPi, 0.02},
        {"square extrusion", [] { return art::extrude({{1, 0}, {0, -1}, {-1, 0}, {0, 1}}, 0.0f, 2.0f, 1, 1); }, 4.0, 0.001},
        {"ring of square section",
         [] { return art::ring(5.0f, {{-0.5f, -0.5f}, {0.5f, -0.5f}, {0.5f, 0.5f}, {-0.5f, 0.5f}}, 128, 1, 1); },
         2 * kPi * 5, 0.01},
    };
    for (const auto& c : cases) {
        art::Mesh m = c.build();
        SCOPED_TRACE(c.name);
        EXPECT_EQ(unmatchedEdges(m), 0);
        EXPECT_NEAR(signedVolume(m), c.volume, c.volume * c.tolerance);
    }
}

// A spiky geodesic is closed too, and larger than its base sphere.
TEST(MeshBuilders, SpikesStayClosedAndOutward) {
    art::Mesh plain = art::geodesic(1.0f, 1, 0.0f), spiky = art::geodesic(1.0f, 1, 0.6f);
    EXPECT_EQ(plain.faces.size(), 80u);
    EXPECT_EQ(spiky.faces.size(), 240u);
    EXPECT_EQ(unmatchedEdges(spiky), 0);
    EXPECT_GT(signedVolume(spiky), signedVolume(plain));
}

// Rotations keep the winding; a mirroring scale is undone by flipping.
TEST(MeshBuilders, TransformsKeepSolidsOutward) {
    art::Mesh base = art::torus(3.0f, 1.0f, 32, 16, 1, 1);
    double v = signedVolume(base);
    const struct {
        const char* name;
        art::Mesh mesh;
        double factor;
    } cases[] = {
        {"rotated", art::rotated(base, 37.0f, {1, 2, 3}), 1.0},
        {"translated", art::translated(base, {5, -7, 9}), 1.0},
        {"scaled", art::scaled(base, {2, 1, 1}), 2.0},
        {"mirrored", art::scaled(base, {-1, 1, 1}), 1.0},
        {"flipped", art::flipped(base), -1.0},
    };
    for (const auto& c : cases) {
        EXPECT_NEAR(signedVolume(c.mesh), v * c.factor, std::fabs(v) * 1e-4) << c.name;
    }
}

// A rotation of 90 degrees about x carries +y to +z, as glRotatef does.
TEST(MeshBuilders, RotationFollowsTheRightHandRule) {
    art::Mesh m;
    m.vertices = {{{0, 1, 0}, 0, 0}};
    art::V3 p = art::rotated(m, 90.0f, {1, 0, 0}).vertices[0].p;
    EXPECT_NEAR(p.x, 0.0f, 1e-6f);
    EXPECT_NEAR(p.y, 0.0f, 1e-6f);
    EXPECT_NEAR(p.z, 1.0f, 1e-6f);
}

// Lathe coordinates: u around (0..uRepeat), v along the profile's length.
TEST(MeshBuilders, LatheTextureCoordinates) {
    art::Mesh m = art::lathe({{1, 0}, {1, 1}, {1, 3}}, 8, 2.0f, 6.0f);
    ASSERT_EQ(m.vertices.size(), 27u);
    EXPECT_FLOAT_EQ(m.vertices[0].u, 0.0f);
    EXPECT_FLOAT_EQ(m.vertices[8].u, 2.0f);
    EXPECT_FLOAT_EQ(m.vertices[9].v, 2.0f);   // 1 of 3 units along: 6 * 1/3
    EXPECT_FLOAT_EQ(m.vertices[18].v, 6.0f);
}
