/*
 * Checks the pure maths behind the greeting signs and their sparkles against values worked out by
 * hand. The sign, height and helix functions are tested from their arguments alone, while the
 * sparkle rates come from the shared random generator, so that test must seed it and count its
 * draws before it compares.
 */
#include "scenes/greet_markers_math.h"
#include "support/reference_random.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace {

TEST(GreetingWindows, EachSignHasItsOwnPicture) {
    const char* names[kGreetingCount] = {"arvok", "belmish", "corvant", "dulvex", "eskarn",
                                         "gorrim", "haldo", "fennow", "ixtrel"};
    for (int i = 0; i < kGreetingCount; ++i) {
        EXPECT_EQ(std::string(greeting(i).picture), std::string("data/greets_") + names[i] + ".jpg") << i + 1;
    }
}

// The heights fit y + 0.3 sin(2t): at pi/4 the sine is 1, giving 2.3, and at 3 pi/4 it is -1,
// giving 1.7. The last check allows more error because floats near 100 are coarser.
TEST(GreetSign, BobsAFullCycleEveryPiSeconds) {
    const float pi = 3.14159265f;
    EXPECT_FLOAT_EQ(signBobHeight(2.0f, 0.0f), 2.0f);
    EXPECT_NEAR(signBobHeight(2.0f, pi / 4.0f), 2.3f, 1e-6f);
    EXPECT_NEAR(signBobHeight(2.0f, 3.0f * pi / 4.0f), 1.7f, 1e-6f);
    EXPECT_NEAR(signBobHeight(0.0f, 100.0f + pi), signBobHeight(0.0f, 100.0f), 1e-4f);
}

TEST(Sparkles, WrapEveryTwentyUnitsAboveTheirBase) {
    struct Case { float y, f, height; const char* what; };
    const Case cases[] = {
        {0.0f, 19.5f, 19.5f, "just below the wrap"},
        {0.0f, 20.25f, 0.25f, "just past the wrap: back at the bottom"},
        {0.0f, 45.75f, 5.75f, "two wraps"},
        {-2.0f, 19.5f, 17.5f, "base below the floor"},
        {0.0f, -1.5f, -1.5f, "a negative f is not wrapped"},
        {3.0f, -21.5f, 3.0f - 1.5f, "nor brought up: -21 rem 20 is -1"},
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(sparkleHeight(c.y, c.f), c.height, 1e-5f) << c.what;
    }
}

// Point j sits at an angle of j radians, at (2 cos j, 0.2 j, 2 sin j), so the last one, j = 99, is
// at height 19.8.
TEST(Sparkles, HelixOfRadiusTwoClimbingAFifthPerPoint) {
    const std::vector<Vec3> helix = buildSparkleHelix();
    ASSERT_EQ(helix.size(), 100u);
    struct Case { int j; float x, y, z; };
    const Case cases[] = {
        {0, 2.0f, 0.0f, 0.0f},
        {1, 2.0f * 0.5403023f, 0.2f, 2.0f * 0.8414710f},
        {3, 2.0f * -0.9899925f, 0.6f, 2.0f * 0.1411200f},
        {99, 2.0f * 0.0398209f, 19.8f, 2.0f * -0.9992068f},
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(helix[c.j].x, c.x, 1e-5f) << c.j;
        EXPECT_NEAR(helix[c.j].y, c.y, 1e-5f) << c.j;
        EXPECT_NEAR(helix[c.j].z, c.z, 1e-5f) << c.j;
    }
}

TEST(Sparkles, RatesAreTheNextHundredGeneratorValuesScaledIntoOneToFour) {
    seedRandom(1);
    // Moves the generator off its seed, so rates built from a freshly seeded sequence would not
    // match.
    for (int i = 0; i < 200; ++i) {
        randomInt();
    }
    const std::vector<float> rates = buildSparkleRates();
    ASSERT_EQ(rates.size(), 100u);

    // The generator worked out on its own, from seed 1, skipping 200.
    testrandom::ReferenceRandom reference;
    // Must equal the number of draws made above, or every rate is compared with the wrong value.
    reference.skip(200);
    for (int j = 0; j < 100; ++j) {
        const int value = reference.next();
        EXPECT_NEAR(rates[j], 1.0 + 3.0 * value / 32767.0, 1e-6) << "sparkle " << j;
        EXPECT_GE(rates[j], 1.0f);
        EXPECT_LE(rates[j], 4.0f);
    }
    // The next value of the generator is the 301st.
    EXPECT_EQ(randomInt(), reference.next());
}

}  // namespace
