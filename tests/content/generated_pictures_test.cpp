// What the scenes need of particular pictures: sky faces that meet, the
// terrain sky's horizon, the heightmap's valley, the handles' particles, the
// dark borders the sprites leave undrawn.
#include "content_files.h"
#include "scenes/arena_math.h"
#include "scenes/blobs_math.h"
#include "scenes/intro_math.h"
#include "scenes/tornado_math.h"
#include "scenes/tunnel_math.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <vector>

using namespace contenttest;

namespace {

// One border of a face picture, walked left to right or top to bottom.
enum class Border { Left, Right, Top, Bottom };

std::vector<int> borderPixels(const DecodedPicture& p, Border b, int channel) {
    int n = p.image.width;
    std::vector<int> out;
    for (int k = 0; k < n; ++k) {
        switch (b) {
        case Border::Left: out.push_back(p.at(0, k, channel)); break;
        case Border::Right: out.push_back(p.at(n - 1, k, channel)); break;
        case Border::Top: out.push_back(p.at(k, 0, channel)); break;
        case Border::Bottom: out.push_back(p.at(k, n - 1, channel)); break;
        }
    }
    return out;
}

// Mean absolute difference of two borders over all channels, the second one
// walked backwards when reversed. Both take the minimum over 9 pixels along
// the border first, so sparse stars (bright dots a pixel from the edge on one
// side only) do not count as a seam; the sky beneath them must match.
double seamDifference(const DecodedPicture& a, Border ba, const DecodedPicture& b, Border bb, bool reversed) {
    double sum = 0.0;
    int count = 0;
    for (int c = 0; c < 3; ++c) {
        std::vector<int> pa = borderPixels(a, ba, c), pb = borderPixels(b, bb, c);
        if (reversed) {
            std::reverse(pb.begin(), pb.end());
        }
        int n = static_cast<int>(pa.size());
        for (int k = 4; k < n - 4; ++k) {
            int sa = 255, sb = 255;
            for (int w = -4; w <= 4; ++w) {
                sa = std::min(sa, pa[k + w]);
                sb = std::min(sb, pb[k + w]);
            }
            sum += std::abs(sa - sb);
            ++count;
        }
    }
    return sum / count;
}

// Hermite segment of a looping key list, as the show's camera paths run:
// segment k goes from key k + 1 to key k + 2.
Vec3 pathPoint(const std::vector<Vec3>& keys, float tension, int segment, float u) {
    size_t n = keys.size();
    const Vec3 &p0 = keys[segment % n], &p1 = keys[(segment + 1) % n], &p2 = keys[(segment + 2) % n],
               &p3 = keys[(segment + 3) % n];
    float h1 = 2 * u * u * u - 3 * u * u + 1, h2 = 3 * u * u - 2 * u * u * u, h3 = u * u * u - 2 * u * u + u,
          h4 = u * u * u - u * u;
    auto mixAxis = [&](float a0, float a1, float a2, float a3) {
        return h1 * a1 + h2 * a2 + tension * (h3 * (a2 - a0) + h4 * (a3 - a1));
    };
    return {mixAxis(p0.x, p1.x, p2.x, p3.x), mixAxis(p0.y, p1.y, p2.y, p3.y), mixAxis(p0.z, p1.z, p2.z, p3.z)};
}

}  // namespace

// Where each sky face borders another (from the sky box's face corners): a
// side's left column meets the next side's right column; the top and bottom
// faces meet the sides' top and bottom rows, some walked backwards.
TEST(SkyFaces, NeighbouringFacesMeetWithoutSeams) {
    const struct {
        const char *a, *b;
        Border ba, bb;
        bool reversed;
    } seams[] = {
        {"fr", "rt", Border::Left, Border::Right, false}, {"rt", "bk", Border::Left, Border::Right, false},
        {"bk", "lf", Border::Left, Border::Right, false}, {"lf", "fr", Border::Left, Border::Right, false},
        {"up", "bk", Border::Bottom, Border::Top, false}, {"up", "fr", Border::Top, Border::Top, true},
        {"up", "rt", Border::Right, Border::Top, true},   {"up", "lf", Border::Left, Border::Top, false},
        {"dn", "fr", Border::Bottom, Border::Bottom, true}, {"dn", "bk", Border::Top, Border::Bottom, false},
        {"dn", "rt", Border::Right, Border::Bottom, false}, {"dn", "lf", Border::Left, Border::Bottom, true},
    };
    for (const char* sky : {"intro_sky_", "arena_sky_"}) {
        for (const auto& s : seams) {
            DecodedPicture a(dataPath(std::string(sky) + s.a + ".jpg")), b(dataPath(std::string(sky) + s.b + ".jpg"));
            ASSERT_TRUE(a.ok && b.ok);
            double matched = seamDifference(a, s.ba, b, s.bb, s.reversed);
            double mismatched = seamDifference(a, s.ba, b, s.bb, !s.reversed);
            SCOPED_TRACE(std::string(sky) + s.a + " / " + s.b);
            EXPECT_LT(matched, 4.0);
            // Where the border has structure, the right pairing must beat the wrong one.
            if (mismatched > 3.0) {
                EXPECT_LT(matched, mismatched);
            }
        }
    }
}

