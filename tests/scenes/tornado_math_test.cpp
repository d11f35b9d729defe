#include "scenes/tornado_math.h"
#include "support/vec_expect.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace {

constexpr float kPi = 3.14159265f;

TEST(TornadoStrips, CountAndHeightAlongTheColumnPerPictureHeight) {
    struct Case { const char* name; int height, strips; float qPerStrip; };
    const Case cases[] = {
        {"640x480", 480, 200, 1.0f},
        {"800x600", 600, 260, 0.8f},
        {"1024x768", 768, 344, 0.625f},
        {"just above the bars", 82, 1, 240.0f / 41.0f},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(tornadoStripCount(c.height), c.strips) << c.name;
        for (int k = 0; k < c.strips; ++k) {
            EXPECT_FLOAT_EQ(tornadoStripQ(k, c.height), c.qPerStrip * static_cast<float>(k)) << c.name << " k=" << k;
        }
    }
}

TEST(TornadoStrips, NoneWhenThePictureIsNoTallerThanTheBars) {
    for (int height : {0, 60, 80, 81}) {
        EXPECT_EQ(tornadoStripCount(height), 0) << "height " << height;
    }
}

TEST(TornadoStrips, CoverTheRowsBetweenTheBarsTwoAtATime) {
    const int height = 480;
    const int strips = tornadoStripCount(height);
    EXPECT_EQ(tornadoStripRow(0), 40);
    EXPECT_EQ(tornadoStripRow(1), 42);
    // The last strip ends on the last row above the top bar.
    EXPECT_EQ(tornadoStripRow(strips - 1) + 2, height - 40);
}

TEST(TornadoStrips, PoseAtTheSceneStartTurnsSlowlyUpTheColumn) {
    // s = 0: the turn rate is 0.005 per unit of q and the waist phase is 0.
    for (float q : {0.0f, 1.0f, 100.0f, 199.0f}) {
        const StripPose pose = tornadoStripPose(q, 0.0f);
        EXPECT_NEAR(pose.turn, 180.0f * std::sin(0.005f * q), 1e-3f) << "q=" << q;
        EXPECT_NEAR(pose.scaleX, 0.7f, 1e-6f) << "q=" << q;
        EXPECT_NEAR(pose.scaleZ, 1.2f, 1e-6f) << "q=" << q;
    }
}

TEST(TornadoStrips, PoseLaterTwistsAndBreathes) {
    // s = pi / 2: turn rate 0.002 + 0.005, waist phase pi/2 + q sin(pi/40) / 20.
    const float s = kPi / 2.0f;
    struct Case { const char* name; float q; };
    const Case cases[] = {{"bottom", 0.0f}, {"middle", 120.0f}, {"top", 239.0f}};
    for (const Case& c : cases) {
        const StripPose pose = tornadoStripPose(c.q, s);
        const double a2 = kPi / 2.0 + c.q * std::sin(kPi / 40.0) / 20.0;
        EXPECT_NEAR(pose.turn, 180.0 * std::sin(kPi / 2.0 + 0.007 * c.q), 2e-3) << c.name;
        EXPECT_NEAR(pose.scaleX, 0.5 * std::sin(a2) + 0.7, 1e-5) << c.name;
        EXPECT_NEAR(pose.scaleZ, 0.5 * std::cos(a2) + 0.7, 1e-5) << c.name;
    }
    EXPECT_NEAR(tornadoTextureScroll(10.0f), 1.0f, 1e-6f);
}

TEST(TornadoCamera, SwingsAroundTheColumnLookingAtIt) {
    struct Case { const char* name; float s; float y, z; };
    const Case cases[] = {
        {"start", 0.0f, 0.0f, 0.0f},
        {"highest", kPi / 2.0f, 150.0f, -300.0f * std::sin(kPi / 4.0f)},
        {"furthest back", kPi, 0.0f, -300.0f},
        {"below", 3.0f * kPi / 2.0f, -150.0f, -300.0f * std::sin(3.0f * kPi / 4.0f)},
    };
    for (const Case& c : cases) {
        const TornadoView view = tornadoViewAt(c.s);
        testvec::expectNear(view.eye, 150.0f, c.y, c.z, 1e-3f, std::string(c.name) + " eye");
        testvec::expectNear(view.centre, 5.0f, 5.0f, 0.0f, 0.0f, std::string(c.name) + " centre");
    }
}

