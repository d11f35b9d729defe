/*
 * Computes where the camera, the blob's balls and the fog sprites are in a frame, and how strongly
 * the fog shows. The path keys and the fog particles are filled in once at setup; the per-frame
 * functions then work from their arguments and constants and store nothing here. Show time t
 * drives the up vector, the iso level and the fog, while the ball orbits run on scene time u, with
 * t modulating just three of them.
 */
#include "scenes/blobs_math.h"

#include <algorithm>
#include <cmath>

namespace {

// Eye and target keys: the camera circles and climbs above the blob while the
// target wanders out and back once, then stays on the origin.
constexpr float kEyeKeys[kBlobPathKeys][3] = {
    {0, 0, 0},     {30, 50, 0},   {50, 20, 20},  {30, -20, 10}, {10, -50, 40},
    {-40, -20, 50}, {-50, 10, 40}, {-30, 40, 50}, {0, 50, 60},   {40, 80, 60},
    {40, 80, 60},  {40, 60, 0},   {40, 40, -60}, {80, 60, 0},   {40, 80, 60},
    {0, 100, 80},  {-40, 90, 90}, {-30, 80, 70}, {0, 80, 60},   {40, 80, 60},
};
constexpr float kTargetKeys[kBlobPathKeys][3] = {
    {0, 0, 0},   {0, 0, 0},    {90, 0, 90}, {0, 90, 0}, {-50, 0, -90}, {0, -90, 0}, {90, 0, 100},
    {50, 90, 20}, {0, 0, 0},   {0, 0, 0},   {0, 0, 0},  {0, 0, 0},     {0, 0, 0},   {0, 0, 0},
    {0, 0, 0},   {0, 0, 0},    {0, 0, 0},   {0, 0, 0},  {0, 0, 0},     {0, 0, 0},
};

// Where the star's balls rest: two in the middle, six on the axes.
constexpr float kStarReach = 45.0f;
// Rows are indexed by ball number and must equal what the orbit formulas in blobBallPosition give
// at a = 0, so 45 here and kStarReach have to change together.
constexpr float kStar[kBlobBallCount][3] = {
    {0, 0, 0}, {45, 0, 0}, {-45, 0, 0}, {0, -45, 0}, {0, 45, 0}, {0, 0, 45}, {0, 0, -45}, {0, 0, 0},
};

// Fog particles' random ranges: 100 units wide around 0, speeds from 10.
constexpr float kFogSpread = 100.0f;
constexpr float kFogSpeedBase = 10.0f;
constexpr float kFogDepthWrap = 2000.0f;
constexpr float kDegreesToRadians = 3.14159265f / 180.0f;

// One random value times 100 (an integer product), scaled into [0, 100].
float randomHundred() {
    return static_cast<float>(randomInt() * 100) * kRandomScale;
}

}  // namespace

void setBlobPathKeys(PathKey* eyeKeys, PathKey* targetKeys) {
    for (int i = 0; i < kBlobPathKeys; ++i) {
        setKey(eyeKeys[i], kEyeKeys[i][0], kEyeKeys[i][1], kEyeKeys[i][2]);
        setKey(targetKeys[i], kTargetKeys[i][0], kTargetKeys[i][1], kTargetKeys[i][2]);
    }
}

// Both paths share tension, segment length and start, which keeps eye key i and target key i in
// step.
BlobView blobViewAt(const CameraPath& eye, const CameraPath& target, float t, float start) {
    BlobView view;
    evalPath(eye.keys, eye.count, kBlobTension, kBlobSegmentSeconds, t, start, view.eye);
    evalPath(target.keys, target.count, kBlobTension, kBlobSegmentSeconds, t, start, view.target);
    return view;
}

Vec3 blobUpVector(float t) {
    return {std::sin(0.2f * t), 1.0f, 0.0f};
}

// Reaches 0 at a = 11.25 and the floor of -30 at a = 18.75.
float blobOuterReach(float a) {
    return std::max(kStarReach - 4.0f * a, -30.0f);
}