// The terrain's back face serves five sides: it tiles with itself left-right,
// and below its middle it is the fog colour (0.74, 0.86, 0.98).
TEST(SkyFaces, TerrainSkyTilesAndMeetsTheFogAtTheHorizon) {
    DecodedPicture back(dataPath("terrain_sky_bk.jpg")), up(dataPath("terrain_sky_up.jpg"));
    ASSERT_TRUE(back.ok && up.ok);
    EXPECT_LT(seamDifference(back, Border::Left, back, Border::Right, false), 4.0);
    int n = back.image.width;
    const int fog[3] = {189, 219, 250};
    for (int y = n / 2 + 2; y < n; y += 7) {
        for (int x = 0; x < n; x += 5) {
            for (int c = 0; c < 3; ++c) {
                ASSERT_NEAR(back.at(x, y, c), fog[c], 4) << x << "," << y;
            }
        }
    }
    // The top face meets the side's top row.
    EXPECT_LT(seamDifference(up, Border::Bottom, back, Border::Top, false), 6.0);
    // Bluer overhead than at the horizon.
    EXPECT_LT(up.at(n / 2, n / 2, 0), back.at(n / 2, n / 2 + 2, 0) - 40);
}

// The heightmap carves a valley under the cameras of the terrain flight and
// the finale (eye y 20..60): ground below y = 10 within 25 units of the
// route, mountains elsewhere.
TEST(Heightmap, ValleyFollowsTheCameraRoutes) {
    DecodedPicture map(dataPath("map.jpg"));
    ASSERT_TRUE(map.ok);
    ASSERT_EQ(map.image.width, 64);
    const std::vector<Vec3> terrainEye = {{388, 30, -140}, {212, 30, -140}, {56, 30, -144}, {-8, 30, 0},
                                          {-162, 30, -4},  {-172, 30, 156}, {-32, 30, 228}, {32, 30, 66},
                                          {164, 30, -18},  {218, 60, 16},   {170, 30, 46},  {80, 20, 10},
                                          {380, 20, -1}};
    const std::vector<Vec3> finaleEye = {{190, 20, 16}, {190, 20, 16}, {40, 20, 10.5f}, {40, 20, 10.5f}};
    std::vector<Vec3> route;
    for (int segment = 0; segment <= 10; ++segment) {
        for (int k = 0; k <= 50; ++k) {
            route.push_back(pathPoint(terrainEye, 0.5f, segment, k / 50.0f));
        }
    }
    for (int segment = 0; segment <= 1; ++segment) {
        for (int k = 0; k <= 50; ++k) {
            route.push_back(pathPoint(finaleEye, 0.5f, segment, k / 50.0f));
        }
    }
    // Height of grid vertex (i, j): red of picture row i counted from the bottom.
    auto height = [&](int i, int j) { return map.image.pixels[(static_cast<size_t>(i) * 64 + j) * 3] * 0.45f; };
    int valleyVertices = 0;
    float highest = 0.0f;
    for (int i = 0; i < 64; ++i) {
        for (int j = 0; j < 64; ++j) {
            float x = (j - 32) * 8.0f, z = (32 - i) * 8.0f;
            float nearest = 1e9f;
            for (const Vec3& p : route) {
                nearest = std::min(nearest, std::hypot(p.x - x, p.z - z));
            }
            highest = std::max(highest, height(i, j));
            if (nearest <= 25.0f) {
                ++valleyVertices;
                EXPECT_LT(height(i, j), 10.0f) << "vertex (" << i << ", " << j << ") at " << x << ", " << z;
            }
        }
    }
    EXPECT_GT(valleyVertices, 100);
    EXPECT_GT(highest, 80.0f);
}