TEST(TornadoChrome, EightRingsStackedAndQuarterTurnedApart) {
    const float s = 0.5f;
    for (int k = 0; k < kTornadoRingCount; ++k) {
        const ChromeRing ring = tornadoChromeRing(k, s);
        const std::string name = "ring " + std::to_string(k);
        EXPECT_FLOAT_EQ(ring.tilt, 90.0f * k) << name;
        EXPECT_FLOAT_EQ(ring.height, -160.0f + 40.0f * k) << name;
        EXPECT_FLOAT_EQ(ring.spin, 140.0f) << name;
        testvec::expectNear(ring.tiltAxis, std::sin(0.5f), 1.0f, 0.0f, 1e-6f, name + " tilt axis");
        testvec::expectNear(ring.spinAxis, 1.0f, 1.0f, std::sin(0.5f), 1e-6f, name + " spin axis");
    }
    EXPECT_FLOAT_EQ(tornadoChromeRing(7, s).height, 120.0f);
    EXPECT_FLOAT_EQ(tornadoChromeTurn(2.0f), 100.0f);
    EXPECT_FLOAT_EQ(tornadoFlareTurn(2.0f), 40.0f);
    EXPECT_FLOAT_EQ(tornadoSkyTurn(2.0f), 20.0f);
}

TEST(TornadoChrome, PiecesAreTheMeshesFromFourOnWithoutNine) {
    struct Case { const char* name; int meshCount; std::vector<int> pieces; };
    const Case cases[] = {
        {"no pieces in a small model", 4, {}},
        {"empty model", 0, {}},
        {"up to the halo", 9, {4, 5, 6, 7, 8}},
        {"halo is last", 10, {4, 5, 6, 7, 8}},
        {"full sculpture", 12, {4, 5, 6, 7, 8, 10, 11}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(tornadoChromeMeshes(c.meshCount), c.pieces) << c.name;
    }
}

TEST(TornadoFlares, PositionsFollowTheReseededGenerator) {
    // The generator seeded with 1 yields 41, 18467, 6334, 26500, 19169,
    // 15724, ...; x takes the even draws, z the odd ones, each r * 400 / 32767
    // - 200. Draws 99 and 100 (flare 49) are 22929 and 16541, draws 199 and
    // 200 (flare 99) 22813 and 9514.
    seedRandom(1);
    const std::vector<Vec3> flares = buildTornadoFlares();
    ASSERT_EQ(flares.size(), 100u);
    struct Case { int j; int rx, rz; };
    const Case cases[] = {{0, 41, 18467}, {1, 6334, 26500}, {2, 19169, 15724}, {49, 22929, 16541}, {99, 22813, 9514}};
    for (const Case& c : cases) {
        const float x = c.rx * 400.0 / 32767.0 - 200.0;
        const float z = c.rz * 400.0 / 32767.0 - 200.0;
        testvec::expectNear(flares[c.j], x, 4.0f * c.j - 100.0f, z, 2e-4f, "flare " + std::to_string(c.j));
    }
    EXPECT_NEAR(flares[0].x, -199.4995f, 1e-3f);
    EXPECT_NEAR(flares[0].z, 25.4341f, 1e-3f);
    EXPECT_FLOAT_EQ(flares.front().y, -100.0f);
    EXPECT_FLOAT_EQ(flares.back().y, 296.0f);
    // Exactly 200 values drawn: the next ones belong to the greets scene.
    EXPECT_EQ(randomInt(), 14309);
    EXPECT_EQ(randomInt(), 7616);
}

TEST(TornadoFlares, AllInsideTheSquareAroundTheAxis) {
    seedRandom(1);
    for (const Vec3& p : buildTornadoFlares()) {
        EXPECT_GE(p.x, -200.0f);
        EXPECT_LE(p.x, 200.0f);
        EXPECT_GE(p.z, -200.0f);
        EXPECT_LE(p.z, 200.0f);
    }
}

TEST(TornadoMatrices, ProductAppliesTheRightFactorFirst) {
    // Translate (1, 2, 3) times scale 2: p -> 2 p + (1, 2, 3).
    const float translate[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 1, 2, 3, 1};
    const float scale[16] = {2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 1};
    float product[16];
    multiplyMatrices(translate, scale, product);
    const float expected[16] = {2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 2, 0, 1, 2, 3, 1};
    for (int i = 0; i < 16; ++i) {
        EXPECT_FLOAT_EQ(product[i], expected[i]) << i;
    }
    // The other order scales the translation too: p -> 2 (p + (1, 2, 3)).
    multiplyMatrices(scale, translate, product);
    EXPECT_FLOAT_EQ(product[12], 2.0f);
    EXPECT_FLOAT_EQ(product[13], 4.0f);
    EXPECT_FLOAT_EQ(product[14], 6.0f);
}

// Rows of a window 480 rows high under a given matrix: clip y maps -1 .. 1 to
// rows 0 .. 480, so row r lies at clip y r / 240 - 1.
class TriangleRows : public ::testing::Test {
protected:
    // A window for rows [40, 42) through the identity (w = 1).
    TriangleRows() {
        for (int i = 0; i < 16; ++i) {
            window.matrix[i] = (i % 5 == 0) ? 1.0f : 0.0f;
        }
        window.viewportY = 0;
        window.viewportHeight = 480;
        window.rowLow = 40;
        window.rowHigh = 42;
    }
    static float clipY(float row) { return row / 240.0f - 1.0f; }
    // A triangle whose corners lie on window rows a, b, c (x spread, z = 0).
    void addTriangle(float a, float b, float c) {
        const uint32_t first = static_cast<uint32_t>(vertices.size() / 3);
        for (float row : {a, b, c}) {
            vertices.insert(vertices.end(), {0.1f * static_cast<float>(vertices.size()), clipY(row), 0.0f});
        }
        indices.insert(indices.end(), {first, first + 1, first + 2});
    }
    std::vector<uint32_t> select() {
        std::vector<uint32_t> out;
        selectTrianglesInRows(vertices.data(), static_cast<int>(vertices.size() / 3), indices.data(),
                              static_cast<int>(indices.size()), window, out);
        return out;
    }
    RowWindow window;
    std::vector<float> vertices;
    std::vector<uint32_t> indices;
};

TEST_F(TriangleRows, KeepsTrianglesThatReachTheRowsAndDropsTheRest) {
    struct Case { const char* name; float a, b, c; bool kept; };
    const Case cases[] = {
        {"spans the strip", 30.0f, 50.0f, 45.0f, true},
        {"inside the strip", 40.2f, 41.8f, 41.0f, true},
        {"thin sliver through it", 41.0f, 41.0f, 41.0f, true},
        {"ends within the margin below", 10.0f, 39.6f, 20.0f, true},
        {"starts within the margin above", 42.4f, 90.0f, 60.0f, true},
        {"well below", 0.0f, 24.0f, 12.0f, false},
        {"ends a row below", 10.0f, 39.0f, 20.0f, false},
        {"starts a row above", 43.0f, 90.0f, 60.0f, false},
        {"far above", 300.0f, 400.0f, 350.0f, false},
    };
    for (const Case& c : cases) {
        vertices.clear();
        indices.clear();
        addTriangle(c.a, c.b, c.c);
        EXPECT_EQ(select().size(), c.kept ? 3u : 0u) << c.name;
    }
}

TEST_F(TriangleRows, KeepsTheOriginalOrderAndCorners) {
    addTriangle(30.0f, 50.0f, 45.0f);    // kept
    addTriangle(300.0f, 310.0f, 320.0f);  // dropped
    addTriangle(41.0f, 0.0f, 100.0f);    // kept
    addTriangle(0.0f, 1.0f, 2.0f);       // dropped
    const std::vector<uint32_t> expected = {0, 1, 2, 6, 7, 8};
    EXPECT_EQ(select(), expected);
}

TEST_F(TriangleRows, DividesByDepthInAPerspective) {
    // Clip w = -z: a point at y = 1, z = -2 lands on clip y 0.5, row 360; the
    // same y at z = -1 would be off the top.
    window.matrix[11] = -1.0f;
    window.matrix[15] = 0.0f;
    window.rowLow = 360;
    window.rowHigh = 362;
    vertices = {0, 1.0f, -2.0f, 1, 1.01f, -2.0f, 0, 1.005f, -2.0f};
    indices = {0, 1, 2};
    EXPECT_EQ(select().size(), 3u) << "at row 360";
    vertices = {0, 1.0f, -1.0f, 1, 1.01f, -1.0f, 0, 1.005f, -1.0f};
    EXPECT_TRUE(select().empty()) << "nearer, off the top";
}

TEST_F(TriangleRows, LeavesOutTrianglesThatClearlyFaceAwayWhenBackFacesAreCulled) {
    // A 640-pixel-wide window through the identity: window x = 320 (clip x + 1).
    window.viewportWidth = 640;
    struct Case { const char* name; float ax, ay, bx, by, cx, cy; bool culled, kept; };
    const Case cases[] = {
        {"counter-clockwise, culling", 100, 30, 140, 30, 120, 50, true, true},
        {"clockwise, culling", 100, 30, 120, 50, 140, 30, true, false},
        {"clockwise, not culling", 100, 30, 120, 50, 140, 30, false, true},
        // Twice its area is -0.8, less than 1/16 of its perimeter (124
        // pixels along the axes): rounding could turn it round, so it is sent.
        {"clockwise but nearly edge-on", 100, 30, 120, 41.02f, 140, 52, true, true},
        {"clockwise, well off the strip", 100, 300, 120, 320, 140, 300, true, false},
    };
    for (const Case& c : cases) {
        window.cullsBackFaces = c.culled;
        vertices = {c.ax / 320.0f - 1.0f, clipY(c.ay), 0.0f, c.bx / 320.0f - 1.0f, clipY(c.by), 0.0f,
                    c.cx / 320.0f - 1.0f, clipY(c.cy), 0.0f};
        indices = {0, 1, 2};
        EXPECT_EQ(select().size(), c.kept ? 3u : 0u) << c.name;
    }
}

// A sphere of `rings` x `segments` quads (two triangles each, counter-
// clockwise seen from outside), radius 10 about the origin.
void buildSphere(int rings, int segments, std::vector<float>& vertices, std::vector<uint32_t>& indices) {
    for (int r = 0; r <= rings; ++r) {
        const float polar = kPi * static_cast<float>(r) / static_cast<float>(rings);
        for (int k = 0; k <= segments; ++k) {
            const float around = 2.0f * kPi * static_cast<float>(k) / static_cast<float>(segments);
            vertices.insert(vertices.end(), {10.0f * std::sin(polar) * std::cos(around), 10.0f * std::cos(polar),
                                             -10.0f * std::sin(polar) * std::sin(around)});
        }
    }
    const auto at = [segments](int r, int k) { return static_cast<uint32_t>(r * (segments + 1) + k); };
    for (int r = 0; r < rings; ++r) {
        for (int k = 0; k < segments; ++k) {
            indices.insert(indices.end(), {at(r, k), at(r + 1, k), at(r + 1, k + 1)});
            indices.insert(indices.end(), {at(r, k), at(r + 1, k + 1), at(r, k + 1)});
        }
    }
}

// Column-major perspective (45 degrees, 4:3, near 5, far 1000) times a view
// from `eye` towards the origin with y up, times a turn about y and a stretch.
void stripMatrix(float eyeX, float eyeY, float eyeZ, float turn, float sx, float sz, float out[16]) {
    const float f = 1.0f / std::tan(22.5f * kPi / 180.0f);
    const float projection[16] = {f / (4.0f / 3.0f), 0, 0, 0, 0, f, 0, 0, 0, 0, -1005.0f / 995.0f, -1, 0, 0,
                                  -2.0f * 1000.0f * 5.0f / 995.0f, 0};
    const auto cross = [](const Vec3& a, const Vec3& b) {
        return Vec3{a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
    };
    Vec3 forward{-eyeX, -eyeY, -eyeZ};
    normalize(forward);
    Vec3 side = cross(forward, Vec3{0, 1, 0});
    normalize(side);
    const Vec3 up = cross(side, forward);
    const float view[16] = {side.x, up.x, -forward.x, 0, side.y, up.y, -forward.y, 0, side.z, up.z, -forward.z, 0,
                            -(side.x * eyeX + side.y * eyeY + side.z * eyeZ), -(up.x * eyeX + up.y * eyeY + up.z * eyeZ),
                            forward.x * eyeX + forward.y * eyeY + forward.z * eyeZ, 1};
    const float c = std::cos(turn), s = std::sin(turn);
    const float model[16] = {c * sx, 0, -s * sx, 0, 0, 5, 0, 0, s * sz, 0, c * sz, 0, 0, 0, 0, 1};
    float viewModel[16];
    multiplyMatrices(view, model, viewModel);
    multiplyMatrices(projection, viewModel, out);
}

// The pick, which searches the mesh by height, against the rule it stands for
// applied to every triangle: kept when a corner is behind the eye, else when
// its corners' rows reach the strip (one row of margin) and, with back faces
// culled, it is not clockwise by more than 1/16 pixel times its perimeter.
// Cameras level, high above, below and close, several strips each.
TEST(RowPick, KeepsExactlyWhatTheRuleKeepsForEveryTriangle) {
    std::vector<float> vertices;
    std::vector<uint32_t> indices;
    buildSphere(12, 16, vertices, indices);
    RowPickMesh mesh = prepareRowPick(vertices.data(), static_cast<int>(vertices.size() / 3), indices.data(),
                                      static_cast<int>(indices.size()));
    struct Camera { const char* name; float x, y, z; };
    const Camera cameras[] = {
        {"level", 0, 0, 200}, {"high above", 30, 250, 60}, {"below", -40, -180, 90}, {"close", 5, 20, 40},
    };
    size_t keptInAll = 0, searched = 0;
    for (const Camera& camera : cameras) {
        for (int strip = 0; strip < 12; ++strip) {
            RowWindow window;
            stripMatrix(camera.x, camera.y, camera.z, 0.3f * static_cast<float>(strip), 1.0f + 0.05f * strip, 0.8f,
                        window.matrix);
            window.viewportWidth = 640;
            window.viewportHeight = 480;
            window.rowLow = 40 + 36 * strip;
            window.rowHigh = window.rowLow + 2;
            window.cullsBackFaces = strip % 2 == 0;
            std::vector<uint32_t> expected;
            for (size_t i = 0; i + 2 < indices.size(); i += 3) {
                float x[3], y[3];
                bool behind = false;
                for (int corner = 0; corner < 3; ++corner) {
                    const float* v = &vertices[3 * indices[i + corner]];
                    const float* m = window.matrix;
                    const float w = m[3] * v[0] + m[7] * v[1] + m[11] * v[2] + m[15];
                    behind = behind || w <= 0.0f;
                    x[corner] = (0.5f * (m[0] * v[0] + m[4] * v[1] + m[8] * v[2] + m[12]) / w + 0.5f) * 640.0f;
                    y[corner] = (0.5f * (m[1] * v[0] + m[5] * v[1] + m[9] * v[2] + m[13]) / w + 0.5f) * 480.0f;
                }
                bool kept = behind;
                if (!behind) {
                    const bool reaches = std::max({y[0], y[1], y[2]}) >= window.rowLow - 0.5f &&
                                         std::min({y[0], y[1], y[2]}) <= window.rowHigh + 0.5f;
                    const float twiceArea = (x[1] - x[0]) * (y[2] - y[0]) - (x[2] - x[0]) * (y[1] - y[0]);
                    float perimeter = 0.0f;
                    for (int e = 0; e < 3; ++e) {
                        perimeter += std::fabs(x[(e + 1) % 3] - x[e]) + std::fabs(y[(e + 1) % 3] - y[e]);
                    }
                    kept = reaches && !(window.cullsBackFaces && twiceArea < -perimeter / 16.0f);
                }
                if (kept) {
                    expected.insert(expected.end(), {indices[i], indices[i + 1], indices[i + 2]});
                }
            }
            std::vector<uint32_t> picked;
            selectTrianglesInRows(mesh, window, picked);
            EXPECT_EQ(picked, expected) << camera.name << ", strip " << strip;
            keptInAll += expected.size() / 3;
            searched += mesh.candidates.size();
        }
    }
    // The fixture must keep something, and the search must have left most
    // triangles unlooked-at (48 picks of 384 triangles).
    EXPECT_GT(keptInAll, 48u);
    EXPECT_LT(searched * 3, 48u * 384u);
}

TEST_F(TriangleRows, KeepsTrianglesReachingBehindTheEye) {
    // One corner behind the eye (w < 0): its projection says nothing about
    // where the clipped triangle lands, so the triangle is always drawn.
    window.matrix[11] = -1.0f;
    window.matrix[15] = 0.0f;
    vertices = {0, 100.0f, -2.0f, 1, 100.0f, -2.0f, 0, 100.0f, 3.0f};
    indices = {0, 1, 2};
    EXPECT_EQ(select().size(), 3u);
}

}  // namespace
