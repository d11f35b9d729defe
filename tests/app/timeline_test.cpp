// The timeline's fades and letterbox, read back from rendered frames.
#include "app/launch_options.h"
#include "offline/offscreen.h"
#include "app/timeline.h"
#include "render/fades.h"
#include "render/view.h"
#include "scenes/scenes.h"
#include "support/gl_context.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <cmath>

namespace {

constexpr int kWidth = 640;
constexpr int kHeight = 480;
const testgl::Rgb kBlack{0, 0, 0};
const testgl::Rgb kWhite{255, 255, 255};

// Rows of the frame inside the letterbox, counted from the top.
constexpr int kBoxTop = kLetterboxBar;
constexpr int kBoxBottom = kHeight - kLetterboxBar;

class FadeTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(testgl::ensureContext());
        glDisable(GL_SCISSOR_TEST);
        resizeView(kWidth, kHeight);
    }

    static void clearTo(float level) {
        glClearColor(level, level, level, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    }
};

TEST_F(FadeTest, OverlayLevelFollowsTheFadeFraction) {
    struct Case {
        const char* name;
        bool white;       // whiteFade over black, else blackFade over white
        bool rising;
        float t;          // duration 2, start 0
        double expected;  // 0..255
    };
    const Case cases[] = {
        {"white rising half way", true, true, 1.0f, 127.5},
        {"white falling a quarter in", true, false, 0.5f, 191.25},
        {"white before its start is invisible", true, true, -1.0f, 0.0},
        {"white past its end is full", true, true, 5.0f, 255.0},
        {"white falling past its end is invisible", true, false, 5.0f, 0.0},
        {"black rising half way", false, true, 1.0f, 127.5},
        {"black falling at its start covers all", false, false, 0.0f, 0.0},
        {"black rising at its end covers all", false, true, 2.0f, 0.0},
        {"black falling past its end is invisible", false, false, 3.0f, 255.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        clearTo(c.white ? 0.0f : 1.0f);
        if (c.white) {
            whiteFade(c.rising, 2.0f, c.t, 0.0f);
        } else {
            blackFade(c.rising, 2.0f, c.t, 0.0f);
        }
        const testgl::Frame frame(kWidth, kHeight);
        for (const auto& point : {std::pair<int, int>{0, 0}, {kWidth / 2, kHeight / 2}, {kWidth - 1, kHeight - 1}}) {
            const testgl::Rgb p = frame.at(point.first, point.second);
            EXPECT_NEAR(p.r, c.expected, 1.0);
            EXPECT_EQ(p.r, p.g);
            EXPECT_EQ(p.g, p.b);
        }
    }
}

TEST_F(FadeTest, FadesRestoreTheStateTheyChange) {
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_TEXTURE_2D);
    glDisable(GL_BLEND);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glTranslatef(1.0f, 2.0f, 3.0f);
    whiteFade(true, 1.0f, 0.5f, 0.0f);
    blackFade(true, 1.0f, 0.5f, 0.0f);
    EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
    EXPECT_TRUE(glIsEnabled(GL_TEXTURE_2D));
    EXPECT_FALSE(glIsEnabled(GL_BLEND));
    GLfloat m[16];
    glGetFloatv(GL_MODELVIEW_MATRIX, m);
    EXPECT_FLOAT_EQ(m[12], 1.0f);
    EXPECT_FLOAT_EQ(m[13], 2.0f);
    EXPECT_FLOAT_EQ(m[14], 3.0f);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_TEXTURE_2D);
    glLoadIdentity();
}

TEST_F(FadeTest, ResizeViewTakesHeightZeroAsOne) {
    resizeView(kWidth, 0);
    GLint viewport[4];
    glGetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_EQ(viewport[2], kWidth);
    EXPECT_EQ(viewport[3], 1);
    GLfloat p[16];
    glGetFloatv(GL_PROJECTION_MATRIX, p);
    const double f = 1.0 / std::tan(22.5 * M_PI / 180.0);
    EXPECT_NEAR(p[5], f, 1e-5);
    EXPECT_NEAR(p[0], f / kWidth, 1e-7);  // aspect width / 1
    GLint mode;
    glGetIntegerv(GL_MATRIX_MODE, &mode);
    EXPECT_EQ(mode, GL_MODELVIEW);
    resizeView(kWidth, kHeight);
}

