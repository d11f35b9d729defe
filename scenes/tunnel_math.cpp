/*
 * Supplies the numbers behind each tunnel frame, while the drawing is left to the caller. The path
 * keys and the spark offsets are filled once during setup; after that, view, deformation, passing
 * copy and sparks are worked out afresh from the time passed in. No state is kept between frames
 * here, so a frame doesn't depend on the one before it.
 */
#include "scenes/tunnel_math.h"

#include <cmath>

namespace {

// 1/(2 pi) and 1/(3 pi) as 32-bit floats.
constexpr float kInvTwoPi = 0.15915494f;
constexpr float kInvThreePi = 0.10610329f;
// 200 / 32767 as a 32-bit float.
constexpr float kSparkDepthScale = 0.0061037019f;
constexpr float kSparkRadius = 12.0f / 32767.0f;
// The passing object moves this many units per second towards -z.
constexpr float kPassingSpeed = 8.0f;

// Eye, look-at and chased-object keys; from key 2 on the look-at point sits
// on the chased object most of the time.
constexpr float kCameraKeys[kTunnelPathKeys][3] = {
    {0, 0, 500},  {0, 0, 0},      {0, 0, -500},   {10, 0, -1000}, {15, 0, -1500}, {-10, 0, -2000},
    {-20, 0, -2500}, {0, 0, -3000}, {0, 0, -3500}, {0, 0, -4000},  {0, 0, -4500},  {0, 0, -5000},
};
constexpr float kTargetKeys[kTunnelPathKeys][3] = {
    {0, 0, 400},    {0, 0, -100},     {30, 20, -620}, {-20, 30, -1100}, {-30, 40, -1400}, {0, 0, -1900},
    {30, -40, -2600}, {0, 0, -3100}, {0, 0, -3600},  {0, 0, -4100},    {0, 0, -4500},    {0, 0, -5000},
};
// Keys 2 to 7 equal those of the look-at table, so a change to one of them belongs in both tables;
// keys 8 and 9 differ on purpose of position, which moves the object off the look-at point.
constexpr float kObjectKeys[kTunnelPathKeys][3] = {
    {30, 20, 600},    {30, 20, 100},   {30, 20, -620},   {-20, 30, -1100}, {-30, 40, -1400}, {0, 0, -1900},
    {30, -40, -2600}, {0, 0, -3100},   {30, 5, -3600},   {30, 10, -3900},  {0, 0, -4500},    {0, 0, -5000},
};

}  // namespace

void setTunnelPathKeys(PathKey* cameraKeys, PathKey* targetKeys, PathKey* objectKeys) {
    for (int i = 0; i < kTunnelPathKeys; ++i) {
        setKey(cameraKeys[i], kCameraKeys[i][0], kCameraKeys[i][1], kCameraKeys[i][2]);
        setKey(targetKeys[i], kTargetKeys[i][0], kTargetKeys[i][1], kTargetKeys[i][2]);
        setKey(objectKeys[i], kObjectKeys[i][0], kObjectKeys[i][1], kObjectKeys[i][2]);
    }
}

// All three paths share tension, segment length and start, which keeps key i of each in step with
// key i of the others.
TunnelView tunnelViewAt(const CameraPath& camera, const CameraPath& target, const CameraPath& object, float t,
                        float start) {
    TunnelView view;
    evalPath(camera.keys, camera.count, kTunnelTension, kTunnelSegmentSeconds, t, start, view.eye);
    evalPath(target.keys, target.count, kTunnelTension, kTunnelSegmentSeconds, t, start, view.centre);
    evalPath(object.keys, object.count, kTunnelTension, kTunnelSegmentSeconds, t, start, view.object);
    return view;
}

PassingObject passingObjectAt(float t) {
    PassingObject object;
    float x = 0.0f, y = 0.0f, z = 0.0f;
    // The bounds are strict, so at exactly t = 109 no copy is active. The drift uses the absolute
    // t: at t = 105 the copy is at z = -300 - 840 = -1140.
    if (t > 101.0f && t < 109.0f) {
        x = 8.0f;
        y = -2.0f;
        z = -300.0f;
    } else if (t > 109.0f && t < 115.0f) {
        x = 10.0f;
        y = t < 111.0f ? 6.0f : 6.0f - 2.0f * (t - 111.0f);
        z = -850.0f;
    } else if (t > 118.0f && t < 123.0f) {
        x = t < 120.0f ? -15.0f : -15.0f - 2.0f * (t - 120.0f);
        y = -6.0f;
        z = -2000.0f;
    } else {
        return object;
    }
    object.active = true;
    object.position = {x, y, z - kPassingSpeed * t};
    return object;
}

float tunnelDeformFactor(float x, float y, float phase) {
    // The two sines add up to between -2 and 2, so the factor stays within 0.4 to 1.6 and never
    // turns the cross-section inside out.
    return 1.0f + 0.3f * (std::sin(y * kInvTwoPi + 2.0f * phase) + std::sin(x * kInvThreePi + phase));
}

// Reads the rest positions every time; feeding `out` back in as `rest` would compound the factor
// from frame to frame.
void deformTunnel(const float* rest, float* out, int vertexCount, float lt) {
    const float phase = 0.3f * lt;
    for (int k = 0; k < vertexCount; ++k) {
        const float x = rest[3 * k], y = rest[3 * k + 1], z = rest[3 * k + 2];
        const float f = tunnelDeformFactor(x, y, phase);
        out[3 * k] = f * x;
        out[3 * k + 1] = f * y;
        out[3 * k + 2] = z;
    }
}

std::vector<Vec3> buildTunnelSparks() {
    std::vector<Vec3> sparks(kTunnelSparkCount);
    for (int m = 0; m < kTunnelSparkCount; ++m) {
        const float angle = static_cast<float>(m);
        // Separate statements fix the order of the three draws, and so the offsets a given seed
        // yields.
        const float x = static_cast<float>(randomInt()) * std::cos(angle) * kSparkRadius;
        const float y = static_cast<float>(randomInt()) * std::sin(angle) * kSparkRadius;
        const float z = static_cast<float>(randomInt()) * kSparkDepthScale;
        sparks[m] = {x, y, z};
    }
    return sparks;
}

float sparkRun(float t, float offsetZ) {
    // The run repeats every 2 seconds: t = 3 with offset 50 gives 350, which wraps to 150.
    return std::fmod(100.0f * t + offsetZ, 200.0f);
}

float sparkAlpha(float w) {
    // Alpha is 0 at both w = 0 and w = 200, which hides the jump back to the start.
    return w <= 20.0f ? 0.025f * w : 0.5f - 0.0025f * w;
}

float sparkHalfSize(int m) {
    return m % 4 == 0 ? 0.5f : 5.0f;
}

float trailAlpha(int j) {
    // Layer 0 gets 0.5 and layer 7 about 0.11; layer 9 would reach 0, so more than nine layers
    // would need another slope.
    return 0.5f - static_cast<float>(j) / 18.0f;
}

Vec3 faceCentre(const Vec3& a, const Vec3& b, const Vec3& c) {
    constexpr float kThird = 0.33333334f;
    return {(c.x + b.x + a.x) * kThird, (c.y + b.y + a.y) * kThird, (c.z + b.z + a.z) * kThird};
}
