// The finale rendered as `velmorrow --shot` renders it (a fresh process per
// frame): the held camera as a stepped run holds it, the end pictures, and
// the timeline's white and black fades over the scene.
#include "offline/offscreen.h"
#include "app/timeline.h"
#include "support/gl_context.h"
#include "support/program_shots.h"
#include "platform/video.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

constexpr int kWidth = 640;
constexpr int kHeight = 480;
constexpr int kBoxTop = kLetterboxBar;
constexpr int kBoxBottom = kHeight - kLetterboxBar;
constexpr float kFinaleStart = 358.5f;

// One RGB picture, rows top to bottom.
struct Shot {
    bool ok = false;
    std::vector<uint8_t> rgb;

    int channel(int x, int y, int c) const { return rgb[(static_cast<size_t>(y) * kWidth + x) * 3 + c]; }
    int level(int x, int y) const { return channel(x, y, 0) + channel(x, y, 1) + channel(x, y, 2); }
    // Smallest and largest channel value in rows [top, bottom).
    int minChannel(int top, int bottom) const {
        return *std::min_element(rgb.begin() + top * kWidth * 3, rgb.begin() + bottom * kWidth * 3);
    }
    int maxChannel(int top, int bottom) const {
        return *std::max_element(rgb.begin() + top * kWidth * 3, rgb.begin() + bottom * kWidth * 3);
    }
    // Mean of r + g + b over rows [top, bottom).
    double meanLevel(int top, int bottom) const {
        double sum = 0.0;
        for (int y = top; y < bottom; ++y) {
            for (int x = 0; x < kWidth; ++x) {
                sum += level(x, y);
            }
        }
        return sum / (kWidth * (bottom - top));
    }
    // Columns of the first and last pixel in rows [top, bottom) brighter
    // than `above` (r + g + b); -1, -1 when there is none.
    std::pair<int, int> litColumns(int top, int bottom, int above) const {
        int first = -1, last = -1;
        for (int x = 0; x < kWidth; ++x) {
            for (int y = top; y < bottom; ++y) {
                if (level(x, y) > above) {
                    first = first < 0 ? x : first;
                    last = x;
                    break;
                }
            }
        }
        return {first, last};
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

Shot shotAt(float t) {
    return shotsAt({t})[0];
}

// Rows of the two lines of lettering: the first picture's word in the upper
// half of the pictures, the second's and third's below it.
constexpr int kUpperLineTop = 150, kUpperLineBottom = 235;
constexpr int kLowerLineTop = 250, kLowerLineBottom = 330;
// r + g + b of a lit letter pixel, and of the black around the letters.
constexpr int kLetterLevel = 450;
constexpr int kBackgroundLevel = 30;

// Share of the pixels of rows [top, bottom) that differ by more than 24 in
// r + g + b between two shots.
double changedShare(const Shot& a, const Shot& b, int top, int bottom) {
    int changed = 0;
    for (int y = top; y < bottom; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            changed += std::abs(a.level(x, y) - b.level(x, y)) > 24 ? 1 : 0;
        }
    }
    return static_cast<double>(changed) / (kWidth * (bottom - top));
}

TEST(FinaleRender, EndPicturesAreReadableLinesOnBlack) {
    struct Case {
        const char* name;
        float s;
    };
    const Case cases[] = {
        {"first and second", 14.0f},
        {"first and third, second gone", 19.0f},
        {"first and third, half a second later", 19.5f},
    };
    std::vector<float> times;
    for (const Case& c : cases) {
        times.push_back(kFinaleStart + c.s);
    }
    const std::vector<Shot> shots = shotsAt(times);
    for (size_t i = 0; i < shots.size(); ++i) {
        SCOPED_TRACE(cases[i].name);
        const Shot& shot = shots[i];
        ASSERT_TRUE(shot.ok) << "no picture (is data/ generated?)";
        // Lettering in both lines, on black at the sides and between them.
        for (int top : {kUpperLineTop, kLowerLineTop}) {
            const std::pair<int, int> lit = shot.litColumns(top, top + 80, kLetterLevel);
            EXPECT_GT(lit.first, kWidth / 8) << "line from row " << top;
            EXPECT_LT(lit.second, kWidth - kWidth / 8) << "line from row " << top;
            EXPECT_GT(lit.second - lit.first, kWidth / 5) << "line from row " << top;
        }
        EXPECT_LT(shot.litColumns(kBoxTop, kBoxBottom, kBackgroundLevel).first, kWidth / 3);
        EXPECT_LT(shot.meanLevel(kBoxTop, kUpperLineTop), kBackgroundLevel);
        EXPECT_LT(shot.meanLevel(kLowerLineBottom, kBoxBottom), kBackgroundLevel);
    }
    // The first picture stays; the lower line changes from the second to the
    // third and then stands still.
    EXPECT_LT(changedShare(shots[0], shots[1], kUpperLineTop, kUpperLineBottom), 0.001);
    EXPECT_GT(changedShare(shots[0], shots[1], kLowerLineTop, kLowerLineBottom), 0.02);
    EXPECT_LT(changedShare(shots[1], shots[2], kBoxTop, kBoxBottom), 0.001);
}

TEST(FinaleRender, TheTimelineFadesFromWhiteAtTheStartAndToBlackAtTheEnd) {
    // Full white at the start, half white added 1.5 s in, gone after 3 s.
    const std::vector<Shot> shots =
        shotsAt({kFinaleStart, kFinaleStart + 1.5f, kFinaleStart + 3.5f, 378.9f, 379.5f, 379.99f, 380.2f});
    const Shot& start = shots[0];
    ASSERT_TRUE(start.ok);
    EXPECT_EQ(start.minChannel(kBoxTop, kBoxBottom), 255);
    const Shot& halfWhite = shots[1];
    ASSERT_TRUE(halfWhite.ok);
    EXPECT_GE(halfWhite.minChannel(kBoxTop, kBoxBottom), 126);
    const Shot& afterWhite = shots[2];
    ASSERT_TRUE(afterWhite.ok);
    EXPECT_LT(afterWhite.minChannel(kBoxTop, kBoxBottom), 100);

    // The end pictures dim to half at 379.5 and are gone at 380.
    const Shot& beforeBlack = shots[3];
    const Shot& halfBlack = shots[4];
    const Shot& nearlyBlack = shots[5];
    const Shot& black = shots[6];
    ASSERT_TRUE(beforeBlack.ok && halfBlack.ok && nearlyBlack.ok && black.ok);
    EXPECT_NEAR(halfBlack.maxChannel(kBoxTop, kBoxBottom), 0.5 * beforeBlack.maxChannel(kBoxTop, kBoxBottom), 3.0);
    EXPECT_LE(nearlyBlack.maxChannel(kBoxTop, kBoxBottom), 3);
    EXPECT_EQ(black.maxChannel(0, kHeight), 0);
}

// The frame at 368 s (the camera stopped at 7.5 s) as --shot renders it and as
// a run stepping at 60 fps through the scene reaches it.
TEST(FinaleRenderInProcess, AShotAfterTheStopHoldsTheCameraOfASteppedRun) {
    constexpr float kShotTime = 368.0f;
    const Shot shot = shotAt(kShotTime);
    ASSERT_TRUE(shot.ok);

    ASSERT_TRUE(testgl::loadFreshShow()) << "the show did not load (is data/ generated?)";
    replayStateBefore(kFinaleStart, 60.0f);
    const long first = 21510;  // 358.5 s * 60
    const long last = 22080;   // 368 s * 60
    for (long frame = first; frame <= last; ++frame) {
        renderFrameAt(static_cast<float>(frame / 60.0));
    }
    const std::vector<uint8_t> stepped = platform::readBackBuffer(kWidth, kHeight);
    EXPECT_TRUE(stepped == shot.rgb);
    // And the picture is the landscape, not an empty or cleared frame.
    EXPECT_GT(shot.meanLevel(kBoxTop, kBoxBottom), 150.0);
}

}  // namespace