TEST_F(FadeTest, SetPerspectiveKeepsTheCameraAndUsesTheStoredAspect) {
    // The stored settings, not the viewport, give the aspect.
    glViewport(0, 0, 100, 400);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glTranslatef(4.0f, -5.0f, 6.0f);
    glRotatef(30.0f, 0.0f, 1.0f, 0.0f);
    GLfloat before[16];
    glGetFloatv(GL_MODELVIEW_MATRIX, before);

    setPerspective(60.0f, 1.0f, 50.0f);

    GLfloat after[16];
    glGetFloatv(GL_MODELVIEW_MATRIX, after);
    for (int i = 0; i < 16; ++i) {
        EXPECT_EQ(before[i], after[i]) << "model-view element " << i;
    }
    GLfloat p[16];
    glGetFloatv(GL_PROJECTION_MATRIX, p);
    const double f = 1.0 / std::tan(30.0 * M_PI / 180.0);
    EXPECT_NEAR(p[5], f, 1e-5);
    EXPECT_NEAR(p[0], f / (640.0 / 480.0), 1e-5);
    EXPECT_NEAR(p[10], -(50.0 + 1.0) / (50.0 - 1.0), 1e-5);
    GLint viewport[4];
    glGetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_EQ(viewport[3], 400);
    GLint mode;
    glGetIntegerv(GL_MATRIX_MODE, &mode);
    EXPECT_EQ(mode, GL_MODELVIEW);
    resizeView(kWidth, kHeight);
}

// The whole show loaded once, frames drawn at chosen times.
class TimelineTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        loaded = testgl::loadFreshShow();
    }
    void SetUp() override { ASSERT_TRUE(loaded) << "the show's data did not load"; }

    // Frames per second of the run whose carried state a frame replays.
    static constexpr float kReplayRate = 60.0f;

    static testgl::Frame frameAt(float t) {
        replayStateBefore(t, kReplayRate);
        renderFrameAt(t);
        return testgl::Frame(kWidth, kHeight);
    }
    static bool loaded;
};
bool TimelineTest::loaded = false;

TEST_F(TimelineTest, FirstFrameIsBlack) {
    const testgl::Frame frame = frameAt(0.0f);
    EXPECT_TRUE(frame.rowsAre(0, kHeight, kBlack));
}

TEST_F(TimelineTest, SceneChangesAreFullWhiteInsideBlackBars) {
    for (float t : {43.0f, 161.2f}) {
        SCOPED_TRACE(t);
        const testgl::Frame frame = frameAt(t);
        EXPECT_TRUE(frame.rowsAre(kBoxTop, kBoxBottom, kWhite));
        EXPECT_TRUE(frame.rowsAre(0, kBoxTop, kBlack));
        EXPECT_TRUE(frame.rowsAre(kBoxBottom, kHeight, kBlack));
    }
}

TEST_F(TimelineTest, ClosingSecondIsBlackAndTheShowEndsAt381) {
    EXPECT_TRUE(frameAt(380.5f).rowsAre(0, kHeight, kBlack));
    EXPECT_EQ(renderFrameAt(380.99f), 1);
    EXPECT_EQ(renderFrameAt(381.0f), 0);
    EXPECT_EQ(renderFrameAt(400.0f), 0);
}

TEST_F(TimelineTest, EveryFrameKeepsTheLetterboxBarsBlack) {
    for (float t = 0.5f; t < 381.0f; t += 7.25f) {
        SCOPED_TRACE(t);
        renderFrameAt(t);
        const testgl::Frame frame(kWidth, kHeight);
        EXPECT_TRUE(frame.rowsAre(0, kBoxTop, kBlack));
        EXPECT_TRUE(frame.rowsAre(kBoxBottom, kHeight, kBlack));
    }
}

// A frame is a function of the show time and the GL state the frame before
// it left: drawn again in the same process after other moments of the same
// scene (later and earlier ones) and then the same frame before it, a moment
// gives the same pixels. A draw step that drew random numbers or kept what
// its frames computed would not. (The previous frame is drawn again because
// some scenes rightly carry its state: the arena's beam leaves blending on
// for the next frame's sky.) The finale's moments lie before its camera
// stops and holds.
TEST_F(TimelineTest, SameTimeGivesTheSameFrameInOneProcess) {
    const struct {
        const char* scene;
        float t;
        float others[3];
    } cases[] = {
        {"intro", 20.0f, {25.5f, 31.0f, 12.0f}},
        {"terrain flight", 60.0f, {70.0f, 80.0f, 50.0f}},
        {"tunnel", 110.0f, {115.0f, 120.0f, 105.0f}},
        {"blobs", 145.0f, {150.0f, 155.0f, 135.0f}},
        {"arena", 190.0f, {200.0f, 210.0f, 175.0f}},
        {"tornado", 240.0f, {245.0f, 250.0f, 235.0f}},
        {"greets", 300.0f, {320.0f, 340.0f, 280.0f}},
        {"finale", 362.0f, {363.5f, 364.9f, 360.2f}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.scene);
        const testgl::Frame first = frameAt(c.t);
        for (float other : c.others) {
            renderFrameAt(other);
        }
        renderFrameAt(c.t - 1.0f / kReplayRate);
        renderFrameAt(c.t);
        const testgl::Frame again(kWidth, kHeight);
        int differing = 0;
        for (int y = 0; y < kHeight; ++y) {
            for (int x = 0; x < kWidth; ++x) {
                const testgl::Rgb p = first.at(x, y), q = again.at(x, y);
                differing += (p.r != q.r || p.g != q.g || p.b != q.b) ? 1 : 0;
            }
        }
        EXPECT_EQ(differing, 0) << "pixels that differ at t = " << c.t;
        EXPECT_GT(first.meanLevel(kBoxTop, kBoxBottom), 1.0) << "an empty frame proves nothing";
    }
}