Vec3 blobBallPosition(int ball, float u, float t) {
    // Guards the table lookup, and keeps the switch's default case for ball 7 alone.
    if (ball < 0 || ball >= kBlobBallCount) {
        return {};
    }
    if (u < kBlobRestSeconds) {
        return {kStar[ball][0], kStar[ball][1], kStar[ball][2]};
    }
    // At u = 11 this is 0, so every sine of b vanishes and q is 45: ball 1 gives (45, 0, 0), its
    // star position, and the orbit starts without a jump.
    const float a = u - kBlobRestSeconds;
    const float b = 0.7f * a;
    const float q = blobOuterReach(a);
    const float s1 = std::sin(b), s2 = std::sin(2.0f * b), s3 = std::sin(3.0f * b);
    const float s4 = std::sin(4.0f * b), s5 = std::sin(5.0f * b);
    const float st = std::sin(t);
    switch (ball) {
        case 0: return {40.0f * s2, -40.0f * s2, 40.0f * s1};
        case 1: return {q + 30.0f * s2, 35.0f * s4, 30.0f * s2};
        case 2: return {-q - 45.0f * s4, -30.0f * s3, 30.0f * s2};
        case 3: return {35.0f * s2, -q - 30.0f * s4, -40.0f * s1 * st};
        case 4: return {-35.0f * s3, q + 35.0f * s2, 40.0f * s3};
        case 5: return {30.0f * s1, 30.0f * s2, q + 35.0f * s1};
        case 6: return {-35.0f * s2, -25.0f * s2, -q - 40.0f * s2 * st};
        default: return {30.0f * s1, 40.0f * s5 * st, 35.0f * s2};
    }
}

float blobIsoLevel(float t) {
    return 0.004f + 0.0013f * std::sin(t + 3.0f);
}

// Positions and speeds take separate loops because the order of draws decides which value each
// particle gets; merging them would change the fog for the same seed.
std::vector<FogParticle> buildFogParticles() {
    std::vector<FogParticle> particles(kFogParticleCount);
    for (int j = 0; j < kFogParticleCount; ++j) {
        FogParticle& p = particles[static_cast<size_t>(j)];
        p.origin.x = randomHundred() - 0.5f * kFogSpread;
        p.origin.y = randomHundred() - 0.5f * kFogSpread;
        p.origin.z = 1000.0f - 2.0f * static_cast<float>(j);
    }
    for (FogParticle& p : particles) {
        p.speed = randomHundred() + kFogSpeedBase;
    }
    return particles;
}

Vec3 fogParticlePosition(const FogParticle& particle, float t) {
    const Vec3& o = particle.origin;
    // The starting depth doubles as the sway's phase in radians, so neighbours 2 units apart do
    // not sway together.
    Vec3 p{o.x + 5.0f * std::cos(0.2f * t + o.z), o.y + 7.0f * std::sin(0.3f * t + o.z),
           o.z - 0.5f * t * particle.speed};
    // One lift only: a particle that has fallen past -3000 stays out of sight.
    if (p.z < -1000.0f) {
        // For example, origin z 0 and speed 100 at t = 30 give -1500, lifted to 500.
        p.z += kFogDepthWrap;
    }
    return p;
}

float fogSpriteAlpha(float eyeZ) {
    return 0.5f - std::fabs(eyeZ) / 600.0f;
}

bool fogSpriteVisible(float eyeZ) {
    // The sign test is needed because the alpha uses |z|: a sprite at z = 150, behind the eye,
    // would still get 0.25.
    return eyeZ < 0.0f && fogSpriteAlpha(eyeZ) > 0.0f;
}

// The depth must not be 0, since it ends up in the divisor; drawFog checks fogSpriteVisible first.
// At z = -100, half size 30, 128 texels, 100 degrees and 600 rows, halfView is about 119 and the
// sprite spans about 151 pixels, or 1.18 per texel.
float fogSpritePixelsPerTexel(float eyeZ, float halfSize, int textureSize, float fieldOfView, int viewportHeight) {
    const float halfView = std::fabs(eyeZ) * std::tan(0.5f * fieldOfView * kDegreesToRadians);
    const float pixelsAcross = 2.0f * halfSize * 0.5f * static_cast<float>(viewportHeight) / halfView;
    return pixelsAcross / static_cast<float>(textureSize);
}
