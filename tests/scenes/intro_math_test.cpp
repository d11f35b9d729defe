/*
 * Checks the intro's timing and placement arithmetic on its own, with no GL context and no show
 * data. Each test feeds times, indices or a tiny hand-made picture to a function and compares the
 * result with values worked out here. The times sit on or close beside the switches between
 * windows, so a comparison that swaps < for <= shows up. No state passes from one test to the
 * next.
 */
#include "scenes/intro_math.h"
#include "support/vec_expect.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

void expectVec(const Vec3& actual, float x, float y, float z, const std::string& what) {
    testvec::expectNear(actual, x, y, z, 1e-4f, what);
}

TEST(IntroCamera, WindowsAreClosedAtTheirUpperEnd) {
    struct Case { float t; Vec3 eye, centre; };
    // The swing along z that several views share: at 40.5 s it is 10 sin(8.1), about 9.70. Views
    // add it to their own z offset or subtract it.
    const auto s = [](float t) { return 10.0f * std::sin(0.2f * t); };
    // 40.5 still expects the moving opening view and 40.6 the fixed one; 41.0 still belongs to the
    // fixed view and 41.05 to the next.
    const Case cases[] = {
        {0.0f, {4.5f, 3.0f, 0.0f}, {1.0f, -1.0f, 0.0f}},
        {40.5f, {4.5f, std::cos(8.1f) + 2.0f, s(40.5f)}, {2.0f * std::cos(2.025f) - 1.0f, 6.0f * std::sin(4.05f) - 1.0f, 0}},
        {40.6f, {5, 8, 2}, {2, -3, 0}},
        {41.0f, {5, 8, 2}, {2, -3, 0}},
        {41.05f, {-5, -2, s(41.05f)}, {-1, 1, 0}},
        {41.5f, {-1, 4, -10 - s(41.5f)}, {-1, -5, 0}},
        {42.0f, {-10, 4, 10 - s(42.0f)}, {-1, -1, 0}},
        {42.1f, {10, 1, 8 - s(42.1f)}, {2, -1, 0}},
        {42.25f, {-1, -10, 8 + s(42.25f)}, {-1, 2, 0}},
        {42.4f, {-2, -1, 8 + s(42.4f)}, {-1, -1, 0}},
        {42.9f, {2, -1, 8 + s(42.9f)}, {-1, -1, 0}},
    };
    for (const Case& c : cases) {
        const LookAt view = introCamera(c.t);
        expectVec(view.eye, c.eye.x, c.eye.y, c.eye.z, "eye at " + std::to_string(c.t));
        expectVec(view.centre, c.centre.x, c.centre.y, c.centre.z, "centre at " + std::to_string(c.t));
    }
}

TEST(IntroArms, SwayLagsAlongTheArmAndCopiesShrink) {
    const float quarterTurn = 3.14159265f / 2.0f / 0.3f;  // 0.3 t = pi/2
    EXPECT_NEAR(armSwayDegrees(quarterTurn, 0), 120.0f, 1e-3f);
    EXPECT_NEAR(armSwayDegrees(0.0f, 0), 0.0f, 1e-6f);
    // Copy 10 trails copy 0 by 0.5 rad and swings to 120.5 degrees instead of 120, so at time 0 it
    // already stands at about -57.8.
    EXPECT_NEAR(armSwayDegrees(0.0f, 10), std::sin(-0.5f) * 120.5f, 1e-3f);
    // Both scales fit 0.02 - 0.00105 k for copy k.
    EXPECT_NEAR(armCopyScale(1), 0.01895f, 1e-7f);
    EXPECT_NEAR(armCopyScale(14), 0.0053f, 1e-7f);
}

// A picture of width x height with the given red bytes (green and blue 0).
std::vector<uint8_t> redPicture(const std::vector<uint8_t>& reds) {
    std::vector<uint8_t> rgb;
    for (uint8_t r : reds) {
        rgb.insert(rgb.end(), {r, 0, 0});
    }
    return rgb;
}

