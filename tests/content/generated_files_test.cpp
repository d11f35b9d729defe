// The generated data/ files, read back with the program's own readers and
// checked against what their scenes need.
#include "content_files.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>

using namespace contenttest;

namespace {

bool isPowerOfTwo(int n) {
    return n > 0 && (n & (n - 1)) == 0;
}

// Smallest and largest of one coordinate over an object's vertices.
struct Span {
    float lo = 1e30f, hi = -1e30f;
};
Span span(const Object3ds& o, float Vec3::*axis) {
    Span s;
    for (int k = 0; k < o.vertexCount; ++k) {
        s.lo = std::min(s.lo, o.vertices[k].*axis);
        s.hi = std::max(s.hi, o.vertices[k].*axis);
    }
    return s;
}

// Signed volume of a closed triangle mesh: positive when its faces wind
// counter-clockwise seen from outside.
double signedVolume(const Object3ds& o) {
    double v = 0.0;
    for (int k = 0; k < o.faceCount; ++k) {
        const Vec3 &a = o.vertices[o.faces[k].a], &b = o.vertices[o.faces[k].b], &c = o.vertices[o.faces[k].c];
        v += (a.x * (b.y * c.z - b.z * c.y) - a.y * (b.x * c.z - b.z * c.x) + a.z * (b.x * c.y - b.y * c.x)) / 6.0;
    }
    return v;
}

float maxDistanceFromOrigin(const Object3ds& o) {
    float d = 0.0f;
    for (int k = 0; k < o.vertexCount; ++k) {
        const Vec3& p = o.vertices[k];
        d = std::max(d, std::sqrt(p.x * p.x + p.y * p.y + p.z * p.z));
    }
    return d;
}


// True when the ray from `from` along `dir` crosses triangle (a, b, c).
bool rayHitsTriangle(const Vec3& from, const Vec3& dir, const Vec3& a, const Vec3& b, const Vec3& c) {
    const double e1[3] = {b.x - a.x, b.y - a.y, b.z - a.z}, e2[3] = {c.x - a.x, c.y - a.y, c.z - a.z};
    const double p[3] = {dir.y * e2[2] - dir.z * e2[1], dir.z * e2[0] - dir.x * e2[2], dir.x * e2[1] - dir.y * e2[0]};
    const double det = e1[0] * p[0] + e1[1] * p[1] + e1[2] * p[2];
    if (std::fabs(det) < 1e-12) {
        return false;
    }
    const double t[3] = {from.x - a.x, from.y - a.y, from.z - a.z};
    const double u = (t[0] * p[0] + t[1] * p[1] + t[2] * p[2]) / det;
    const double q[3] = {t[1] * e1[2] - t[2] * e1[1], t[2] * e1[0] - t[0] * e1[2], t[0] * e1[1] - t[1] * e1[0]};
    const double v = (dir.x * q[0] + dir.y * q[1] + dir.z * q[2]) / det;
    const double along = (e2[0] * q[0] + e2[1] * q[1] + e2[2] * q[2]) / det;
    return u >= 0.0 && v >= 0.0 && u + v <= 1.0 && along > 0.0;
}

// Number of the object's faces that the ray from `from` along `dir` crosses.
int facesCrossed(const Object3ds& o, const Vec3& from, const Vec3& dir) {
    int crossed = 0;
    for (int k = 0; k < o.faceCount; ++k) {
        crossed += rayHitsTriangle(from, dir, o.vertices[o.faces[k].a], o.vertices[o.faces[k].b],
                                   o.vertices[o.faces[k].c])
                       ? 1
                       : 0;
    }
    return crossed;
}

// Share of sight lines from `from` (a grid of directions above the horizon)
// that cross no face of the object.
double openShare(const Object3ds& o, const Vec3& from) {
    int open = 0, all = 0;
    for (int i = 0; i < 24; ++i) {
        const double elevation = (i + 0.5) / 24.0 * 1.5;  // up to 86 degrees
        for (int j = 0; j < 48; ++j) {
            const double azimuth = (j + 0.37) / 48.0 * 2.0 * 3.14159265358979;
            const Vec3 dir{static_cast<float>(std::cos(elevation) * std::cos(azimuth)),
                           static_cast<float>(std::sin(elevation)),
                           static_cast<float>(std::cos(elevation) * std::sin(azimuth))};
            bool hit = false;
            for (int k = 0; k < o.faceCount && !hit; ++k) {
                hit = rayHitsTriangle(from, dir, o.vertices[o.faces[k].a], o.vertices[o.faces[k].b],
                                      o.vertices[o.faces[k].c]);
            }
            open += hit ? 0 : 1;
            ++all;
        }
    }
    return static_cast<double>(open) / all;
}

}  // namespace

