// Scenes 1 to 4 rendered as `velmorrow --shot` renders them (a fresh process
// per frame, so the state every earlier frame left is replayed faithfully):
// a picture inside the letterbox, black bars, the same picture for the same
// time, and the chrome arms right after a fade. In-process checks look at the
// matrices and the GL state a frame leaves behind.
#include "app/offscreen.h"
#include "app/timeline.h"
#include "render/skybox.h"
#include "scenes/shared_resources.h"
#include "support/gl_context.h"
#include "support/test_files.h"

#include <GL/gl.h>
#include <gtest/gtest.h>
#include <png.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

constexpr int kWidth = 640;
constexpr int kHeight = 480;

// One RGB picture, rows top to bottom.
struct Shot {
    bool ok = false;
    std::vector<uint8_t> rgb;

    int level(int x, int y) const {
        const size_t i = (static_cast<size_t>(y) * kWidth + x) * 3;
        return rgb[i] + rgb[i + 1] + rgb[i + 2];
    }
    // True when every byte of rows [top, bottom) is 0.
    bool blackRows(int top, int bottom) const {
        for (size_t i = static_cast<size_t>(top) * kWidth * 3; i < static_cast<size_t>(bottom) * kWidth * 3; ++i) {
            if (rgb[i] != 0) {
                return false;
            }
        }
        return true;
    }
    // Mean of r + g + b between the bars.
    double meanLevel() const {
        double sum = 0.0;
        for (int y = kLetterboxBar; y < kHeight - kLetterboxBar; ++y) {
            for (int x = 0; x < kWidth; ++x) {
                sum += level(x, y);
            }
        }
        return sum / (kWidth * (kHeight - 2 * kLetterboxBar));
    }
};

// Reads an 8-bit RGB PNG of the expected size.
Shot readPng(const std::string& path) {
    Shot shot;
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) {
        return shot;
    }
    image.format = PNG_FORMAT_RGB;
    if (image.width != kWidth || image.height != kHeight) {
        png_image_free(&image);
        return shot;
    }
    shot.rgb.resize(PNG_IMAGE_SIZE(image));
    shot.ok = png_image_finish_read(&image, nullptr, shot.rgb.data(), 0, nullptr) != 0;
    return shot;
}

// The frame at show time t, rendered by the program.
Shot shotAt(float t) {
    const std::string file = testfiles::scratchPath("scene_shot.png");
    std::remove(file.c_str());
    const std::string command = std::string("\"") + VELMORROW_BINARY + "\" --shot " + std::to_string(t) + " " +
                                file + " --size " + std::to_string(kWidth) + "x" + std::to_string(kHeight);
    if (std::system(command.c_str()) != 0) {
        return Shot{};
    }
    return readPng(file);
}

// Share of the pixels between the bars that are not black.
double litShare(const Shot& shot) {
    int lit = 0, all = 0;
    for (int y = kLetterboxBar; y < kHeight - kLetterboxBar; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            lit += shot.level(x, y) > 24 ? 1 : 0;
            ++all;
        }
    }
    return static_cast<double>(lit) / all;
}

// Number of distinct brightness levels between the bars: a flat fill has one.
int distinctLevels(const Shot& shot) {
    std::vector<bool> seen(256 * 3, false);
    int count = 0;
    for (int y = kLetterboxBar; y < kHeight - kLetterboxBar; y += 2) {
        for (int x = 0; x < kWidth; x += 2) {
            const int level = shot.level(x, y);
            count += seen[level] ? 0 : 1;
            seen[level] = true;
        }
    }
    return count;
}

TEST(SceneRender, EachSceneFillsTheViewBetweenBlackBars) {
    struct Case { float t; const char* what; };
    const Case cases[] = {
        {6.0f, "intro: sky, arms, bubbles"},
        {22.5f, "intro: first credit"},
        {41.5f, "intro: a camera cut"},
        {45.0f, "terrain: start of the flight"},
        {60.0f, "terrain: title"},
        {85.0f, "terrain: torus"},
        {100.0f, "tunnel: chase"},
        {110.0f, "tunnel: passing object"},
        {125.0f, "tunnel: late chase"},
        {136.0f, "blobs: the resting star"},
        {145.0f, "blobs: orbiting balls"},
        {155.0f, "blobs: balls drawn through"},
    };
    for (const Case& c : cases) {
        const Shot shot = shotAt(c.t);
        ASSERT_TRUE(shot.ok) << c.what << ": no picture (is data/ generated?)";
        EXPECT_TRUE(shot.blackRows(0, kLetterboxBar)) << c.what;
        EXPECT_TRUE(shot.blackRows(kHeight - kLetterboxBar, kHeight)) << c.what;
        EXPECT_GT(litShare(shot), 0.2) << c.what;
        EXPECT_GT(distinctLevels(shot), 20) << c.what;
    }
}

TEST(SceneRender, TheSameTimeGivesTheSamePicture) {
    const float times[] = {24.0f, 79.3f, 111.0f, 147.3f};
    for (float t : times) {
        const Shot first = shotAt(t);
        const Shot second = shotAt(t);
        ASSERT_TRUE(first.ok && second.ok) << "t = " << t;
        EXPECT_TRUE(first.rgb == second.rgb) << "t = " << t;
    }
}