TEST(IntroCreditCloud, RedAbove128MakesAParticleOnEverySecondPixel) {
    // Pixels 0 and 2 are visited; 128 is not bright, 129 is; pixel 1 (255) is skipped.
    const std::vector<uint8_t> rgb = redPicture({128, 255, 129, 255});
    const CreditCloud cloud = buildCreditCloud(rgb.data(), 4, 1);
    ASSERT_EQ(cloud.home.size(), 1u);
    expectVec(cloud.home[0], (2 - 2) * 0.015f, (0 - 0.5f) * 0.015f, 0, "pixel 2");
}

TEST(IntroCreditCloud, OddWidthVisitsAChequerboardCentredOnTheOrigin) {
    // 3 x 2, rows bottom-up: visited pixels 0 (0,0), 2 (2,0), 4 (1,1).
    const std::vector<uint8_t> rgb = redPicture({200, 200, 200, 200, 200, 200});
    // Stepping by two pixels through an odd width shifts the columns by one on the next row. Half
    // the width is 1.5, not rounded, so column 0 lands at -1.5 steps.
    const CreditCloud cloud = buildCreditCloud(rgb.data(), 3, 2);
    ASSERT_EQ(cloud.home.size(), 3u);
    expectVec(cloud.home[0], -1.5f * 0.015f, -1.0f * 0.015f, 0, "pixel 0");
    expectVec(cloud.home[1], 0.5f * 0.015f, -1.0f * 0.015f, 0, "pixel 2");
    expectVec(cloud.home[2], -0.5f * 0.015f, 0.0f, 0, "pixel 4");
}

TEST(IntroCreditCloud, DarkPictureGivesAnEmptyCloud) {
    // Only pixels 0 and 2 are visited, with reds 0 and 12.
    const std::vector<uint8_t> rgb = redPicture({0, 128, 12, 128});
    EXPECT_TRUE(buildCreditCloud(rgb.data(), 2, 2).home.empty());
}

TEST(IntroCreditCloud, AppearAndBurstWindowsAreClosedAtTheirStart) {
    struct Case { int cloud; float t; bool visible, bursting; float alpha, halfSize; };
    // Bursts start 6 s apart, at 24.5, 30.5 and 36.5. While gathering, alpha grows by 1 per second
    // up to 0.9; d seconds into the burst it is 0.9 - 0.4 d, not below 0, and the half size is
    // 0.11 + 0.03 d.
    const Case cases[] = {
        {0, 21.49f, false, false, 0, 0},
        {0, 21.5f, true, false, 0.0f, 0.11f},
        {0, 22.0f, true, false, 0.5f, 0.11f},
        {0, 24.49f, true, false, 0.9f, 0.11f},
        {0, 24.5f, true, true, 0.9f, 0.11f},  // the switch keeps alpha and size
        {0, 25.5f, true, true, 0.5f, 0.14f},
        {0, 26.75f, true, true, 0.0f, 0.1775f},  // d = 2.25: invisible after clamping
        {0, 27.5f, false, false, 0, 0},
        {1, 27.5f, true, false, 0.0f, 0.11f},
        {1, 30.5f, true, true, 0.9f, 0.11f},
        {2, 33.4f, false, false, 0, 0},
        {2, 36.5f, true, true, 0.9f, 0.11f},
        {2, 39.5f, false, false, 0, 0},
    };
    // No cloud is ever stronger than the alpha its picture's undrawn border is
    // measured against.
    for (int cloud = 0; cloud < 3; ++cloud) {
        // The sweep covers all three clouds' windows and also holds hidden clouds to the limit.
        for (float t = 20.0f; t < 43.0f; t += 0.01f) {
            EXPECT_LE(creditCloudLook(cloud, t).alpha, kCreditFlareStrongestAlpha) << cloud << " at " << t;
        }
    }
    for (const Case& c : cases) {
        const CloudLook look = creditCloudLook(c.cloud, c.t);
        EXPECT_EQ(look.visible, c.visible) << c.cloud << " at " << c.t;
        EXPECT_EQ(look.bursting, c.bursting) << c.cloud << " at " << c.t;
        if (c.visible) {
            EXPECT_NEAR(look.alpha, c.alpha, 1e-4f) << c.cloud << " at " << c.t;
            EXPECT_NEAR(look.halfSize, c.halfSize, 1e-4f) << c.cloud << " at " << c.t;
        }
    }
}

