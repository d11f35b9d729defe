// Scenes 1 to 6 rendered as `velmorrow --shot` renders them (a fresh process
// per frame, so the state every earlier frame left is replayed faithfully):
// a picture inside the letterbox, black bars, the same picture for the same
// time, the chrome arms right after a fade and the tornado's column. In-process
// checks look at the matrices and the GL state a frame leaves behind. (The
// greets and the finale have suites of their own.)
#include "offline/offscreen.h"
#include "app/timeline.h"
#include "render/skybox.h"
#include "scenes/arena.h"
#include "scenes/shared_resources.h"
#include "scenes/tornado.h"
#include "support/gl_context.h"
#include "support/program_runs.h"
#include "support/program_shots.h"
#include "support/test_files.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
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

// The frames at show times `times`, rendered by the program.
std::vector<Shot> shotsAt(const std::vector<float>& times) {
    std::vector<Shot> shots;
    for (std::vector<uint8_t>& rgb : testshots::shotsAt(times, kWidth, kHeight)) {
        shots.push_back(Shot{!rgb.empty(), std::move(rgb)});
    }
    return shots;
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
        {169.5f, "arena shot 1: circling high, beam"},
        {181.5f, "arena shot 2: following the sculpture"},
        {191.5f, "arena shot 3: down into the pit, fog"},
        {198.5f, "arena shot 4: the lift rising, fog and beam"},
        {209.5f, "arena shot 5: riding with the sculpture"},
        {221.5f, "arena shot 6: climbing over the arena"},
        {231.0f, "tornado: the column from afar"},
        {242.0f, "tornado: rings and flares round the column"},
        {254.0f, "tornado: close to the column"},
    };
    std::vector<float> times;
    for (const Case& c : cases) {
        times.push_back(c.t);
    }
    const std::vector<Shot> shots = shotsAt(times);
    for (size_t i = 0; i < shots.size(); ++i) {
        const Case& c = cases[i];
        const Shot& shot = shots[i];
        ASSERT_TRUE(shot.ok) << c.what << ": no picture (is data/ generated?)";
        EXPECT_TRUE(shot.blackRows(0, kLetterboxBar)) << c.what;
        EXPECT_TRUE(shot.blackRows(kHeight - kLetterboxBar, kHeight)) << c.what;
        EXPECT_GT(litShare(shot), 0.2) << c.what;
        EXPECT_GT(distinctLevels(shot), 20) << c.what;
    }
}

TEST(SceneRender, TheSameTimeGivesTheSamePicture) {
    const float times[] = {24.0f, 79.3f, 111.0f, 147.3f, 196.0f, 247.3f};
    std::vector<float> twice;
    for (float t : times) {
        twice.insert(twice.end(), {t, t});
    }
    const std::vector<Shot> shots = shotsAt(twice);
    for (size_t i = 0; i < shots.size(); i += 2) {
        const Shot& first = shots[i];
        const Shot& second = shots[i + 1];
        ASSERT_TRUE(first.ok && second.ok) << "t = " << twice[i];
        EXPECT_TRUE(first.rgb == second.rgb) << "t = " << twice[i];
    }
}

TEST(SceneRender, IntroArmsShowInTheFrameAfterAFadeOverlay) {
    // At 3.98 s the frame before still had the black fade-in (alpha 0.005 by
    // now); at 4.02 s it did not. The pictures are 0.04 s apart, so they must
    // be about equally bright: a fade that left its colour in the material
    // would make the chrome arms vanish from the first of them.
    const std::vector<Shot> shots = shotsAt({3.98f, 4.02f});
    const Shot& afterFade = shots[0];
    const Shot& withoutFade = shots[1];
    ASSERT_TRUE(afterFade.ok && withoutFade.ok);
    EXPECT_NEAR(afterFade.meanLevel(), withoutFade.meanLevel(), 0.1 * withoutFade.meanLevel());
}