class GeneratedPicture : public ::testing::TestWithParam<PictureFile> {};

TEST_P(GeneratedPicture, IsASquarePowerOfTwoColourJpeg) {
    DecodedPicture picture(dataPath(GetParam().name));
    ASSERT_TRUE(picture.ok) << GetParam().name;
    EXPECT_EQ(picture.image.components, 3);
    EXPECT_EQ(picture.image.width, picture.image.height);
    EXPECT_TRUE(isPowerOfTwo(picture.image.width));
    EXPECT_GE(picture.image.width, 2);
    EXPECT_LE(picture.image.width, 1024);
}

TEST_P(GeneratedPicture, IsNotBlankAndSpritesHaveABlackBorder) {
    DecodedPicture picture(dataPath(GetParam().name));
    ASSERT_TRUE(picture.ok);
    int n = picture.image.width;
    int brightest = 0;
    for (int y = 0; y < n; ++y) {
        for (int x = 0; x < n; ++x) {
            brightest = std::max(brightest, picture.at(x, y, 0) + picture.at(x, y, 1) + picture.at(x, y, 2));
        }
    }
    EXPECT_GT(brightest, 3 * 60) << "nothing visible in " << GetParam().name;
    if (!GetParam().alphaLoaded) {
        return;
    }
    // Additive sprites: the outermost ring of pixels must be (JPEG-)black.
    int worst = 0;
    for (int k = 0; k < n; ++k) {
        for (int c = 0; c < 3; ++c) {
            worst = std::max({worst, picture.at(k, 0, c), picture.at(k, n - 1, c), picture.at(0, k, c), picture.at(n - 1, k, c)});
        }
    }
    EXPECT_LE(worst, 4) << GetParam().name << " has a visible edge";
}

// Test names from file names: "tex_tor.jpg" -> "tex_tor_jpg".
std::string testName(const char* file) {
    std::string s = file;
    std::replace(s.begin(), s.end(), '.', '_');
    return s;
}

INSTANTIATE_TEST_SUITE_P(Data, GeneratedPicture, ::testing::ValuesIn(pictureFiles()),
                         [](const ::testing::TestParamInfo<PictureFile>& param) { return testName(param.param.name); });

class GeneratedModel : public ::testing::TestWithParam<ModelFile> {};

