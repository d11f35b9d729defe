#include "scenes/greet_markers_math.h"
#include "scenes/greets_math.h"
#include "scenes/intro_math.h"
#include "support/vec_expect.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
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

// The flight at every frame of the scene, 60 a second: every key of both
// paths and the curves between them.
struct FlightSample {
    float s;
    GreetsView view;
};

std::vector<FlightSample> wholeFlight(const CameraPath& eye, const CameraPath& target) {
    std::vector<FlightSample> samples;
    for (int frame = 0; 258.0f + frame / 60.0f < 358.5f; ++frame) {
        const float t = 258.0f + frame / 60.0f;
        samples.push_back({t - 258.0f, greetsViewAt(eye, target, t, 258.0f)});
    }
    return samples;
}

double distance(const Vec3& a, const Vec3& b) {
    const double dx = a.x - b.x, dy = a.y - b.y, dz = a.z - b.z;
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

// Whether p lies inside the scene's lens (45 degrees high at 4:3) looking
// from the view's eye at its target with +y up.
bool inView(const GreetsView& view, const Vec3& p) {
    const double f[3] = {view.target.x - view.eye.x, view.target.y - view.eye.y, view.target.z - view.eye.z};
    const double d[3] = {p.x - view.eye.x, p.y - view.eye.y, p.z - view.eye.z};
    // The camera's right (forward x up) and its true up (right x forward).
    double r[3] = {-f[2], 0.0, f[0]};
    double u[3] = {r[1] * f[2] - r[2] * f[1], r[2] * f[0] - r[0] * f[2], r[0] * f[1] - r[1] * f[0]};
    auto dot = [](const double* a, const double* b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; };
    const double fl = std::sqrt(dot(f, f)), rl = std::sqrt(dot(r, r)), ul = std::sqrt(dot(u, u));
    const double ahead = dot(d, f) / fl;
    const double tanHalfHeight = std::tan(22.5 * 3.14159265358979 / 180.0);
    return ahead > 0.0 && std::fabs(dot(d, r) / rl) < ahead * tanHalfHeight * 4.0 / 3.0 &&
           std::fabs(dot(d, u) / ul) < ahead * tanHalfHeight;
}

// The stage is drawn under fog that hides everything 40 units from the eye:
// what the camera looks at stays nearer than that, and the eye stays above
// the floor the posts stand on (y = 0, where the beams start), all the way.
TEST_F(GreetsPaths, TheCameraLooksAtWhatTheFogLeavesVisibleFromAboveTheFloor) {
    for (const FlightSample& sample : wholeFlight(eye, target)) {
        ASSERT_LT(distance(sample.view.eye, sample.view.target), 40.0) << "s = " << sample.s;
        ASSERT_GT(sample.view.eye.y, 0.0f) << "s = " << sample.s;
    }
}

// Each greeting's sign hovers 2 units over its post and is drawn under fog
// from 25 to 28 units: during each of its windows the flight brings it
// nearer than 25 units to the eye while it is in view.
TEST_F(GreetsPaths, EachSignComesClearlyIntoViewInEachOfItsWindows) {
    const std::vector<FlightSample> flight = wholeFlight(eye, target);
    for (int i = 0; i < kGreetingCount; ++i) {
        const Greeting& g = greeting(i);
        const Vec3 sign{g.x, 2.0f, g.z};
        for (const auto& window : g.windows) {
            if (window[0] == 0.0f && window[1] == 0.0f) {
                continue;
            }
            double nearest = 1e9;
            for (const FlightSample& sample : flight) {
                if (sample.s > window[0] && sample.s < window[1] && inView(sample.view, sign)) {
                    nearest = std::min(nearest, distance(sample.view.eye, sign));
                }
            }
            EXPECT_LT(nearest, 25.0) << g.picture << " in its window from " << window[0] << " to " << window[1];
        }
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