TEST(SceneRender, ArenaCutsFlashFullWhite) {
    // Local cuts 12, 27, 32, 43, 54: the flash peaks on the cut's own frame
    // (additive white at alpha 1) and is gone 0.3 s later.
    const float cuts[] = {173.5f, 188.5f, 193.5f, 204.5f, 215.5f};
    std::vector<float> times;
    for (float t : cuts) {
        times.insert(times.end(), {t, t + 0.3f});
    }
    const std::vector<Shot> shots = shotsAt(times);
    for (size_t i = 0; i < shots.size(); i += 2) {
        const float t = times[i];
        const Shot& atCut = shots[i];
        ASSERT_TRUE(atCut.ok) << "t = " << t;
        int white = 0, all = 0;
        for (int y = kLetterboxBar; y < kHeight - kLetterboxBar; ++y) {
            for (int x = 0; x < kWidth; ++x) {
                white += atCut.level(x, y) == 3 * 255 ? 1 : 0;
                ++all;
            }
        }
        EXPECT_EQ(white, all) << "t = " << t;
        EXPECT_TRUE(atCut.blackRows(0, kLetterboxBar)) << "t = " << t;
        const Shot& after = shots[i + 1];
        ASSERT_TRUE(after.ok) << "t = " << times[i + 1];
        EXPECT_LT(after.meanLevel(), 0.8 * 3 * 255) << "t = " << times[i + 1];
    }
}

// The tornado's column against the same view with the column's picture made
// black: a show directory whose data/ links every generated file but
// tex_tornado.jpg, which is black there. Only the column's strips use that
// picture, so where they are drawn the frames differ, and the column stands
// in the middle third of the frame; a column never drawn leaves the two
// frames alike.
TEST(SceneRender, TheTornadoColumnStandsInTheMiddleOfTheFrame) {
    const testfiles::ScratchDir scratch("velmorrow-tornado");
    ASSERT_FALSE(scratch.path().empty());
    const std::filesystem::path dark = scratch.path() / "dark";
    ASSERT_TRUE(testfiles::makeShowWithBlackPicture(dark, VELMORROW_SHOW_DIR, "tex_tornado.jpg", 256));
    const float times[] = {231.0f, 242.0f, 254.0f};
    std::vector<programruns::Run> runs;
    for (float t : times) {
        for (const std::filesystem::path& dir : {std::filesystem::path(VELMORROW_SHOW_DIR), dark}) {
            const std::string file = (scratch.path() / (std::to_string(runs.size()) + ".png")).string();
            runs.push_back({dir, "'" VELMORROW_BINARY "' --shot " + std::to_string(t) + " '" + file + "'"});
        }
    }
    const std::vector<programruns::RunResult> results = programruns::runAll(runs, programruns::workerCount(), 600);
    for (size_t i = 0; i < runs.size(); i += 2) {
        const float t = times[i / 2];
        ASSERT_TRUE(results[i].exitCode == 0 && results[i + 1].exitCode == 0)
            << "t = " << t << ": " << programruns::describe(results[i]) << "; "
            << programruns::describe(results[i + 1]);
        Shot shots[2];
        for (int k = 0; k < 2; ++k) {
            int width = 0, height = 0;
            shots[k].rgb = testfiles::readRgbPng((scratch.path() / (std::to_string(i + k) + ".png")).string(), width,
                                                 height, kWidth, kHeight);
            ASSERT_FALSE(shots[k].rgb.empty()) << "t = " << t;
        }
        // Share of the pixels that differ by more than 24 in r + g + b, in the
        // middle third of the width and in each outer third, between the bars.
        int changed[3] = {0, 0, 0};
        for (int y = kLetterboxBar; y < kHeight - kLetterboxBar; ++y) {
            for (int x = 0; x < kWidth; ++x) {
                changed[x * 3 / kWidth] += std::abs(shots[0].level(x, y) - shots[1].level(x, y)) > 24 ? 1 : 0;
            }
        }
        const double third = (kWidth / 3.0) * (kHeight - 2 * kLetterboxBar);
        EXPECT_GT(changed[1] / third, 0.1) << "t = " << t << ": the column's share of the middle third";
        EXPECT_GT(changed[1], 2 * std::max(changed[0], changed[2])) << "t = " << t << ": the column is off centre";
    }
}

