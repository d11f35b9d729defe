// The whole show played once on the virtual clock at two frames per second, as
// the end-to-end run plays it, every frame checked: none leaves a GL error,
// every scene keeps something on screen (no stretch of a second or more black
// between the bars) and the show ends at 381 s.
#include "offline/offscreen.h"
#include "app/timeline.h"
#include "support/gl_context.h"
#include "platform/video.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

constexpr int kWidth = 640;
constexpr int kHeight = 480;
constexpr float kStep = 0.5f;

// True when fewer than 1 pixel in 200 between the bars is brighter than
// 24 in r + g + b: the frame reads as black.
bool blackBetweenBars(const std::vector<uint8_t>& rgb) {
    int lit = 0;
    const int total = kWidth * (kHeight - 2 * kLetterboxBar);
    for (int y = kLetterboxBar; y < kHeight - kLetterboxBar; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            const size_t i = (static_cast<size_t>(y) * kWidth + x) * 3;
            lit += rgb[i] + rgb[i + 1] + rgb[i + 2] > 24 ? 1 : 0;
        }
    }
    return lit * 200 < total;
}

TEST(WholeShow, NoFrameLeavesAGlErrorEverySceneStaysVisibleAndTheShowEndsAt381) {
    ASSERT_TRUE(testgl::loadFreshShow()) << "the show did not load (is data/ generated?)";
    while (glGetError() != GL_NO_ERROR) {
    }

    // Black samples in a row inside one scene, and where the run began.
    int blackRun = 0;
    float runStart = 0.0f;
    const TimelineScene* runScene = nullptr;
    float endedAt = -1.0f;
    for (long frame = 0;; ++frame) {
        const float t = fixedStepTime(0.0f, frame, 1.0f / kStep);
        const TimelineScene* scene = sceneAt(t);
        const int drawn = renderFrameAt(t);
        ASSERT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR)) << "t = " << t;
        if (drawn == 0) {
            endedAt = t;
            break;
        }
        ASSERT_LT(t, 400.0f) << "the show did not end";
        if (scene == nullptr) {
            blackRun = 0;
            continue;
        }
        if (!blackBetweenBars(platform::readBackBuffer(kWidth, kHeight))) {
            blackRun = 0;
            continue;
        }
        if (blackRun == 0 || scene != runScene) {
            blackRun = 0;
            runStart = t;
            runScene = scene;
        }
        ++blackRun;
        // Three black samples in a row: black for a whole second or more.
        EXPECT_LT(blackRun, 3) << "scene " << scene->number << " (" << scene->name << ") is black from "
                               << runStart << " s to " << t << " s";
    }
    EXPECT_EQ(endedAt, 381.0f);
}

}  // namespace
