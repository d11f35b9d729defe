/*
 * Pins the shared random generator to a reference implementation and to fixed numbers, checks that
 * a seed restarts its sequence, and checks vector length and normalising.
 */
#include "core/shared.h"
#include "support/reference_random.h"

#include <gtest/gtest.h>

namespace {

TEST(Random, FirstValuesAfterSeedingWithOne) {
    // state = state * 214013 + 2531011 (mod 2^32), value = (state >> 16) & 0x7fff,
    // worked by hand from state 1: 2745024 -> 41, then 1355...
    seedRandom(1);
    testrandom::ReferenceRandom reference;
    for (int i = 0; i < 1000; ++i) {
        ASSERT_EQ(randomInt(), reference.next()) << "draw " << i;
    }
    // Seeds again because the thousand draws above have moved the generator's state on; the fixed
    // values hold only from a fresh seed of 1.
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
