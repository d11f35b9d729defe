// The intro's frame math as plain functions: camera cuts, arm sway, credit
// clouds and their timing, caption fades and the rising bubbles.
#pragma once

#include "core/shared.h"

#include <cstdint>
#include <vector>

// An eye and the point it looks at (the up vector is fixed by the caller).
struct LookAt {
    Vec3 eye;
    Vec3 centre;
};

// The intro camera at show time t: the slow orbit up to 40.5 s, then the
// quick cuts to 43 s (every window closed at its upper end).
LookAt introCamera(float t);

// Sway of copy j (1..14) along an arm, in degrees about (1, 1, 1).
float armSwayDegrees(float t, int j);
// Uniform scale of copy j along an arm: shrinks towards the tip.
float armCopyScale(int j);

// A handle picture turned into sprite positions: every second pixel in storage
// order whose red byte is above 128, centred, 0.015 units per pixel, y up.
struct CreditCloud {
    std::vector<Vec3> home;
};
// rgb holds width * height pixels of three bytes, rows bottom-up.
CreditCloud buildCreditCloud(const uint8_t* rgb, int width, int height);

// How one credit cloud is drawn at show time t.
struct CloudLook {
    bool visible = false;
    bool bursting = false;
    float alpha = 0.0f;      // sprite colour alpha (clamped by GL when drawn)
    float halfSize = 0.0f;   // sprite half size
    float burstTime = 0.0f;  // d: seconds into the burst window
};
// Cloud 0, 1, 2 (vekto, quib, dorpi) at show time t.
CloudLook creditCloudLook(int cloud, float t);

// Share of the credit flare picture's side the cloud sprites leave undrawn
// along each border: within 11 texels (of 64) of its edge every texel adds
// less than one level to the frame at the clouds' strongest alpha, 0.9.
constexpr float kCreditFlareInset = 11.0f / 64.0f;
constexpr float kCreditFlareStrongestAlpha = 0.9f;
// Where particle k of a bursting cloud is, d seconds into the burst.
Vec3 burstPosition(const Vec3& home, int k, float d);

// Caption 0, 1, 2 (code, graphics, music): true with its alpha while shown.
bool captionAlpha(int caption, float t, float& alpha);
// Where caption 0, 1, 2 is placed in eye space.
Vec3 captionPosition(int caption);

// A rising sprite's eye-space height: y moves up 5 units per second and wraps
// into -50..50 (fmod keeps the dividend's sign, so below the eye it can reach -150).
float risingSpriteY(float eyeY, float t);
