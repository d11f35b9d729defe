// The greets scene rendered as `velmorrow --shot` renders it (a fresh process
// per frame replays the state earlier frames left): a full picture between
// the black bars in every stretch, the same picture for the same time; and,
// in-process, a greeting sign that reads the right way round from behind.
#include "offline/offscreen.h"
#include "app/timeline.h"
#include "core/show_time.h"
#include "scenes/greet_markers.h"
#include "scenes/greet_markers_math.h"
#include "support/gl_context.h"
#include "support/program_shots.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

constexpr int kWidth = 640;
constexpr int kHeight = 480;

int level(const std::vector<uint8_t>& rgb, int x, int y) {
    const size_t i = (static_cast<size_t>(y) * kWidth + x) * 3;
    return rgb[i] + rgb[i + 1] + rgb[i + 2];
}

// What a viewer would call an empty or broken frame: bars not black, little lit, flat.
struct FrameStats {
    bool barsBlack = true;
    double litShare = 0.0;    // pixels between the bars brighter than 24 / 765
    double whiteShare = 0.0;  // pixels between the bars brighter than 700 / 765
    int distinctLevels = 0;
};

FrameStats statsOf(const std::vector<uint8_t>& rgb) {
    FrameStats stats;
    for (int y = 0; y < kHeight; ++y) {
        const bool bar = y < kLetterboxBar || y >= kHeight - kLetterboxBar;
        for (int x = 0; x < kWidth && bar; ++x) {
            stats.barsBlack = stats.barsBlack && level(rgb, x, y) == 0;
        }
    }
    std::vector<bool> seen(766, false);
    int lit = 0, white = 0, all = 0;
    for (int y = kLetterboxBar; y < kHeight - kLetterboxBar; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            const int l = level(rgb, x, y);
            lit += l > 24 ? 1 : 0;
            white += l > 700 ? 1 : 0;
            stats.distinctLevels += seen[l] ? 0 : 1;
            seen[l] = true;
            ++all;
        }
    }
    stats.litShare = static_cast<double>(lit) / all;
    stats.whiteShare = static_cast<double>(white) / all;
    return stats;
}

TEST(GreetsRender, EveryStretchFillsTheViewWithoutWashingOut) {
    struct Case { float s; const char* what; };
    const Case cases[] = {
        {5.0f, "ring sculpture 1 over the stage"},
        {22.0f, "greetings 1 and 2"},
        {35.0f, "greeting 3"},
        {43.0f, "ring sculpture 2"},
        {58.0f, "greeting 6"},
        {72.5f, "ring sculpture 3"},
        {84.0f, "greeting 9"},
        {93.0f, "greetings 7 and 8"},
        {98.0f, "the torus finale"},
    };
    std::vector<float> times;
    for (const Case& c : cases) {
        times.push_back(258.0f + c.s);
    }
    const std::vector<std::vector<uint8_t>> shots = testshots::shotsAt(times, kWidth, kHeight);
    for (size_t i = 0; i < shots.size(); ++i) {
        const Case& c = cases[i];
        const std::vector<uint8_t>& rgb = shots[i];
        ASSERT_FALSE(rgb.empty()) << c.what << ": no picture (is data/ generated?)";
        const FrameStats stats = statsOf(rgb);
        EXPECT_TRUE(stats.barsBlack) << c.what;
        EXPECT_GT(stats.litShare, 0.5) << c.what;
        EXPECT_LT(stats.whiteShare, 0.25) << c.what;
        EXPECT_GT(stats.distinctLevels, 100) << c.what;
    }
}

TEST(GreetsRender, TheSameTimeGivesTheSamePicture) {
    const std::vector<float> times = {264.5f, 264.5f, 300.9f, 300.9f, 351.3f, 351.3f};
    const std::vector<std::vector<uint8_t>> shots = testshots::shotsAt(times, kWidth, kHeight);
    for (size_t i = 0; i < shots.size(); i += 2) {
        ASSERT_FALSE(shots[i].empty()) << "t = " << times[i];
        EXPECT_TRUE(shots[i] == shots[i + 1]) << "t = " << times[i];
    }
}

