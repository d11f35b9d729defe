// The blob scene's frame math as plain functions: the two camera paths, the
// eight balls of the chrome blob, its breathing iso level and the drifting
// fog sprites.
#pragma once

#include "core/shared.h"
#include "render/camera_path.h"

#include <vector>

// Keys per path, and the paths' timing.
constexpr int kBlobPathKeys = 20;
constexpr float kBlobSegmentSeconds = 2.68f;
constexpr float kBlobTension = 0.5f;

// Fills the eye path and the target path (20 keys each); the target path
// also carries the blob.
void setBlobPathKeys(PathKey* eyeKeys, PathKey* targetKeys);

// Eye and look-at point (the blob's centre) at show time t.
struct BlobView {
    Vec3 eye;
    Vec3 target;
};
BlobView blobViewAt(const CameraPath& eye, const CameraPath& target, float t, float start);

// The camera's up vector (sin 0.2 t, 1, 0): the view rolls slowly.
Vec3 blobUpVector(float t);

// Balls of the blob field.
constexpr int kBlobBallCount = 8;
// Seconds the balls rest in their star before they start to orbit.
constexpr float kBlobRestSeconds = 11.0f;

// Reach of the star's outer balls once the orbit has run `a` seconds:
// 45 shrinking by 4 per second, through 0 (all in the centre) to -30 (drawn
// through to the far side), where it stays.
float blobOuterReach(float a);

// Centre of ball `ball` (0..7), relative to the blob's centre, u seconds into
// the scene at show time t. Before u = 11 a fixed six-pointed star with two
// balls in the middle; from then on orbits that start from the same star.
Vec3 blobBallPosition(int ball, float u, float t);

// The iso level the surface is traced at: 0.004 + 0.0013 sin(t + 3), so the
// blob swells and shrinks.
float blobIsoLevel(float t);

// One fog sprite: where it starts and how fast it falls back along -z and
// turns (degrees per second of show time).
struct FogParticle {
    Vec3 origin;
    float speed = 0.0f;
};
constexpr int kFogParticleCount = 1000;

// Share of the fog sprite picture's side left undrawn along each border:
// within 20 texels (of 128) of its edge every texel adds less than one level
// to the frame even at the sprite's strongest (alpha 0.5).
constexpr float kFogSpriteInset = 20.0f / 128.0f;
constexpr float kFogSpriteStrongestAlpha = 0.5f;

// Draws 3000 values from the generator (the caller seeds it): x and y of every
// particle into [-50, 50] first, then every speed into [10, 110]; particle j
// starts at depth 1000 - 2 j.
std::vector<FogParticle> buildFogParticles();

// World position of a fog particle at show time t: a small sway in x and y
// and a fall along -z, lifted by 2000 once when it has passed -1000.
Vec3 fogParticlePosition(const FogParticle& particle, float t);

// Alpha of a fog sprite at eye-space depth z before GL's clamp:
// 0.5 - |z| / 600, so nothing is left from 300 units off the eye plane on.
float fogSpriteAlpha(float eyeZ);

// False when a sprite at eye-space depth z adds nothing to the picture: its
// clamped alpha is 0 under additive blending and it writes no depth, or it lies
// on or behind the eye plane, where the near plane clips all of it (a sprite
// faces the camera, so its corners share that depth).
bool fogSpriteVisible(float eyeZ);

// Screen pixels per texel across a camera-facing fog sprite of half size
// halfSize (units) with a texture textureSize texels wide, at eye-space depth
// eyeZ, under a lens of vertical field fieldOfView degrees over
// viewportHeight rows. Above 1 the texture is magnified.
float fogSpritePixelsPerTexel(float eyeZ, float halfSize, int textureSize, float fieldOfView, int viewportHeight);