TEST_P(GeneratedModel, LoadsWithEnoughObjectsAndTextureCoordinates) {
    LoadedModel m(dataPath(GetParam().name));
    ASSERT_TRUE(m.ok) << GetParam().name;
    ASSERT_GE(m.model->objectCount, GetParam().minObjects);
    for (int k = 0; k < m.model->objectCount; ++k) {
        const Object3ds& o = m.object(k);
        SCOPED_TRACE(k);
        EXPECT_GT(o.faceCount, 0);
        EXPECT_LE(o.vertexCount, 65535);
        EXPECT_LE(o.faceCount, 65535);
        EXPECT_EQ(o.hasTexcoords, 1);
        EXPECT_EQ(o.texcoordCount, o.vertexCount);
        for (int f = 0; f < o.faceCount; ++f) {
            ASSERT_LT(std::max({o.faces[f].a, o.faces[f].b, o.faces[f].c}), o.vertexCount);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Data, GeneratedModel, ::testing::ValuesIn(modelFiles()),
                         [](const ::testing::TestParamInfo<ModelFile>& param) { return testName(param.param.name); });

// Closed solids wind counter-clockwise seen from outside (the reader's axis
// turn included), so their signed volume is positive and near the shape's.
TEST(GeneratedModels, ClosedSolidsFaceOutwards) {
    const struct {
        const char* file;
        int object;
        double lo, hi;  // expected volume range
    } cases[] = {
        // Chamfered cube of side 50: less than 50^3, more than the inner cube of side 38.
        {"chamfer.3ds", 0, 38.0 * 38 * 38, 50.0 * 50 * 50},
        // Torus R 20, r 3: 2 pi^2 R r^2 = 3553, a little less when faceted.
        {"tor.3ds", 0, 3553 * 0.95, 3553 * 1.0},
        // Sphere of radius 50: 523599, less when faceted.
        {"sphere.3ds", 0, 523599 * 0.95, 523599 * 1.0},
        // Spiky crystal: at least the inscribed sphere-ish body, at most a ball of radius 8.
        {"geo.3ds", 0, 300.0, 4.0 / 3 * 3.1416 * 512},
    };
    for (const auto& c : cases) {
        LoadedModel m(dataPath(c.file));
        ASSERT_TRUE(m.ok) << c.file;
        double v = signedVolume(m.object(c.object));
        EXPECT_GT(v, c.lo) << c.file;
        EXPECT_LT(v, c.hi) << c.file;
    }
}

TEST(GeneratedModels, ChamferCubeIsFiftyAcrossAroundTheOrigin) {
    LoadedModel m(dataPath("chamfer.3ds"));
    ASSERT_TRUE(m.ok);
    for (auto axis : {&Vec3::x, &Vec3::y, &Vec3::z}) {
        Span s = span(m.object(0), axis);
        EXPECT_NEAR(s.lo, -25.0f, 2.0f);
        EXPECT_NEAR(s.hi, 25.0f, 2.0f);
    }
}

// The camera flies through the torus opening at height 20 along x: the ring
// stands in the x-y plane around (0, 20, 0), major radius 20, tube 3.
TEST(GeneratedModels, TorusStandsUprightWithAnOpeningAtHeightTwenty) {
    LoadedModel m(dataPath("tor.3ds"));
    ASSERT_TRUE(m.ok);
    const Object3ds& o = m.object(0);
    Span z = span(o, &Vec3::z), y = span(o, &Vec3::y), x = span(o, &Vec3::x);
    EXPECT_NEAR(z.lo, -3.0f, 0.1f);
    EXPECT_NEAR(z.hi, 3.0f, 0.1f);
    EXPECT_NEAR(y.lo, 20.0f - 23.0f, 0.1f);
    EXPECT_NEAR(y.hi, 20.0f + 23.0f, 0.1f);
    EXPECT_NEAR(x.lo, -23.0f, 0.1f);
    EXPECT_NEAR(x.hi, 23.0f, 0.1f);
    float opening = 1e9f;
    for (int k = 0; k < m.model->objectCount; ++k) {
        for (int v = 0; v < m.object(k).vertexCount; ++v) {
            const Vec3& p = m.object(k).vertices[v];
            opening = std::min(opening, std::hypot(p.x, p.y - 20.0f));
        }
    }
    EXPECT_GT(opening, 16.0f);  // clear of the camera and the nebula (y 9..33 near x = 0)
}

// Distance of a point from the gate's centre circle (radius 20 about
// (0, 20, 0) in the x-y plane): the tube's own radius where the point is.
namespace {
float distanceFromGateCircle(const Vec3& p) {
    return std::hypot(std::hypot(p.x, p.y - 20.0f) - 20.0f, p.z);
}
}  // namespace

// The tube is slim (radius 3) and its ribs stay within 3.5 of the centre
// circle while standing out of the tube's surface, so they still show.
TEST(GeneratedModels, TorusTubeAndRibsHugTheCentreCircle) {
    LoadedModel m(dataPath("tor.3ds"));
    ASSERT_TRUE(m.ok);
    ASSERT_EQ(m.model->objectCount, 2);
    const struct {
        int object;
        float nearest, farthest;  // allowed range of distances from the circle
        float outermostAtLeast;   // the object must reach this far somewhere
    } cases[] = {
        {0, 2.999f, 3.001f, 2.999f},  // tube: every vertex on the radius-3 surface
        {1, 0.0f, 3.5f, 3.2f},        // ribs: proud of the tube, within 3.5
    };
    for (const auto& c : cases) {
        const Object3ds& o = m.object(c.object);
        float lo = 1e9f, hi = 0.0f;
        for (int v = 0; v < o.vertexCount; ++v) {
            float d = distanceFromGateCircle(o.vertices[v]);
            lo = std::min(lo, d);
            hi = std::max(hi, d);
        }
        EXPECT_GE(lo, c.nearest) << "object " << c.object;
        EXPECT_LE(hi, c.farthest) << "object " << c.object;
        EXPECT_GE(hi, c.outermostAtLeast) << "object " << c.object;
    }
}

TEST(GeneratedModels, TunnelIsATubeAlongMinusZ) {
    LoadedModel m(dataPath("tunnel.3ds"));
    ASSERT_TRUE(m.ok);
    const Object3ds& o = m.object(0);
    Span z = span(o, &Vec3::z);
    EXPECT_NEAR(z.hi, 20.0f, 1.0f);
    EXPECT_NEAR(z.lo, -460.0f, 1.0f);
    EXPECT_EQ(o.faceCount, 2 * 64 * 100);
    for (int k = 0; k < o.vertexCount; ++k) {
        ASSERT_NEAR(std::hypot(o.vertices[k].x, o.vertices[k].y), 100.0f, 0.5f);
        // u runs around (0..1), v along (0 at the mouth, 1 at the far end).
        ASSERT_GE(o.texcoords[k].u, 0.0f);
        ASSERT_LE(o.texcoords[k].u, 1.0f);
        ASSERT_NEAR(o.texcoords[k].v, (20.0f - o.vertices[k].z) / 480.0f, 1e-3f);
    }
}

TEST(GeneratedModels, ChasedCrystalSizeAndFaceCount) {
    LoadedModel m(dataPath("geo.3ds"));
    ASSERT_TRUE(m.ok);
    EXPECT_GE(m.object(0).faceCount, 80);
    EXPECT_LE(m.object(0).faceCount, 400);
    EXPECT_NEAR(maxDistanceFromOrigin(m.object(0)), 8.0f, 2.0f);
}

TEST(GeneratedModels, SphereIsLeanAndFiftyInRadius) {
    LoadedModel m(dataPath("sphere.3ds"));
    ASSERT_TRUE(m.ok);
    EXPECT_GE(m.object(0).faceCount, 500);
    EXPECT_LE(m.object(0).faceCount, 1000);
    for (int k = 0; k < m.object(0).vertexCount; ++k) {
        const Vec3& p = m.object(0).vertices[k];
        ASSERT_NEAR(std::sqrt(p.x * p.x + p.y * p.y + p.z * p.z), 50.0f, 0.01f);
    }
}

TEST(GeneratedModels, BeamWidensAlongMinusZ) {
    LoadedModel m(dataPath("beam.3ds"));
    ASSERT_TRUE(m.ok);
    const Object3ds& o = m.object(0);
    Span z = span(o, &Vec3::z);
    EXPECT_NEAR(z.hi, 0.0f, 0.01f);
    EXPECT_NEAR(z.lo, -40.0f, 0.01f);
    float narrow = 0.0f, wide = 0.0f;
    for (int k = 0; k < o.vertexCount; ++k) {
        float r = std::hypot(o.vertices[k].x, o.vertices[k].y);
        if (o.vertices[k].z > -0.01f) narrow = std::max(narrow, r);
        if (o.vertices[k].z < -39.99f) wide = std::max(wide, r);
    }
    EXPECT_LT(narrow, 8.0f);
    EXPECT_NEAR(wide, 20.0f, 2.0f);
}

// Arena: the lift (object 24) is an open-topped tube whose rim is at
// y = -20, narrower than the fog cone around it, reaching below the bowl
// floor when raised; the dome (22) stands on it with a radius of about 70,
// open enough to show the sculpture, over a glass floor at the mirror plane
// (-20.15) that the swirls and the reflection are painted on; the base of
// the sculpture rests at y = -40 and its spinning part stays within 40 units.
TEST(GeneratedModels, ArenaLiftDomeAndSculptureFit) {
    LoadedModel arena(dataPath("arena.3ds"));
    ASSERT_TRUE(arena.ok);
    ASSERT_GE(arena.model->objectCount, 25);
    // The bowl floor lies below the fog cone's base (y = -150, sprites up to
    // 10 units across) and so below the lift top at rest (-130).
    Span floorY = span(arena.object(0), &Vec3::y);
    EXPECT_LT(floorY.hi, -160.0f);
    Span liftY = span(arena.object(24), &Vec3::y);
    EXPECT_NEAR(liftY.hi, -20.0f, 0.01f);
    EXPECT_LT(liftY.lo, floorY.hi);  // the raised lift still stands on the bowl floor
    Span domeY = span(arena.object(22), &Vec3::y), domeX = span(arena.object(22), &Vec3::x);
    EXPECT_NEAR(domeY.lo, -20.0f, 0.5f);
    EXPECT_NEAR(domeX.hi, 70.0f, 5.0f);
    EXPECT_GT(domeY.hi, -20.0f + 19.9f + 40.0f);  // over the spinning sculpture
    // The fog cone streams up from radius 69 to 88 around the lift: the
    // column stays inside it.
    Span liftX = span(arena.object(24), &Vec3::x);
    EXPECT_LT(liftX.hi, 69.0f);
    // The dome writes depth before the sculpture inside it is drawn: from the
    // sculpture's centre at least half the sight lines pass between its bars.
    EXPECT_GT(openShare(arena.object(22), Vec3{0.0f, 19.9f, 0.0f}), 0.5);
    // Looking straight down into the lift's rim: no lid of the lift, and the
    // dome's floor, facing up, at the mirror plane.
    for (float r : {3.0f, 25.0f, 50.0f, 56.0f}) {
        for (int k = 0; k < 8; ++k) {
            const float angle = 0.8f * k + 0.05f;
            const Vec3 from{r * std::cos(angle), 0.0f, r * std::sin(angle)};
            const Vec3 down{0.0f, -1.0f, 0.0f};
            SCOPED_TRACE("looking down at radius " + std::to_string(r));
            EXPECT_EQ(facesCrossed(arena.object(24), from, down), 0);
            const Object3ds& dome = arena.object(22);
            int floors = 0;
            for (int f = 0; f < dome.faceCount; ++f) {
                const Vec3 &a = dome.vertices[dome.faces[f].a], &b = dome.vertices[dome.faces[f].b],
                           &c = dome.vertices[dome.faces[f].c];
                if (rayHitsTriangle(from, down, a, b, c)) {
                    const float upward = (b.z - a.z) * (c.x - a.x) - (b.x - a.x) * (c.z - a.z);
                    EXPECT_NEAR(a.y, -20.15f, 0.01f);
                    EXPECT_GT(upward, 0.0f);
                    ++floors;
                }
            }
            EXPECT_EQ(floors, 1);
        }
    }

    LoadedModel tennis(dataPath("tennis.3ds"));
    ASSERT_TRUE(tennis.ok);
    ASSERT_GE(tennis.model->objectCount, 10);
    EXPECT_NEAR(std::min(span(tennis.object(0), &Vec3::y).lo, span(tennis.object(1), &Vec3::y).lo), -40.0f, 0.01f);
    for (int k = 2; k < tennis.model->objectCount; ++k) {
        EXPECT_LE(maxDistanceFromOrigin(tennis.object(k)), 40.0f) << "object " << k;
    }
}

// Greets stage: the poles of post k frame greeting k's sign, which hangs at
// the post 2 units up, turned about y: they stand in the sign's plane, never
// within its half width of the post (so they never cross the name), and stay
// below the camera's eye height of 6 as it flies between the posts.
TEST(GeneratedModels, GreetPolesFrameTheSignsAtThePosts) {
    const struct {
        int object;
        float x, z, turnDegrees, signHalfSize;
    } poles[] = {{3, -28, 11, 120, 5.0f}, {4, -52, -6, 60, 4.5f}, {5, -28, 41, 0, 4.4f},
                 {7, 28, 11, 60, 4.0f},   {9, 50, -9, 120, 4.5f}, {11, 73, 11, 60, 4.5f},
                 {13, 0, -30, 0, 5.2f},   {15, 29, -35, 120, 5.0f}, {17, 50, -56, 120, 5.0f}};
    LoadedModel m(dataPath("greets.3ds"));
    ASSERT_TRUE(m.ok);
    ASSERT_GE(m.model->objectCount, 19);
    for (const auto& pole : poles) {
        SCOPED_TRACE("object " + std::to_string(pole.object));
        const Object3ds& o = m.object(pole.object);
        ASSERT_GT(o.vertexCount, 0);
        Span x = span(o, &Vec3::x), z = span(o, &Vec3::z);
        EXPECT_NEAR((x.lo + x.hi) * 0.5f, pole.x, 0.5f);
        EXPECT_NEAR((z.lo + z.hi) * 0.5f, pole.z, 0.5f);
        const float a = pole.turnDegrees * 3.14159265f / 180.0f;
        float nearest = 1e9f, across = 0.0f, top = -1e9f;
        for (int k = 0; k < o.vertexCount; ++k) {
            const Vec3& p = o.vertices[k];
            const float dx = p.x - pole.x, dz = p.z - pole.z;
            nearest = std::min(nearest, std::hypot(dx, dz));
            across = std::max(across, std::fabs(dx * std::sin(a) + dz * std::cos(a)));
            top = std::max(top, p.y);
        }
        EXPECT_GE(nearest, pole.signHalfSize);
        EXPECT_LT(across, 1.0f);
        EXPECT_LT(top, 5.0f);
    }
}

// Each ring sculpture: seven nested rings centred on the origin, radii 1..6,
// no two of the same size.
TEST(GeneratedModels, RingSculpturesAreSevenNestedRings) {
    for (const char* file : {"lotr.3ds", "lotr2.3ds", "lotr3.3ds"}) {
        LoadedModel m(dataPath(file));
        ASSERT_TRUE(m.ok) << file;
        std::vector<float> radii;
        for (int k = 0; k < 7; ++k) {
            radii.push_back(maxDistanceFromOrigin(m.object(k)));
            EXPECT_GE(radii.back(), 0.8f) << file;
            EXPECT_LE(radii.back(), 7.0f) << file;
        }
        std::sort(radii.begin(), radii.end());
        for (int k = 1; k < 7; ++k) {
            EXPECT_GT(radii[k] - radii[k - 1], 0.4f) << file;
        }
    }
}