// A sign with a white left half and a black right half, drawn facing the
// camera and then turned away: both times the white half is on the left.
TEST(GreetSignInProcess, ReadsTheRightWayRoundFromBothSides) {
    ASSERT_TRUE(testgl::ensureContext());
    const unsigned char texels[12] = {255, 255, 255, 0, 0, 0, 255, 255, 255, 0, 0, 0};
    const GLuint texture = testgl::makeNearestTexture2x2(texels);
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_FOG);
    glDisable(GL_TEXTURE_GEN_S);
    glDisable(GL_TEXTURE_GEN_T);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glFrontFace(GL_CCW);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(-2.0, 2.0, -2.0, 2.0, -10.0, 10.0);
    glMatrixMode(GL_MODELVIEW);
    sceneTime = 0.0f;  // no bob

    struct Case { float turnDegrees; const char* what; };
    const Case cases[] = {{0.0f, "seen from the front"}, {180.0f, "seen from behind"}};
    for (const Case& c : cases) {
        glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        glLoadIdentity();
        glRotatef(c.turnDegrees, 0.0f, 1.0f, 0.0f);
        drawGreetSign(static_cast<TextureId>(texture), 0.0f, 0.0f, 0.0f, 1.0f, 1.0f);
        const testgl::Frame frame(kWidth, kHeight);
        const testgl::Rgb left = frame.at(kWidth / 2 - kWidth / 16, kHeight / 2);
        const testgl::Rgb right = frame.at(kWidth / 2 + kWidth / 16, kHeight / 2);
        EXPECT_GT(left.r, 200) << c.what;
        EXPECT_LT(right.r, 50) << c.what;
        // Outside the sign nothing is drawn.
        EXPECT_EQ(frame.at(kWidth / 8, kHeight / 2).r, 0) << c.what;
    }
    glLoadIdentity();
    glDisable(GL_LIGHTING);
    glDeleteTextures(1, &texture);
}

using testgl::ensureShowLoaded;

// Sum of r + g + b over the whole back buffer.
double frameBrightness() {
    const testgl::Frame frame(kWidth, kHeight);
    double sum = 0.0;
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            const testgl::Rgb c = frame.at(x, y);
            sum += c.r + c.g + c.b;
        }
    }
    return sum;
}

// The sparkles face the eye and glow under the scene's light, which shines
// along the view: lit, they are about as bright as unlit, whatever normal the
// previous drawing left current.
TEST(GreetSparklesInProcess, GlowUnderTheViewAlignedLight) {
    ASSERT_TRUE(ensureShowLoaded()) << "the show did not load (is data/ generated?)";
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_FOG);
    glDisable(GL_CULL_FACE);
    glEnable(GL_TEXTURE_2D);
    glEnable(GL_COLOR_MATERIAL);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glFrustum(-0.5, 0.5, -0.375, 0.375, 1.0, 100.0);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    const GLfloat alongView[4] = {0.0f, 0.0f, 1.0f, 0.0f};
    glLightfv(GL_LIGHT0, GL_POSITION, alongView);
    glEnable(GL_LIGHT0);

    double brightness[2] = {0.0, 0.0};
    for (int lit = 0; lit < 2; ++lit) {
        glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        if (lit) {
            glEnable(GL_LIGHTING);
        } else {
            glDisable(GL_LIGHTING);
        }
        glNormal3f(0.0f, 1.0f, 0.0f);  // across the light, as the sky leaves it
        drawSparkles(0.0f, -6.0f, -14.0f, 1.0f, 1.0f);
        brightness[lit] = frameBrightness();
    }
    glDisable(GL_LIGHTING);
    EXPECT_GT(brightness[0], 1000.0) << "the unlit sparkles drew nothing";
    EXPECT_GT(brightness[1], 0.9 * brightness[0]);
}

// The finale's first frame sets its lasting state but takes the front-face
// winding and the texture matrix as the greets leave them: every greets
// frame, signs drawn or not, must leave counter-clockwise front faces (the
// finale culls its landscape by them) and an identity texture matrix (its
// textures would be mirrored or shifted), with the model-view matrix current
// and depth writes on.
TEST(GreetsInProcess, EveryFrameLeavesTheFinaleItsWindingAndTextureMatrix) {
    ASSERT_TRUE(testgl::loadFreshShow()) << "the show did not load (is data/ generated?)";
    struct Case { float t; const char* what; };
    const Case cases[] = {
        {258.0f + 22.0f, "greetings 1 and 2"},
        {258.0f + 64.5f, "greetings 4, 5 and 6"},
        {258.0f + 93.0f, "greetings 7 and 8 round the torus"},
        {358.5f - 1.0f / 60.0f, "the last frame, no greeting"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_FALSE(greetingsShownAt(c.t - 258.0f).empty() && c.t < 358.0f) << "no sign drawn at " << c.t;
        replayStateBefore(c.t, 60.0f);
        renderFrameAt(c.t);
        GLint frontFace = 0;
        glGetIntegerv(GL_FRONT_FACE, &frontFace);
        EXPECT_EQ(frontFace, GL_CCW) << "front faces";
        float texture[16];
        glGetFloatv(GL_TEXTURE_MATRIX, texture);
        for (int i = 0; i < 16; ++i) {
            EXPECT_EQ(texture[i], (i % 5 == 0) ? 1.0f : 0.0f) << "texture matrix element " << i;
        }
        GLint mode = 0;
        glGetIntegerv(GL_MATRIX_MODE, &mode);
        EXPECT_EQ(mode, GL_MODELVIEW) << "matrix mode";
        GLboolean depthWrites = GL_FALSE;
        glGetBooleanv(GL_DEPTH_WRITEMASK, &depthWrites);
        EXPECT_EQ(depthWrites, GL_TRUE) << "depth writes";
    }
}

}  // namespace
