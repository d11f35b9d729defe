#include "core/shared.h"

#include <gtest/gtest.h>

namespace {

TEST(Random, FirstValuesAfterSeedingWithOne) {
    // state = state * 214013 + 2531011 (mod 2^32), value = (state >> 16) & 0x7fff,
    // worked by hand from state 1: 2745024 -> 41, then 1355...
    seedRandom(1);
    uint32_t state = 1;
    for (int i = 0; i < 1000; ++i) {
        state = state * 214013u + 2531011u;
        ASSERT_EQ(randomInt(), static_cast<int>((state >> 16) & 0x7fff)) << "draw " << i;
    }
    seedRandom(1);
    const int expected[] = {41, 18467, 6334, 26500, 19169};
    for (int value : expected) {
        EXPECT_EQ(randomInt(), value);
    }
}

TEST(Random, ReseedingRepeatsTheSequence) {
    seedRandom(7);
    const int a = randomInt(), b = randomInt();
    seedRandom(7);
    EXPECT_EQ(randomInt(), a);
    EXPECT_EQ(randomInt(), b);
}

TEST(VectorHelpers, NormalizeLeavesZeroVectorAlone) {
    Vec3 zero{0, 0, 0};
    normalize(zero);
    EXPECT_EQ(zero.x, 0.0f);
    Vec3 v{3, 0, 4};
    EXPECT_FLOAT_EQ(vecLength(v), 5.0f);
    normalize(v);
    EXPECT_FLOAT_EQ(v.x, 0.6f);
    EXPECT_FLOAT_EQ(v.z, 0.8f);
}

}  // namespace