TEST(SceneRender, IntroArmsShowInTheFrameAfterAFadeOverlay) {
    // At 3.98 s the frame before still had the black fade-in (alpha 0.005 by
    // now); at 4.02 s it did not. The pictures are 0.04 s apart, so they must
    // be about equally bright: a fade that left its colour in the material
    // would make the chrome arms vanish from the first of them.
    const Shot afterFade = shotAt(3.98f);
    const Shot withoutFade = shotAt(4.02f);
    ASSERT_TRUE(afterFade.ok && withoutFade.ok);
    EXPECT_NEAR(afterFade.meanLevel(), withoutFade.meanLevel(), 0.1 * withoutFade.meanLevel());
}

// The show loaded once into this test program's context.
bool ensureShowLoaded() {
    static const bool loaded = testgl::ensureContext(kWidth, kHeight) && loadOffscreenShow();
    return loaded;
}

TEST(SceneRenderInProcess, TheTunnelLeavesTheTextureMatrixAtIdentity) {
    ASSERT_TRUE(ensureShowLoaded()) << "the show did not load (is data/ generated?)";
    replayStateBefore(104.0f, 60.0f);
    renderFrameAt(104.0f);
    float m[16];
    glGetFloatv(GL_TEXTURE_MATRIX, m);
    for (int i = 0; i < 16; ++i) {
        EXPECT_EQ(m[i], (i % 5 == 0) ? 1.0f : 0.0f) << i;
    }
}

// gluLookAt's matrix (column-major), worked out in double precision.
void lookAtMatrix(const double eye[3], const double centre[3], const double up[3], double m[16]) {
    double f[3] = {centre[0] - eye[0], centre[1] - eye[1], centre[2] - eye[2]};
    const double fl = std::sqrt(f[0] * f[0] + f[1] * f[1] + f[2] * f[2]);
    for (double& c : f) c /= fl;
    double s[3] = {f[1] * up[2] - f[2] * up[1], f[2] * up[0] - f[0] * up[2], f[0] * up[1] - f[1] * up[0]};
    const double sl = std::sqrt(s[0] * s[0] + s[1] * s[1] + s[2] * s[2]);
    for (double& c : s) c /= sl;
    const double u[3] = {s[1] * f[2] - s[2] * f[1], s[2] * f[0] - s[0] * f[2], s[0] * f[1] - s[1] * f[0]};
    for (int i = 0; i < 3; ++i) {
        m[4 * i] = s[i];
        m[4 * i + 1] = u[i];
        m[4 * i + 2] = -f[i];
        m[4 * i + 3] = 0.0;
    }
    m[12] = -(s[0] * eye[0] + s[1] * eye[1] + s[2] * eye[2]);
    m[13] = -(u[0] * eye[0] + u[1] * eye[1] + u[2] * eye[2]);
    m[14] = f[0] * eye[0] + f[1] * eye[1] + f[2] * eye[2];
    m[15] = 1.0;
}

// One test, so that the scene's first frame (which switches fog off for good)
// runs after the earlier scenes' frames in this process, as in the show.
TEST(SceneRenderInProcess, TheBlobSceneStartsAtEyeKeyOneAndLeavesTheArenaItsState) {
    ASSERT_TRUE(ensureShowLoaded()) << "the show did not load (is data/ generated?)";
    replayStateBefore(129.0f, 60.0f);
    renderFrameAt(129.0f);
    // The frame ends with the camera alone on the model-view stack.
    float actual[16];
    glGetFloatv(GL_MODELVIEW_MATRIX, actual);
    const double eye[3] = {30, 50, 0};
    const double centre[3] = {0, 0, 0};
    const double up[3] = {std::sin(0.2 * 129.0), 1, 0};
    double expected[16];
    lookAtMatrix(eye, centre, up, expected);
    for (int i = 0; i < 16; ++i) {
        EXPECT_NEAR(actual[i], expected[i], 1e-3) << "camera at u = 0, element " << i;
    }

    // A later frame with no fade overlay: what every frame of the scene leaves.
    renderFrameAt(145.0f - 1.0f / 60.0f);
    renderFrameAt(145.0f);
    struct Case { GLenum cap; bool enabled; const char* name; };
    const Case cases[] = {
        {GL_LIGHTING, false, "lighting"},
        {GL_CULL_FACE, false, "culling"},
        {GL_BLEND, false, "blending"},
        {GL_DEPTH_TEST, true, "depth test"},
        {GL_FOG, false, "fog"},
        {GL_LIGHT0, true, "light 0"},
        {GL_NORMALIZE, true, "normalisation"},
        {GL_TEXTURE_2D, true, "texturing"},
        {GL_TEXTURE_GEN_S, false, "texture generation S"},
        {GL_TEXTURE_GEN_T, false, "texture generation T"},
        {GL_COLOR_MATERIAL, false, "colour material"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(glIsEnabled(c.cap) == GL_TRUE, c.enabled) << c.name;
    }
    GLboolean depthWrites = GL_FALSE;
    glGetBooleanv(GL_DEPTH_WRITEMASK, &depthWrites);
    EXPECT_EQ(depthWrites, GL_TRUE) << "depth writes";
    GLint mode = 0;
    glGetTexGeniv(GL_S, GL_TEXTURE_GEN_MODE, &mode);
    EXPECT_EQ(mode, GL_SPHERE_MAP) << "S generation mode";
    glGetTexGeniv(GL_T, GL_TEXTURE_GEN_MODE, &mode);
    EXPECT_EQ(mode, GL_SPHERE_MAP) << "T generation mode";
    GLint frontFace = 0;
    glGetIntegerv(GL_FRONT_FACE, &frontFace);
    EXPECT_EQ(frontFace, GL_CCW) << "front faces";
    ASSERT_NE(introSkybox, nullptr);
    EXPECT_EQ(introSkybox->halfSize, 180.0f) << "the intro sky stays shrunk";
}

}  // namespace
