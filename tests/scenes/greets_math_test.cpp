#include "scenes/greet_markers_math.h"
#include "scenes/greets_math.h"
#include "scenes/intro_math.h"
#include "support/vec_expect.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

class GreetsPaths : public ::testing::Test {
protected:
    void SetUp() override { setGreetsPathKeys(eyeKeys, targetKeys); }
    PathKey eyeKeys[kGreetsPathKeys];
    PathKey targetKeys[kGreetsPathKeys];
    CameraPath eye{eyeKeys, kGreetsPathKeys};
    CameraPath target{targetKeys, kGreetsPathKeys};
};

TEST_F(GreetsPaths, TheSceneStartsHighAboveTheStageLookingAtItsCentre) {
    const GreetsView view = greetsViewAt(eye, target, 258.0f, 258.0f);
    testvec::expectNear(view.eye, 0.0f, 14.523f, 31.583f, 1e-5f, "eye");
    testvec::expectNear(view.target, 0.0f, 3.5f, 0.0f, 1e-5f, "target");
}

TEST_F(GreetsPaths, EachSegmentEndsOnTheNextKey) {
    // Segment n runs from key n + 1 to key n + 2, 1.75 s each.
    struct Case { float s; Vec3 eye, target; const char* what; };
    const Case cases[] = {
        {1.75f, {20.0f, 14.523f, 21.583f}, {0.0f, 3.5f, 0.0f}, "end of the first segment: key 2"},
        {12.25f, {-10.0f, 6.046f, 23.337f}, {0.0f, 3.5f, 0.0f}, "s = 7 x 1.75: key 8, the low flight begins"},
        {33.25f, {-28.738f, 6.046f, 20.633f}, {-28.634f, 3.201f, 41.241f}, "s = 19 x 1.75: key 20"},
        {99.75f, {-0.523f, 8.046f, -18.77f}, {-0.328f, 6.201f, -0.444f}, "s = 57 x 1.75: key 58"},
    };
    for (const Case& c : cases) {
        // 258 + s and s / 1.75 are exact here: each time falls on a key.
        const GreetsView view = greetsViewAt(eye, target, 258.0f + c.s, 258.0f);
        testvec::expectNear(view.eye, c.eye.x, c.eye.y, c.eye.z, 1e-5f, c.what);
        testvec::expectNear(view.target, c.target.x, c.target.y, c.target.z, 1e-5f, c.what);
    }
}

// Greetings are numbered 1..9 here, as on the stage; the table is 0-based.
std::vector<int> greetingNumbersAt(float s) {
    std::vector<int> numbers;
    for (int i : greetingsShownAt(s)) {
        numbers.push_back(i + 1);
    }
    return numbers;
}

TEST(GreetsEvents, WindowsAreOpenIntervals) {
    using C = Centrepiece;
    struct Case { float s; Centrepiece centrepiece; std::vector<int> greetings; const char* what; };
    const Case cases[] = {
        {0.0f, C::Sculpture1, {}, "sculpture 1 from the start"},
        {16.0f, C::Sculpture1, {}, "greeting 1 opens after 16"},
        {17.0f, C::Sculpture1, {1}, "greeting 1 beside sculpture 1"},
        {18.4f, C::Sculpture1, {1, 2}, "sculpture 1 just before its end; two greetings in table order"},
        {18.5f, C::None, {1, 2}, "sculpture 1 gone at 18.5"},
        {29.0f, C::None, {1}, "at 29 neither greeting 2 (ended) nor 3 (not begun)"},
        {30.0f, C::None, {1, 3}, "greeting 3 after 29"},
        {41.0f, C::None, {1}, "at 41 neither sculpture 2 nor greeting 4"},
        {41.5f, C::Sculpture2, {1, 4}, "sculpture 2 with greetings 1 and 4"},
        {45.0f, C::None, {4}, "sculpture 2 gone at 45"},
        {55.0f, C::None, {5}, "at 55 greeting 4 has ended and 6 not begun"},
        {60.0f, C::None, {6}, "between greeting 4's windows"},
        {64.5f, C::None, {4, 5, 6}, "three at once: 4 and 5 in their second windows"},
        {69.5f, C::None, {4}, "sculpture 3 not yet at 69.5"},
        {70.0f, C::Sculpture3, {4}, "sculpture 3"},
        {73.0f, C::Sculpture3, {}, "no greeting between 72 and 74"},
        {76.0f, C::None, {7}, "sculpture 3 gone at 76"},
        {77.0f, C::None, {7, 8}, "greetings 7 and 8"},
        {85.0f, C::None, {9}, "greeting 9 alone"},
        {86.0f, C::None, {9}, "no torus at 86"},
        {86.1f, C::Torus, {9}, "torus"},
        {90.0f, C::Torus, {8, 9}, "greeting 8's second window"},
        {93.0f, C::Torus, {7, 8}, "greeting 7's second window"},
        {98.0f, C::Torus, {}, "greeting 7 ended at 98"},
        {100.49f, C::Torus, {}, "torus to the end of the scene"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(centrepieceAt(c.s), c.centrepiece) << c.what << " (s = " << c.s << ")";
        EXPECT_EQ(greetingNumbersAt(c.s), c.greetings) << c.what << " (s = " << c.s << ")";
    }
}

TEST(GreetsBubbles, EveryTwelfthCloudPointIsABubble) {
    struct Case { int cloud, bubbles; const char* what; };
    const Case cases[] = {
        {0, 0, "empty cloud"},
        {1, 1, "point 0 only"},
        {12, 1, "points 0..11: one bubble"},
        {13, 2, "points 0 and 12"},
        {4096, 342, "the landscape's cloud"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(bubbleCount(c.cloud), c.bubbles) << c.what;
    }
}

TEST(GreetsBubbles, ClimbAndWrapInEyeSpace) {
    struct Case { float eyeY, t, expected; const char* what; };
    const Case cases[] = {
        {30.0f, 14.0f, -50.0f, "5 t + y exactly 100: at the bottom, -50"},
        {-200.0f, 40.0f, -50.0f, "5 t + y exactly 0: at the bottom, -50"},
        {30.0f, 13.9f, 49.5f, "just below the wrap: at the top"},
        {0.0f, 2.0f, -40.0f, "climbs 5 units a second from -50"},
        {-20.0f, 0.0f, -70.0f, "below the eye the remainder stays negative"},
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(risingSpriteY(c.eyeY, c.t), c.expected, 1e-4f) << c.what;
    }
}

}  // namespace
