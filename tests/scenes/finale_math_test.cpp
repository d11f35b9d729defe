#include "scenes/finale_math.h"
#include "support/vec_expect.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace {

constexpr float kStart = 358.5f;

// The finale's two paths, filled the way the setup step fills them.
class FinalePaths : public ::testing::Test {
protected:
    void SetUp() override { setFinalePathKeys(cameraKeys, targetKeys); }
    FinaleCamera onPaths(float s) const { return finaleCameraOnPaths(camera, target, kStart + s, kStart); }
    PathKey cameraKeys[kFinaleKeyCount];
    PathKey targetKeys[kFinaleKeyCount];
    CameraPath camera{cameraKeys, kFinaleKeyCount};
    CameraPath target{targetKeys, kFinaleKeyCount};
};

void expectCamera(const FinaleCamera& actual, const Vec3& eye, const Vec3& centre, const std::string& what) {
    testvec::expectNear(actual.eye, eye.x, eye.y, eye.z, 1e-3f, what + ": eye");
    testvec::expectNear(actual.centre, centre.x, centre.y, centre.z, 1e-3f, what + ": look-at point");
}

// Worked out by hand from the Hermite basis. Segment 0 (s in [0, 5)) runs from
// key 1 to key 2 with both tangents tension * (key 2 - key 1), a straight
// line. Segment 1 (s in [5, 10)) runs between the equal keys 2 and 3 with
// tangents of opposite sign, so a coordinate is key 2 - tension * (key 1 - key 2)
// * (u - u^2): eye x = 40 - 75 (u - u^2), eye z = 10.5 - 2.75 (u - u^2),
// look-at y = 20 - 9.9 (u - u^2).
TEST_F(FinalePaths, TheCameraBacksOutOfTheTorusTowardsKeyTwo) {
    struct Case {
        const char* name;
        float s;
        Vec3 eye, centre;
    };
    const Case cases[] = {
        {"start, inside the torus", 0.0f, {190, 20, 16}, {282, 30, 10}},
        {"half way to key 2", 2.5f, {115, 20, 13.25f}, {282, 25, 10}},
        {"at key 2", 5.0f, {40, 20, 10.5f}, {282, 20, 10}},
        // u = 0.25: u - u^2 = 0.1875.
        {"overshooting, u = 0.25", 6.25f, {25.9375f, 20, 9.984375f}, {282, 18.14375f, 10}},
        // u = 0.5: u - u^2 = 0.25, the farthest point.
        {"overshooting, at the stop", 7.5f, {21.25f, 20, 9.8125f}, {282, 17.525f, 10}},
    };
    for (const Case& c : cases) {
        expectCamera(onPaths(c.s), c.eye, c.centre, c.name);
    }
}

TEST_F(FinalePaths, TheCameraIsFollowedUntilTheStopAndHeldAfterIt) {
    HeldCamera held;
    // Frames at s = 0, 5 and 7.4 follow the paths.
    for (float s : {0.0f, 5.0f, 7.4f}) {
        expectCamera(finaleFrameCamera(camera, target, kStart + s, kStart, held), onPaths(s).eye,
                     onPaths(s).centre, "following at s = " + std::to_string(s));
    }
    // u = 0.48: u - u^2 = 0.2496; x = 40 - 75 * 0.2496, z = 10.5 - 2.75 * 0.2496,
    // look-at y = 20 - 9.9 * 0.2496.
    const Vec3 eyeAt74{21.28f, 20, 9.8136f};
    const Vec3 centreAt74{282, 17.52896f, 10};
    for (float s : {7.5f, 9.0f, 11.99f, 21.0f}) {
        expectCamera(finaleFrameCamera(camera, target, kStart + s, kStart, held), eyeAt74, centreAt74,
                     "held at s = " + std::to_string(s));
    }
}

TEST_F(FinalePaths, AFirstFrameAfterTheStopUsesTheCameraOfTheStop) {
    // No frame fell before s = 7.5: the camera is the one at the stop, not a
    // zero camera with the eye on its look-at point; later frames keep it.
    HeldCamera held;
    for (float s : {9.0f, 8.0f, 11.0f}) {
        expectCamera(finaleFrameCamera(camera, target, kStart + s, kStart, held), {21.25f, 20, 9.8125f},
                     {282, 17.525f, 10}, "late frame at s = " + std::to_string(s));
    }
}

TEST(FinaleParts, LandscapeUntilTwelveSecondsAndTorusAfterTheFirstInstant) {
    struct Case {
        const char* name;
        float s;
        bool landscape, torus;
    };
    const Case cases[] = {
        {"exactly at the start", 0.0f, true, false},
        {"just after the start", 0.001f, true, true},
        {"pictures fading in", 11.99f, true, true},
        {"pictures alone", 12.0f, false, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(finaleLandscapeShown(c.s), c.landscape) << c.name;
        EXPECT_EQ(finaleTorusShown(kStart + c.s, kStart), c.torus) << c.name;
    }
}

// GL clamps colour alphas into [0, 1].
float shown(float alpha) {
    return std::clamp(alpha, 0.0f, 1.0f);
}

TEST(FinaleEndPictures, AlphasOfTheBlackAndThePicturesOverTime) {
    using P = EndPicturesPhase;
    struct Case {
        const char* name;
        float s;
        P phase;
        float black, first, second, third;  // as shown (clamped)
    };
    const Case cases[] = {
        {"still the landscape", 9.99f, P::None, 0, 0, 0, 0},
        {"black and first begin", 10.0f, P::FirstFadesIn, 0, 0, 0, 0},
        {"black half, first 0.375", 10.5f, P::FirstFadesIn, 0.5f, 0.375f, 0, 0},
        {"black full, first 0.75", 11.0f, P::FirstFadesIn, 1, 0.75f, 0, 0},
        {"first opaque from 11.33", 11.5f, P::FirstFadesIn, 1, 1, 0, 0},
        {"second starts at 0", 12.0f, P::SecondJoins, 1, 1, 0, 0},
        {"second 0.75", 13.0f, P::SecondJoins, 1, 1, 0.75f, 0},
        {"second opaque", 16.9f, P::SecondJoins, 1, 1, 1, 0},
        {"cross-fade begins", 17.0f, P::ThirdReplacesSecond, 1, 1, 1, 0},
        {"second and third at half", 18.0f, P::ThirdReplacesSecond, 1, 1, 0.5f, 0.5f},
        {"only the third from 19", 19.0f, P::ThirdReplacesSecond, 1, 1, 0, 1},
        {"only the third to the end", 21.4f, P::ThirdReplacesSecond, 1, 1, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const EndPictures p = endPicturesAt(c.s);
        EXPECT_EQ(p.phase, c.phase);
        EXPECT_NEAR(shown(p.black), c.black, 1e-5f);
        EXPECT_NEAR(shown(p.first), c.first, 1e-5f);
        EXPECT_NEAR(shown(p.second), c.second, 1e-5f);
        EXPECT_NEAR(shown(p.third), c.third, 1e-5f);
    }
}

}  // namespace