// Each in-process test starts from a fresh start-up, as in a process of its
// own: what they check depends on the frames drawn before theirs.
using testgl::loadFreshShow;

TEST(SceneRenderInProcess, TheTunnelLeavesTheTextureMatrixAtIdentity) {
    ASSERT_TRUE(loadFreshShow()) << "the show did not load (is data/ generated?)";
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
    ASSERT_TRUE(loadFreshShow()) << "the show did not load (is data/ generated?)";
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

TEST(SceneRenderInProcess, ArenaBeamLeavesAdditiveBlendingForTheNextFrame) {
    // The sky and the lift under-layer set no blending: after a frame with
    // the search light they draw additively, after one without they do not.
    ASSERT_TRUE(loadFreshShow()) << "the show did not load (is data/ generated?)";
    struct Case {
        const char* name;
        float t;
        bool blending;
    };
    const Case cases[] = {
        {"shot 1 draws the beam", 169.5f, true},
        {"shot 3 has none", 191.5f, false},
        {"shot 4 draws the beam", 198.5f, true},
        {"shot 5 has none", 209.5f, false},
    };
    for (const Case& c : cases) {
        replayStateBefore(c.t, 60.0f);
        renderFrameAt(c.t);
        EXPECT_EQ(glIsEnabled(GL_BLEND) == GL_TRUE, c.blending) << c.name;
        if (c.blending) {
            GLint source = 0, destination = 0;
            glGetIntegerv(GL_BLEND_SRC, &source);
            glGetIntegerv(GL_BLEND_DST, &destination);
            EXPECT_EQ(source, GL_SRC_ALPHA) << c.name;
            EXPECT_EQ(destination, GL_ONE) << c.name;
        }
    }
}

// The tornado's first frame looks from (150, 0, 0) at (5, 5, 0); every frame
// leaves the letterbox scissor box and the state the greets scene inherits.
TEST(SceneRenderInProcess, TheTornadoStartsAtItsCameraAndLeavesTheLetterboxScissor) {
    ASSERT_TRUE(loadFreshShow()) << "the show did not load (is data/ generated?)";
    replayStateBefore(228.5f, 60.0f);
    renderFrameAt(228.5f);
    float actual[16];
    glGetFloatv(GL_MODELVIEW_MATRIX, actual);
    const double eye[3] = {150, 0, 0};
    const double centre[3] = {5, 5, 0};
    const double up[3] = {0, 1, 0};
    double expected[16];
    lookAtMatrix(eye, centre, up, expected);
    for (int i = 0; i < 16; ++i) {
        EXPECT_NEAR(actual[i], expected[i], 1e-3) << "camera at s = 0, element " << i;
    }

    // A later frame with no fade overlay.
    renderFrameAt(240.0f - 1.0f / 60.0f);
    renderFrameAt(240.0f);
    GLint box[4] = {};
    glGetIntegerv(GL_SCISSOR_BOX, box);
    EXPECT_EQ(box[0], 0);
    EXPECT_EQ(box[1], kLetterboxBar);
    EXPECT_EQ(box[2], kWidth);
    EXPECT_EQ(box[3], kHeight - 2 * kLetterboxBar);
    struct Case { GLenum cap; bool enabled; const char* name; };
    const Case cases[] = {
        {GL_LIGHTING, false, "lighting"},
        {GL_BLEND, false, "blending"},
        {GL_FOG, true, "fog"},
        {GL_DEPTH_TEST, true, "depth test"},
        {GL_TEXTURE_GEN_S, false, "texture generation S"},
        {GL_TEXTURE_GEN_T, false, "texture generation T"},
        {GL_CULL_FACE, true, "culling"},
        {GL_COLOR_MATERIAL, true, "colour material"},
        {GL_NORMALIZE, true, "normalisation"},
        {GL_SCISSOR_TEST, true, "scissor test"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(glIsEnabled(c.cap) == GL_TRUE, c.enabled) << c.name;
    }
    GLboolean depthWrites = GL_FALSE;
    glGetBooleanv(GL_DEPTH_WRITEMASK, &depthWrites);
    EXPECT_EQ(depthWrites, GL_TRUE) << "depth writes";
    GLint frontFace = 0;
    glGetIntegerv(GL_FRONT_FACE, &frontFace);
    EXPECT_EQ(frontFace, GL_CCW) << "front faces";
    float fog[2] = {};
    glGetFloatv(GL_FOG_START, &fog[0]);
    glGetFloatv(GL_FOG_END, &fog[1]);
    EXPECT_EQ(fog[0], 350.0f) << "fog start";
    EXPECT_EQ(fog[1], 600.0f) << "fog end";
    // The projection of a 45-degree lens from 5 to 1000 at 4:3.
    float projection[16];
    glGetFloatv(GL_PROJECTION_MATRIX, projection);
    const double f = 1.0 / std::tan(22.5 * 3.14159265358979 / 180.0);
    EXPECT_NEAR(projection[0], f * 3.0 / 4.0, 1e-4) << "projection x";
    EXPECT_NEAR(projection[5], f, 1e-4) << "projection y";
    EXPECT_NEAR(projection[10], -1005.0 / 995.0, 1e-4) << "projection depth";
    EXPECT_NEAR(projection[14], -10000.0 / 995.0, 1e-3) << "projection depth offset";
    float texture[16];
    glGetFloatv(GL_TEXTURE_MATRIX, texture);
    for (int i = 0; i < 16; ++i) {
        EXPECT_EQ(texture[i], (i % 5 == 0) ? 1.0f : 0.0f) << "texture matrix element " << i;
    }
    ASSERT_NE(introSkybox, nullptr);
    EXPECT_EQ(introSkybox->halfSize, 500.0f) << "the intro sky back at half size 500";
}

}  // namespace

// The tornado's backdrop and glow sample their pictures bilinearly: the
// frames must match, byte for byte, the frames drawn with the pictures'
// trilinear filter, from afar, among the rings and close to the column (the
// backdrop's poles and the glow's edges included). The shared pictures keep
// their trilinear filter for the tunnel and the flares.
TEST(SceneRenderInProcess, TheTornadoBackdropAndGlowMatchTheirMipmappedPictures) {
    const float times[] = {228.5f, 231.0f, 236.3f, 242.0f, 247.7f, 254.0f, 257.9f};
    for (float t : times) {
        std::vector<uint8_t> frames[2];
        for (int mipmapped = 0; mipmapped < 2; ++mipmapped) {
            TornadoShortcuts shortcuts;
            shortcuts.bilinearBackdrop = mipmapped == 0;
            ASSERT_TRUE(testgl::loadShowBefore(t, 60.0f)) << "the show did not load (is data/ generated?)";
            setTornadoShortcuts(shortcuts);
            frames[mipmapped] = testgl::frameDrawnAt(t);
        }
        setTornadoShortcuts(TornadoShortcuts{});
        for (TextureId shared : {tunnelTexture, twirlFlareTexture}) {
            GLint minFilter = 0;
            glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(shared));
            glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &minFilter);
            EXPECT_EQ(minFilter, GL_LINEAR_MIPMAP_LINEAR) << "t = " << t;
        }
        ASSERT_EQ(frames[0].size(), frames[1].size()) << "t = " << t;
        size_t differing = 0;
        for (size_t i = 0; i < frames[0].size(); ++i) {
            differing += frames[0][i] != frames[1][i] ? 1 : 0;
        }
        EXPECT_EQ(differing, 0u) << "t = " << t << ": bytes that differ from the mipmapped frame";
    }
}
