// A live show whose clock jumps past scene starts (a long stall, a slow
// machine, a page that was not drawn while hidden): the frame after the jump
// must be the one --shot renders at that time, which replays every scene's
// first frame before it. Each scene sets its lasting GL state in its first
// frame, so a scene drawn without the first frames of those before it draws
// with another's depth, light and fog.
#include "app/timeline.h"
#include "offline/offscreen.h"
#include "support/gl_context.h"
#include "support/picture_difference.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

constexpr float kJumpReplayRate = 60.0f;
// The first frame of a show started late matches --shot to this (start_check).
constexpr double kJumpMinimumPsnr = 40.0;

struct ClockJump {
    float from;  // the last frame drawn before the stall
    float to;    // the first frame after it
    const char* skipped;
};

class ClockJumpTest : public ::testing::TestWithParam<ClockJump> {};

TEST_P(ClockJumpTest, TheFrameAfterAJumpOverTwoSceneStartsIsTheShotAtThatTime) {
    const ClockJump jump = GetParam();
    ASSERT_TRUE(testgl::loadShowBefore(jump.to, kJumpReplayRate));
    const std::vector<uint8_t> shot = testgl::frameDrawnAt(jump.to);

    // The live show: drawn up to `from`, then nothing until `to`.
    ASSERT_TRUE(testgl::loadShowBefore(jump.from, kJumpReplayRate));
    testgl::frameDrawnAt(jump.from);
    const std::vector<uint8_t> afterJump = testgl::frameDrawnAt(jump.to);

    EXPECT_GE(picturediff::psnr(shot, afterJump), kJumpMinimumPsnr)
        << "from " << jump.from << " s to " << jump.to << " s, over the starts of " << jump.skipped;
}

INSTANTIATE_TEST_SUITE_P(Stalls, ClockJumpTest,
                         ::testing::Values(ClockJump{30.0f, 110.0f, "terrain and tunnel"},
                                           ClockJump{100.0f, 170.0f, "blobs and arena"},
                                           ClockJump{150.0f, 240.0f, "arena and tornado"},
                                           ClockJump{250.0f, 365.0f, "greets and finale"}),
                         [](const ::testing::TestParamInfo<ClockJump>& info) {
                             return "From" + std::to_string(static_cast<int>(info.param.from)) + "To" +
                                    std::to_string(static_cast<int>(info.param.to));
                         });

}  // namespace
