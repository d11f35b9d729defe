/*
 * Supplies the camera flight of the greets scene and the small rules that decide what is drawn
 * along it. One constant table holds eye and look-at points side by side; setGreetsPathKeys copies
 * it into the caller's two key arrays at setup, and greetsViewAt evaluates paths over those arrays
 * for each frame, so the copy must come first. centrepieceAt works from scene-local time, while
 * greetsViewAt takes show time and the start separately. No changing state is kept here.
 */
#include "scenes/greets_math.h"

namespace {

// Eye (x, y, z) and look-at target (x, y, z) of each key: a wide circle high
// over the stage, then a low flight that passes the nine posts in turn and
// ends looking at the centre.
constexpr float kKeys[kGreetsPathKeys][6] = {
    {0, 14.523f, 31.583f, 0, 3.5f, 0},
    {0, 14.523f, 31.583f, 0, 3.5f, 0},
    {20, 14.523f, 21.583f, 0, 3.5f, 0},
    {30, 14.523f, 1.583f, 0, 3.5f, 0},
    {20, 14.523f, -18.417f, 0, 3.5f, 0},
    {0, 14.523f, -28.417f, 0, 3.5f, 0},
    {-20, 14.523f, -18.417f, 0, 3.5f, 0},
    {-30, 14.523f, 1.583f, 0, 3.5f, 0},
    {-10, 6.046f, 23.337f, 0, 3.5f, 0},
    {12.752f, 6.046f, 23.2f, 0, 3.5f, 0},
    {20.349f, 6.046f, 0.572f, 0, 3.5f, 0},
    {0.708f, 6.046f, -15.711f, -4.716f, 3.201f, 2.403f},
    {-7.5f, 6.046f, 2.616f, -27.809f, 3.201f, 11.131f},
    {-20.198f, 6.046f, 5.494f, -51.81f, 3.201f, -5.583f},
    {-34.491f, 6.046f, 6.268f, -51.164f, 3.201f, -5.583f},
    {-37.137f, 6.046f, -16.812f, -51.164f, 3.201f, -6.086f},
    {-58.735f, 6.046f, -23.235f, -51.486f, 3.201f, -6.086f},
    {-66.061f, 6.046f, -1.29f, -51.486f, 3.201f, -6.104f},
    {-46.872f, 6.046f, -2.855f, -28.634f, 3.201f, 10.775f},
    {-34.169f, 6.046f, 12.034f, -28.634f, 3.201f, 24},
    {-28.738f, 6.046f, 20.633f, -28.634f, 3.201f, 41.241f},
    {-46.181f, 6.046f, 38.03f, -28.044f, 3.201f, 41.241f},
    {-40.171f, 6.046f, 57.345f, -27.94f, 3.201f, 41.241f},
    {-19.892f, 6.046f, 59.341f, -28.32f, 3.201f, 41.241f},
    {-10.627f, 6.046f, 42.649f, -28.215f, 3.201f, 39.176f},
    {-27.564f, 6.046f, 27.443f, -27.328f, 3.201f, 11.436f},
    {-23.599f, 6.046f, 13.441f, -0.19f, 3.201f, -0.026f},
    {-0.629f, 6.046f, 7.872f, 27.524f, 3.201f, 10.927f},
    {13.52f, 6.046f, 7.322f, 28.116f, 3.201f, 10.589f},
    {20.107f, 6.046f, 27.122f, 27.98f, 3.201f, 10.927f},
    {30.311f, 6.046f, 26.246f, 27.949f, 3.201f, 10.927f},
    {31.923f, 6.046f, 6.967f, 45.313f, 3.201f, -3.779f},
    {38.685f, 6.046f, 2.037f, 50.099f, 3.201f, -9.637f},
    {48.831f, 6.046f, -2.386f, 63.508f, 3.201f, 2.451f},
    {54.964f, 6.046f, -4.386f, 72.623f, 3.201f, 11.144f},
    {57.298f, 6.046f, 19.999f, 72.502f, 3.201f, 11.459f},
    {79.546f, 6.046f, 26.23f, 72.83f, 3.201f, 11.144f},
    {92.052f, 6.046f, 11.079f, 72.83f, 3.201f, 11.057f},
    {83.574f, 6.046f, -1.807f, 64.917f, 3.201f, 5.139f},
    {64.461f, 6.046f, 3.448f, 49.735f, 3.201f, -9.014f},
    {51.223f, 6.046f, -3.411f, 38.962f, 3.201f, 1.183f},
    {38.99f, 6.046f, 1.419f, 28.702f, 3.201f, 10.367f},
    {28.729f, 6.046f, 6.229f, 13.608f, 3.201f, 4.938f},
    {20.923f, 6.046f, 7.619f, 0.493f, 3.201f, 0.503f},
    {10.25f, 6.046f, -0.757f, -0.405f, 3.201f, -16.053f},
    {0.036f, 6.046f, -9.021f, -0.405f, 3.201f, -30.122f},
    {-0.899f, 6.046f, -21.66f, 12.757f, 3.201f, -31.817f},
    {5.942f, 6.046f, -30.847f, 27.825f, 3.201f, -35.133f},
    {22.925f, 6.046f, -40.629f, 39.886f, 3.201f, -46.073f},
    {35.563f, 6.046f, -42.213f, 49.544f, 3.201f, -55.162f},
    {61.385f, 6.046f, -42.813f, 49.868f, 3.201f, -56.12f},
    {68.884f, 6.046f, -57.193f, 50.35f, 3.201f, -56.44f},
    {57.134f, 6.046f, -72.592f, 50.35f, 3.201f, -55.934f},
    {42.401f, 6.046f, -66.225f, 38.541f, 3.201f, -45.72f},
    {41.852f, 6.046f, -48.674f, 28.284f, 3.201f, -34.568f},
    {30.49f, 6.046f, -46.851f, 16.113f, 3.201f, -32.693f},
    {17.916f, 11.046f, -33.178f, -0.368f, 3.201f, -14.874f},
    {4.794f, 11.046f, -27.907f, -0.328f, 6.201f, -0.444f},
    {-0.523f, 8.046f, -18.77f, -0.328f, 6.201f, -0.444f},
    {-0.523f, 6.046f, 10.77f, -0.328f, 6.201f, -0.444f},
};

}  // namespace

