// Scenes 1 to 3 rendered through the offscreen show at a few times: a picture
// inside the letterbox, black bars, and the same picture for the same time.
#include "app/offscreen.h"
#include "app/timeline.h"
#include "support/gl_context.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

constexpr int kWidth = 640;
constexpr int kHeight = 480;

// The show loaded once for the whole program (loading builds every scene).
class SceneRender : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        if (!loaded) {
            ASSERT_TRUE(testgl::ensureContext(kWidth, kHeight));
            loaded = loadOffscreenShow();
        }
    }
    void SetUp() override { ASSERT_TRUE(loaded) << "the show did not load (is data/ generated?)"; }

    // The frame at t as a live run shows it.
    static testgl::Frame frameAt(float t) {
        replayStateBefore(t, 60.0f);
        renderFrameAt(t);
        return testgl::Frame(kWidth, kHeight);
    }

    static bool loaded;
};
bool SceneRender::loaded = false;

// Share of the pixels between the bars that are not black.
double litShare(const testgl::Frame& frame) {
    int lit = 0, all = 0;
    for (int y = kLetterboxBar; y < kHeight - kLetterboxBar; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            const testgl::Rgb p = frame.at(x, y);
            lit += (p.r + p.g + p.b) > 24 ? 1 : 0;
            ++all;
        }
    }
    return static_cast<double>(lit) / all;
}

// Number of distinct grey levels between the bars: a flat fill has one.
int distinctLevels(const testgl::Frame& frame) {
    std::vector<bool> seen(256 * 3, false);
    int count = 0;
    for (int y = kLetterboxBar; y < kHeight - kLetterboxBar; y += 2) {
        for (int x = 0; x < kWidth; x += 2) {
            const testgl::Rgb p = frame.at(x, y);
            const int level = p.r + p.g + p.b;
            if (!seen[level]) {
                seen[level] = true;
                ++count;
            }
        }
    }
    return count;
}

TEST_F(SceneRender, EachSceneFillsTheViewBetweenBlackBars) {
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
    };
    const testgl::Rgb black{0, 0, 0};
    for (const Case& c : cases) {
        const testgl::Frame frame = frameAt(c.t);
        EXPECT_TRUE(frame.rowsAre(0, kLetterboxBar, black)) << c.what;
        EXPECT_TRUE(frame.rowsAre(kHeight - kLetterboxBar, kHeight, black)) << c.what;
        EXPECT_GT(litShare(frame), 0.2) << c.what;
        EXPECT_GT(distinctLevels(frame), 20) << c.what;
    }
}

TEST_F(SceneRender, TheSameTimeGivesTheSamePicture) {
    const float times[] = {24.0f, 79.3f, 111.0f};
    for (float t : times) {
        const testgl::Frame first = frameAt(t);
        frameAt(t + 7.0f);  // something else in between
        const testgl::Frame second = frameAt(t);
        bool same = true;
        for (int y = 0; y < kHeight && same; ++y) {
            for (int x = 0; x < kWidth && same; ++x) {
                same = first.at(x, y) == second.at(x, y);
            }
        }
        EXPECT_TRUE(same) << "t = " << t;
    }
}

TEST_F(SceneRender, IntroArmsShowInTheFrameAfterAFadeOverlay) {
    // At 3.98 s the frame before still had the black fade-in (alpha 0.005 by
    // now); at 4.02 s it did not. The pictures are 0.04 s apart, so they must
    // be about equally bright: a fade that left its colour in the material
    // would make the chrome arms vanish from the first of them.
    const double afterFade = frameAt(3.98f).meanLevel(kLetterboxBar, kHeight - kLetterboxBar);
    const double withoutFade = frameAt(4.02f).meanLevel(kLetterboxBar, kHeight - kLetterboxBar);
    EXPECT_NEAR(afterFade, withoutFade, 0.1 * withoutFade);
}

TEST_F(SceneRender, TheTunnelLeavesTheTextureMatrixAtIdentity) {
    frameAt(104.0f);
    float m[16];
    glGetFloatv(GL_TEXTURE_MATRIX, m);
    for (int i = 0; i < 16; ++i) {
        EXPECT_EQ(m[i], (i % 5 == 0) ? 1.0f : 0.0f) << i;
    }
}

}  // namespace