TEST(IntroCreditCloud, BurstDriftsSidewaysByDistanceAndVerticallyByParticle) {
    const Vec3 home{2.0f, 1.0f, 0.0f};
    // The expected offsets fit d sin(k + 1) sideways at x = 2, and 0.1 d sin(k² + 1) vertically.
    expectVec(burstPosition(home, 5, 0.0f), 2, 1, 0, "d = 0 keeps the home position");
    expectVec(burstPosition(home, 0, 1.0f), 2 + std::sin(1.0f), 1 + 0.1f * std::sin(1.0f), 0, "k = 0");
    expectVec(burstPosition(home, 2, 2.0f), 2 + 2 * std::sin(3.0f), 1 + 0.2f * std::sin(5.0f), 0, "k = 2");
    expectVec(burstPosition({0, 1, 0}, 3, 2.0f), 0, 1 + 0.2f * std::sin(10.0f), 0, "centre line stays");
}

TEST(IntroCaptions, FadeInThreeSecondsThenOutInOneAndAHalf) {
    struct Case { int caption; float t; bool shown; float alpha; };
    // Alpha gains 0.5 per second and holds at 1 from the second second, then falls to 0 over the
    // last 1.5 s: 0.75 s into that fall it is 0.5.
    const Case cases[] = {
        {0, 20.49f, false, 0},  {0, 20.5f, true, 0.0f}, {0, 21.5f, true, 0.5f}, {0, 22.5f, true, 1.0f},
        {0, 23.5f, true, 1.0f}, {0, 24.25f, true, 0.5f}, {0, 25.0f, false, 0},  {1, 26.5f, true, 0.0f},
        {1, 30.25f, true, 0.5f}, {2, 35.0f, true, 1.0f}, {2, 37.0f, false, 0},
    };
    for (const Case& c : cases) {
        // Starts outside the valid range, so a shown caption that leaves alpha unwritten fails.
        float alpha = -1.0f;
        EXPECT_EQ(captionAlpha(c.caption, c.t, alpha), c.shown) << c.caption << " at " << c.t;
        if (c.shown) {
            EXPECT_NEAR(alpha, c.alpha, 1e-5f) << c.caption << " at " << c.t;
        }
    }
    expectVec(captionPosition(0), 1.6f, -2, -10, "code");
    expectVec(captionPosition(1), 1.5f, -2, -10, "graphics");
    expectVec(captionPosition(2), 1.25f, -2, -10, "music");
}

TEST(RisingSprites, RiseFiveUnitsPerSecondAndWrapKeepingTheSign) {
    struct Case { float eyeY, t, y; };
    // A sum eyeY + 5t of zero or more lands in -50..50, a negative one below -50. A wrap that
    // always gave a positive remainder would put the third row at 30 - 50 = -20.
    const Case cases[] = {
        {0.0f, 50.0f, 0.0f},     // fmod(250, 100) - 50
        {70.0f, 10.0f, -30.0f},  // fmod(120, 100) - 50
        {-120.0f, 10.0f, -120.0f},  // fmod(-70, 100) keeps the sign
        {0.0f, 0.0f, -50.0f},
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(risingSpriteY(c.eyeY, c.t), c.y, 1e-4f) << c.eyeY << " at " << c.t;
    }
}

}  // namespace