// Copies the key table into the two paths.
void setGreetsPathKeys(PathKey* eyeKeys, PathKey* targetKeys) {
    // Both arrays must have room for kGreetsPathKeys entries. Columns 0 to 2 of a row go to the
    // eye and 3 to 5 to the target under the same index: row 11 puts the eye at (0.708, 6.046,
    // -15.711), looking at (-4.716, 3.201, 2.403).
    for (int k = 0; k < kGreetsPathKeys; ++k) {
        setKey(eyeKeys[k], kKeys[k][0], kKeys[k][1], kKeys[k][2]);
        setKey(targetKeys[k], kKeys[k][3], kKeys[k][4], kKeys[k][5]);
    }
}

// Both paths evaluated from the scene's start.
GreetsView greetsViewAt(const CameraPath& eye, const CameraPath& target, float t, float start) {
    GreetsView view;
    // Eye and target share tension, segment length and clock, which keeps them on the same pair of
    // keys; changing one call alone would aim the camera at the wrong post.
    evalPath(eye.keys, eye.count, kGreetsTension, kGreetsSegmentSeconds, t, start, view.eye);
    evalPath(target.keys, target.count, kGreetsTension, kGreetsSegmentSeconds, t, start, view.target);
    return view;
}

// The centrepiece windows: both ends excluded.
Centrepiece centrepieceAt(float s) {
    // This window has no lower bound, so a negative s also gets the first sculpture. The windows
    // don't overlap, so the order of the tests doesn't affect the result.
    if (s < 18.5f) {
        return Centrepiece::Sculpture1;
    }
    if (s > 41.0f && s < 45.0f) {
        return Centrepiece::Sculpture2;
    }
    if (s > 69.5f && s < 76.0f) {
        return Centrepiece::Sculpture3;
    }
    if (s > 86.0f && s < 103.0f) {
        return Centrepiece::Torus;
    }
    // Reached in the gaps, on the excluded ends and from 103 on: s = 18.5, 41 and 80 all give
    // None.
    return Centrepiece::None;
}

// Points 0, 12, 24, ... below cloudSize.
int bubbleCount(int cloudSize) {
    // Rounds up so that a last partial stride still counts: 24 points give 35 / 12 = 2 (points 0
    // and 12), 25 give 36 / 12 = 3 (point 24 as well). The highest index drawBubbles reads, (count
    // - 1) * kBubbleStride, therefore stays below cloudSize.
    return cloudSize <= 0 ? 0 : (cloudSize + kBubbleStride - 1) / kBubbleStride;
}
