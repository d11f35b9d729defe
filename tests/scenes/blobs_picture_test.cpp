// The blob scene's shortcuts (back faces culled on the solid pass, one mipmap
// level on the halo shells, no mipmapping on magnified fog sprites, fog
// sprites without their dark border and sent in one batch) against
// the frame drawn the exact way: PSNR of at least 45 dB and no 16x16 block
// whose mean is off by more than 2 levels in any channel.
#include "scenes/blobs.h"
#include "support/gl_context.h"
#include "support/picture_difference.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

constexpr int kWidth = testgl::kContextWidth;
constexpr int kHeight = testgl::kContextHeight;

// The shortcuts one by one and all together, each against every shortcut
// off: those that change pixels stay within the criterion, the bilinear near
// fog gives exactly the same frame.
TEST(BlobPicture, EachShortcutStaysWithinAFewLevelsOfTheExactFrame) {
    BlobShortcuts exactWay;
    exactWay.cullSolidBackFaces = false;
    exactWay.nearestShellMipmap = false;
    exactWay.bilinearNearFog = false;
    exactWay.croppedFogSprites = false;
    exactWay.batchedFogSprites = false;
    struct Case { const char* name; BlobShortcuts shortcuts; bool identical; };
    Case cases[] = {
        {"culled solid pass", exactWay, false},
        {"nearest mipmap on the shells", exactWay, false},
        {"bilinear near fog", exactWay, true},
        {"cropped fog sprites", exactWay, false},
        {"batched fog sprites", exactWay, false},
        {"all shortcuts", BlobShortcuts{}, false},
    };
    cases[0].shortcuts.cullSolidBackFaces = true;
    cases[1].shortcuts.nearestShellMipmap = true;
    cases[2].shortcuts.bilinearNearFog = true;
    cases[3].shortcuts.croppedFogSprites = true;
    cases[4].shortcuts.batchedFogSprites = true;
    // The resting star seen from below and from the side, the orbit while the
    // target wanders, the balls drawn through and the camera above.
    const float times[] = {130.3f, 140.2f, 147.3f, 153.4f, 158.8f};
    for (float t : times) {
        ASSERT_TRUE(testgl::loadShowBefore(t, 10.0f)) << "the show did not load (is data/ generated?)";
        setBlobShortcuts(exactWay);
        const std::vector<uint8_t> exact = testgl::frameDrawnAt(t);
        for (const Case& c : cases) {
            setBlobShortcuts(c.shortcuts);
            const std::vector<uint8_t> shortcut = testgl::frameDrawnAt(t);
            const std::string where = std::string(c.name) + " at " + std::to_string(t) + " s";
            if (c.identical) {
                EXPECT_TRUE(exact == shortcut) << where;
            }
            picturediff::expectWithinLimits(exact, shortcut, kWidth, kHeight, where);
        }
    }
    setBlobShortcuts(BlobShortcuts{});
}

// The comparison itself: a frame against a copy with one block raised by 3
// levels fails the block rule, and one with noise over the whole frame fails
// the PSNR rule.
TEST(BlobPicture, TheCriterionCatchesABlockOffAndNoiseEverywhere) {
    std::vector<uint8_t> base(static_cast<size_t>(kWidth) * kHeight * 3);
    for (size_t i = 0; i < base.size(); ++i) {
        base[i] = static_cast<uint8_t>((i * 37) % 200 + 20);
    }
    std::vector<uint8_t> block = base;
    for (int y = 32; y < 48; ++y) {
        for (int x = 64; x < 80; ++x) {
            block[(static_cast<size_t>(y) * kWidth + x) * 3 + 1] += 3;
        }
    }
    EXPECT_DOUBLE_EQ(picturediff::worstBlockMeanDifference(base, block, kWidth, kHeight), 3.0);
    EXPECT_GT(picturediff::psnr(base, block), picturediff::kMinimumPsnr);

    std::vector<uint8_t> noisy = base;
    for (size_t i = 0; i < noisy.size(); ++i) {
        noisy[i] = static_cast<uint8_t>(noisy[i] + ((i % 2 == 0) ? 2 : -2));
    }
    EXPECT_LT(picturediff::psnr(base, noisy), picturediff::kMinimumPsnr);
    EXPECT_LE(picturediff::worstBlockMeanDifference(base, noisy, kWidth, kHeight), picturediff::kMaximumBlockMeanLevels);
    EXPECT_EQ(picturediff::psnr(base, base), INFINITY);
    // A block cut by the frame's edge is measured over the pixels it has.
    std::vector<uint8_t> edge = base;
    edge[(static_cast<size_t>(kHeight - 1) * kWidth + kWidth - 1) * 3] += 60;
    EXPECT_GT(picturediff::worstBlockMeanDifference(base, edge, kWidth, kHeight), 0.2);
}

}  // namespace