TEST(SceneWindows, EachTimeFallsInTheRightScene) {
    const struct {
        float t;
        int scene;  // 0: none
    } cases[] = {{0.0f, 1}, {42.99f, 1}, {43.0f, 2}, {94.99f, 2}, {95.0f, 3}, {129.0f, 4}, {161.4f, 4},
                 {161.5f, 5}, {228.5f, 6}, {257.99f, 6}, {258.0f, 7}, {358.5f, 8}, {379.99f, 8},
                 {380.0f, 0}, {-1.0f, 1} /* the intro's window has no lower end */};
    for (const auto& c : cases) {
        const TimelineScene* scene = sceneAt(c.t);
        EXPECT_EQ(scene ? scene->number : 0, c.scene) << "t = " << c.t;
    }
}

// drawTimelineAt draws through the table: at each window's edges the right
// draw step runs with its scene's start time, and nothing from 380 on. The
// steps and starts are written out here from the show's schedule.
TEST(SceneWindows, EachEdgeDrawsTheRightStepWithItsStart) {
    using DrawStep = void (*)(float);
    const struct {
        const char* name;
        float t;
        DrawStep step;  // nullptr: nothing is drawn
        float start;
    } cases[] = {
        {"intro at the first frame", 0.0f, drawIntro, 0.0f},
        {"intro's last moment", 42.999f, drawIntro, 0.0f},
        {"terrain flight from 43", 43.0f, drawTerrainFlight, 43.0f},
        {"terrain flight's last moment", 94.999f, drawTerrainFlight, 43.0f},
        {"tunnel from 95", 95.0f, drawTunnel, 95.0f},
        {"tunnel's last moment", 128.999f, drawTunnel, 95.0f},
        {"blobs from 129", 129.0f, drawBlobs, 129.0f},
        {"blobs' last moment", 161.499f, drawBlobs, 129.0f},
        {"arena from 161.5", 161.5f, drawArena, 161.5f},
        {"arena's last moment", 228.499f, drawArena, 161.5f},
        {"tornado from 228.5", 228.5f, drawTornado, 228.5f},
        {"tornado's last moment", 257.999f, drawTornado, 228.5f},
        {"greets from 258", 258.0f, drawGreets, 258.0f},
        {"greets' last moment", 358.499f, drawGreets, 258.0f},
        {"finale from 358.5", 358.5f, drawFinale, 358.5f},
        {"finale's last moment", 379.999f, drawFinale, 358.5f},
        {"nothing from 380", 380.0f, nullptr, 0.0f},
        {"nothing in the closing second", 380.5f, nullptr, 0.0f},
        {"nothing just before the end", 380.999f, nullptr, 0.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const TimelineScene* scene = sceneAt(c.t);
        if (c.step == nullptr) {
            EXPECT_EQ(scene, nullptr);
            continue;
        }
        ASSERT_NE(scene, nullptr);
        EXPECT_EQ(scene->draw, c.step);
        EXPECT_EQ(scene->start, c.start);
        EXPECT_NE(scene->fades, nullptr);
    }
}

// From 380 on drawTimelineAt leaves the frame and the GL state as they were
// (no scene is loaded here: any draw step would show).
TEST_F(FadeTest, ClosingSecondDrawsNothing) {
    for (float t : {380.0f, 380.5f, 380.999f}) {
        SCOPED_TRACE(t);
        clearTo(0.5f);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        drawTimelineAt(t);
        const testgl::Frame frame(kWidth, kHeight);
        EXPECT_TRUE(frame.rowsAre(0, kHeight, frame.at(0, 0)));
        EXPECT_NEAR(frame.at(0, 0).r, 128, 1);
        GLfloat m[16];
        glGetFloatv(GL_MODELVIEW_MATRIX, m);
        EXPECT_EQ(m[0], 1.0f);
        EXPECT_EQ(m[12], 0.0f);
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    }
}

}  // namespace
