// How far an optimised frame is from the exact one, in the two measures a
// picture-changing shortcut must keep within: PSNR of at least 45 dB, and no
// 16x16 block whose mean moves by more than 2 levels in any channel.
#pragma once

#include <cstdint>
#include <vector>

namespace picturediff {

constexpr double kMinimumPsnr = 45.0;
constexpr double kMaximumBlockMeanLevels = 2.0;

// Peak signal-to-noise ratio of b against a in dB over every byte (two
// frames of the same size); infinite when they are equal.
double psnr(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b);

// The largest difference, in levels, between the means of one channel over
// the same 16x16 block of two RGB frames of width x height (blocks at the
// right and bottom edges may be narrower).
double worstBlockMeanDifference(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b, int width,
                                int height);

}  // namespace picturediff

#include <gtest/gtest.h>

#include <string>

namespace picturediff {

// Expects `shortcut` within both limits of `exact` (width x height RGB); the
// failure names `where`.
inline void expectWithinLimits(const std::vector<uint8_t>& exact, const std::vector<uint8_t>& shortcut, int width,
                               int height, const std::string& where) {
    ASSERT_EQ(exact.size(), shortcut.size()) << where;
    EXPECT_GE(psnr(exact, shortcut), kMinimumPsnr) << where;
    EXPECT_LE(worstBlockMeanDifference(exact, shortcut, width, height), kMaximumBlockMeanLevels) << where;
}

}  // namespace picturediff
