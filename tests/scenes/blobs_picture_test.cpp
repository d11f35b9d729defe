// The blob scene's shortcuts (back faces culled on the solid pass, one mipmap
// level on the halo shells, no mipmapping on magnified fog sprites) against
// the frame drawn the exact way: PSNR of at least 45 dB and no 16x16 block
// whose mean is off by more than 2 levels in any channel.
#include "app/offscreen.h"
#include "scenes/blobs.h"
#include "support/gl_context.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <vector>

namespace {

constexpr int kWidth = testgl::kContextWidth;
constexpr int kHeight = testgl::kContextHeight;
constexpr int kBlock = 16;

// PSNR (dB) of b against a, both RGB rows of the same size; infinite when equal.
double psnr(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
    double squared = 0.0;
    for (size_t i = 0; i < a.size(); ++i) {
        const double d = static_cast<double>(a[i]) - static_cast<double>(b[i]);
        squared += d * d;
    }
    if (squared == 0.0) {
        return INFINITY;
    }
    const double mse = squared / static_cast<double>(a.size());
    return 10.0 * std::log10(255.0 * 255.0 / mse);
}

// The largest difference of a 16x16 block's mean level in one channel
// between a and b (whole blocks only).
double worstBlockMeanDifference(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
    double worst = 0.0;
    for (int by = 0; by + kBlock <= kHeight; by += kBlock) {
        for (int bx = 0; bx + kBlock <= kWidth; bx += kBlock) {
            for (int c = 0; c < 3; ++c) {
                long sum = 0;
                for (int y = by; y < by + kBlock; ++y) {
                    for (int x = bx; x < bx + kBlock; ++x) {
                        const size_t i = (static_cast<size_t>(y) * kWidth + x) * 3 + c;
                        sum += static_cast<long>(a[i]) - static_cast<long>(b[i]);
                    }
                }
                worst = std::max(worst, std::abs(static_cast<double>(sum)) / (kBlock * kBlock));
            }
        }
    }
    return worst;
}

// The shortcuts one by one and all together, each against every shortcut
// off: those that change pixels stay within the criterion, the bilinear near
// fog gives exactly the same frame.
TEST(BlobPicture, EachShortcutStaysWithinAFewLevelsOfTheExactFrame) {
    ASSERT_TRUE(testgl::loadFreshShow()) << "the show did not load (is data/ generated?)";
    BlobShortcuts exactWay;
    exactWay.cullSolidBackFaces = false;
    exactWay.nearestShellMipmap = false;
    exactWay.bilinearNearFog = false;
    struct Case { const char* name; BlobShortcuts shortcuts; bool identical; };
    Case cases[] = {
        {"culled solid pass", exactWay, false},
        {"nearest mipmap on the shells", exactWay, false},
        {"bilinear near fog", exactWay, true},
        {"all shortcuts", BlobShortcuts{}, false},
    };
    cases[0].shortcuts.cullSolidBackFaces = true;
    cases[1].shortcuts.nearestShellMipmap = true;
    cases[2].shortcuts.bilinearNearFog = true;
    // The resting star seen from below and from the side, the orbit while the
    // target wanders, the balls drawn through and the camera above.
    const float times[] = {130.3f, 140.2f, 147.3f, 153.4f, 158.8f};
    for (float t : times) {
        replayStateBefore(t, 10.0f);
        setBlobShortcuts(exactWay);
        renderFrameAt(t);
        const std::vector<uint8_t> exact = readBackBuffer(kWidth, kHeight);
        for (const Case& c : cases) {
            setBlobShortcuts(c.shortcuts);
            renderFrameAt(t);
            const std::vector<uint8_t> shortcut = readBackBuffer(kWidth, kHeight);
            ASSERT_EQ(exact.size(), shortcut.size());
            if (c.identical) {
                EXPECT_TRUE(exact == shortcut) << c.name << " at " << t << " s";
            }
            EXPECT_GE(psnr(exact, shortcut), 45.0) << c.name << " at " << t << " s";
            EXPECT_LE(worstBlockMeanDifference(exact, shortcut), 2.0) << c.name << " at " << t << " s";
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
    EXPECT_DOUBLE_EQ(worstBlockMeanDifference(base, block), 3.0);
    EXPECT_GT(psnr(base, block), 45.0);

    std::vector<uint8_t> noisy = base;
    for (size_t i = 0; i < noisy.size(); ++i) {
        noisy[i] = static_cast<uint8_t>(noisy[i] + ((i % 2 == 0) ? 2 : -2));
    }
    EXPECT_LT(psnr(base, noisy), 45.0);
    EXPECT_LE(worstBlockMeanDifference(base, noisy), 2.0);
    EXPECT_EQ(psnr(base, base), INFINITY);
}

}  // namespace