// Each handle becomes one particle per bright pixel (red > 128) of every
// second byte triple walked in steps of two pixels: a readable cloud needs
// hundreds to a few thousand of them, and a 256-wide picture.
TEST(Handles, BrightStrokesGiveAParticleCloud) {
    for (const char* file : {"vekto.jpg", "quib.jpg", "dorpi.jpg"}) {
        DecodedPicture p(dataPath(file));
        ASSERT_TRUE(p.ok) << file;
        EXPECT_EQ(p.image.width, 256);
        size_t total = static_cast<size_t>(p.image.width) * p.image.height * 3;
        int particles = 0;
        for (size_t k = 0; k < total; k += 6) {
            particles += p.image.pixels[k] > 128;
        }
        EXPECT_GT(particles, 300) << file;
        EXPECT_LT(particles, 5000) << file;
    }
}

// A credit caption is drawn as a 2 x 2 square 10 units in front of the eye
// (about 116 of 480 rows), its handle's cloud centred 0.5 units below the
// square's middle. To read over the chrome arms the word needs a pure white
// core 80 to 96 rows tall (about 40 screen rows), strokes thick enough to
// stay bright when the square is shrunk to under half size, and it must stay
// in the upper half of the square, clear of the cloud.
TEST(CreditCaptions, BoldWhiteWordsInTheUpperHalf) {
    for (const char* file : {"credit_code.jpg", "credit_gfx.jpg", "credit_music.jpg"}) {
        SCOPED_TRACE(file);
        DecodedPicture p(dataPath(file));
        ASSERT_TRUE(p.ok);
        const int n = p.image.width;
        auto isCore = [&](int x, int y) { return p.at(x, y, 0) >= 240 && p.at(x, y, 1) >= 240 && p.at(x, y, 2) >= 240; };
        int top = n, bottom = -1, left = n, right = -1;
        std::vector<int> runs;  // lengths of horizontal runs of core pixels
        for (int y = 0; y < n; ++y) {
            int run = 0;
            for (int x = 0; x <= n; ++x) {
                if (x < n && isCore(x, y)) {
                    ++run;
                    top = std::min(top, y);
                    bottom = std::max(bottom, y);
                    left = std::min(left, x);
                    right = std::max(right, x);
                } else if (run > 0) {
                    runs.push_back(run);
                    run = 0;
                }
            }
        }
        ASSERT_FALSE(runs.empty()) << "no white core";
        const int height = bottom - top + 1;
        EXPECT_GE(height, 80);
        EXPECT_LE(height, 96);
        EXPECT_LT(bottom, n / 2);
        EXPECT_GT(right - left, n / 2) << "the word should span most of the width";
        std::nth_element(runs.begin(), runs.begin() + runs.size() / 2, runs.end());
        EXPECT_GE(runs[runs.size() / 2], 7) << "strokes too thin";
    }
}

// The torus stands at (182, 0, 10) turned 90 degrees about y; the terrain
// camera circles it from t = 72 (when it appears) and the finale's camera
// backs out through it for 7.5 s. Both must stay beyond the near plane (5)
// from every part of it.
TEST(TorusGate, CamerasPassClearOfTheSurface) {
    const std::vector<Vec3> terrainEye = {{388, 30, -140}, {212, 30, -140}, {56, 30, -144}, {-8, 30, 0},
                                          {-162, 30, -4},  {-172, 30, 156}, {-32, 30, 228}, {32, 30, 66},
                                          {164, 30, -18},  {218, 60, 16},   {170, 30, 46},  {80, 20, 10},
                                          {380, 20, -1}};
    const std::vector<Vec3> finaleEye = {{190, 20, 16}, {190, 20, 16}, {40, 20, 10.5f}, {40, 20, 10.5f}};
    std::vector<Vec3> eyes;
    for (int k = 0; k <= 2300; ++k) {
        float elapsed = 29.0f + k * 0.01f;  // t = 72 .. 95, 5 s a segment
        int segment = static_cast<int>(elapsed / 5.0f);
        eyes.push_back(pathPoint(terrainEye, 0.5f, segment, (elapsed - segment * 5.0f) / 5.0f));
    }
    for (int k = 0; k <= 750; ++k) {
        float elapsed = k * 0.01f;
        int segment = static_cast<int>(elapsed / 5.0f);
        eyes.push_back(pathPoint(finaleEye, 0.5f, segment, (elapsed - segment * 5.0f) / 5.0f));
    }
    LoadedModel torus(dataPath("tor.3ds"));
    ASSERT_TRUE(torus.ok);
    float nearest = 1e9f;
    for (int o = 0; o < torus.model->objectCount; ++o) {
        const Object3ds& object = torus.object(o);
        for (int v = 0; v < object.vertexCount; ++v) {
            // Turned 90 degrees about y: (x, y, z) -> (z, y, -x), then moved.
            const Vec3& p = object.vertices[v];
            Vec3 world{182.0f + p.z, p.y, 10.0f - p.x};
            for (const Vec3& e : eyes) {
                nearest = std::min(nearest, std::sqrt((world.x - e.x) * (world.x - e.x) + (world.y - e.y) * (world.y - e.y) +
                                                      (world.z - e.z) * (world.z - e.z)));
            }
        }
    }
    EXPECT_GT(nearest, 5.5f);
}

