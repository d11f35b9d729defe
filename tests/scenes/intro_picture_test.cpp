// The intro's shortcut (the credit cloud sprites leave out the dark border of
// their picture) against the frame drawn the exact way: PSNR of at least 45 dB
// and no 16x16 block whose mean is off by more than 2 levels in any channel.
#include "scenes/intro.h"
#include "support/gl_context.h"
#include "support/picture_difference.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

// Each cloud gathering and at the height of its burst, where its sprites are
// largest and spread widest: the cropped frame stays within the criterion of
// the exact one, and the clouds do change it.
TEST(IntroPicture, CroppedCreditFlaresStayWithinAFewLevelsOfTheExactFrame) {
    const int width = testgl::kContextWidth;
    const int height = testgl::kContextHeight;
    IntroShortcuts exactWay;
    exactWay.croppedCreditFlares = false;
    const float times[] = {23.0f, 26.3f, 29.0f, 32.3f, 35.0f, 38.3f};
    for (float t : times) {
        ASSERT_TRUE(testgl::loadShowBefore(t, 10.0f)) << "the show did not load (is data/ generated?)";
        setIntroShortcuts(exactWay);
        const std::vector<uint8_t> exact = testgl::frameDrawnAt(t);
        setIntroShortcuts(IntroShortcuts{});
        const std::vector<uint8_t> cropped = testgl::frameDrawnAt(t);
        const std::string where = "at " + std::to_string(t) + " s";
        EXPECT_FALSE(exact == cropped) << where;
        picturediff::expectWithinLimits(exact, cropped, width, height, where);
    }
    setIntroShortcuts(IntroShortcuts{});
}

}  // namespace