// Repeated textures must not show where one copy meets the next: the jump
// across the wrap (last column to first, last row to first) is no larger than
// the picture's own jumps between neighbouring columns and rows.
TEST(TilingTextures, WrapAroundWithoutASeam) {
    for (const char* file : {"tex_terrain.jpg", "tex_tunnel.jpg", "tex_tunnel_glanz.jpg", "tex_arena.jpg",
                             "tex_arena_coin.jpg", "tex_tornado.jpg", "tex_greets_podest.jpg", "tex_greets_stange.jpg",
                             "tex_tor.jpg"}) {
        DecodedPicture p(dataPath(file));
        ASSERT_TRUE(p.ok) << file;
        int n = p.image.width;
        auto meanJump = [&](int x0, int y0, int x1, int y1, bool columns) {
            double sum = 0.0;
            for (int k = 0; k < n; ++k) {
                for (int c = 0; c < 3; ++c) {
                    sum += columns ? std::abs(p.at(x0, k, c) - p.at(x1, k, c)) : std::abs(p.at(k, y0, c) - p.at(k, y1, c));
                }
            }
            return sum / (3.0 * n);
        };
        double typicalColumns = 0.0, typicalRows = 0.0;
        for (int k = 0; k + 1 < n; ++k) {
            typicalColumns = std::max(typicalColumns, meanJump(k, 0, k + 1, 0, true));
            typicalRows = std::max(typicalRows, meanJump(0, k, 0, k + 1, false));
        }
        EXPECT_LE(meanJump(n - 1, 0, 0, 0, true), typicalColumns + 1.0) << file;
        EXPECT_LE(meanJump(0, n - 1, 0, 0, false), typicalRows + 1.0) << file;
    }
}

// Sprites the scenes draw without a border of their picture (the intro's
// credit clouds, the tunnel's trails, the blob fog, the arena's fog puffs and
// swirls): every texel of that border, at full size, adds under one level to
// the frame at the strongest alpha the scene gives the sprite. They blend
// additively by source alpha, and the alpha of these pictures is their
// brightness.
TEST(CroppedSprites, TheBorderLeftUndrawnAddsUnderOneLevel) {
    struct Case { const char* file; float inset; float strongestAlpha; };
    const Case cases[] = {
        {"credit_flare.jpg", kCreditFlareInset, kCreditFlareStrongestAlpha},
        {"flare.jpg", kTrailFlareInset, kTrailFlareStrongest},
        {"fog_particle.jpg", kFogSpriteInset, kFogSpriteStrongestAlpha},
        {"arena_fog.jpg", kArenaFogInset, 1.0f},
        {"tex_twirl.jpg", kArenaGlowInset, kArenaGlowAlpha},
        {"tex_twirlflare.jpg", kTornadoGlowInset, kTornadoGlowStrongestAlpha},
    };
    for (const Case& c : cases) {
        Image image;
        ASSERT_TRUE(readJpegRgba(dataPath(c.file).c_str(), image)) << c.file;
        const int w = image.width, h = image.height;
        const int border = static_cast<int>(std::lround(c.inset * static_cast<float>(w)));
        double undrawn = 0.0, drawn = 0.0;
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                const uint8_t* p = image.pixels + (static_cast<size_t>(y) * w + x) * 4;
                const double adds = std::max({p[0], p[1], p[2]}) * (p[3] / 255.0 * c.strongestAlpha);
                const bool inBorder = x < border || x >= w - border || y < border || y >= h - border;
                double& worst = inBorder ? undrawn : drawn;
                worst = std::max(worst, adds);
            }
        }
        releaseImage(image);
        EXPECT_GT(border, 0) << c.file;
        EXPECT_LT(undrawn, 1.0) << c.file << ": the undrawn border would add a visible level";
        // The part still drawn is what the sprite shows.
        EXPECT_GT(drawn, 10.0 * undrawn) << c.file;
    }
}
