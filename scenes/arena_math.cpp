/*
 * Computes the arena's lift, shots, camera and fog from the times passed in, drawing nothing and
 * keeping no state of its own. The camera gets its shot from the cut table and its aim at the
 * sculpture from the same lift and spin frame that place the spinning pieces, so the two stay
 * together. Fog is built once as base, direction and speed per puff; positions are then worked out
 * afresh from the time, so frames may come in any order.
 */
#include "scenes/arena_math.h"

#include "render/camera_path.h"

#include <cmath>

namespace {

constexpr double kDegreesToRadians = 3.14159265358979323846 / 180.0;

// The lift's rest height and the height of the fog cone's top.
constexpr float kLiftRest = -110.0f;
constexpr float kFogTop = -70.0f;

// Field of view of each shot's sky (shot 6 draws the rest wider).
constexpr float kShotFieldOfView[6] = {90.0f, 45.0f, 67.5f, 67.5f, 67.5f, 90.0f};

Vec3 vec(float x, float y, float z) {
    return Vec3{x, y, z};
}

}  // namespace

float arenaLiftHeight(float s) {
    if (s < 29.0f || s >= 54.0f) {
        return kLiftRest;
    }
    const float rising = 10.0f * (s - 29.0f) + kLiftRest;
    return rising > 0.0f ? 0.0f : rising;
}

bool arenaFogVisible(float s) {
    return s >= 27.0f && s < 42.0f;
}

float arenaFogAlpha(float s) {
    if (s >= 27.0f && s < 31.0f) {
        // The slope is 0.99 / 4, so the four-second ramp meets the held value without a jump; s =
        // 29 gives 0.495.
        return (s - 27.0f) * 0.2475f;
    }
    if (s >= 31.0f && s < 38.0f) {
        return 0.99f;
    }
    if (s >= 38.0f && s < 42.0f) {
        return 0.99f - (s - 38.0f) * 0.2475f;
    }
    return 0.0f;
}

bool arenaBeamVisible(float s) {
    // These limits repeat values of kArenaCuts, so moving a cut means changing them here too.
    return s < 27.0f || (s >= 32.0f && s < 43.0f);
}

int arenaShot(float s) {
    int shot = 1;
    for (float cut : kArenaCuts) {
        // Adds one for each cut reached: s = 27 has reached 12 and 27, giving shot 3.
        shot += s >= cut ? 1 : 0;
    }
    return shot;
}

void arenaSpinFrame(float lift, float t, float m[16]) {
    const double turn = static_cast<double>(50.0f * t) * kDegreesToRadians;
    const double tilt = static_cast<double>(15.0f * std::sin(2.0f * t)) * kDegreesToRadians;
    const float ca = static_cast<float>(std::cos(turn));
    const float sa = static_cast<float>(std::sin(turn));
    const float cb = static_cast<float>(std::cos(tilt));
    const float sb = static_cast<float>(std::sin(tilt));
    // Columns of rotate-y(turn) * rotate-x(tilt), then the lift.
    const float columns[16] = {
        ca,      0.0f,          -sa,     0.0f,  //
        sa * sb, cb,            ca * sb, 0.0f,  //
        sa * cb, -sb,           ca * cb, 0.0f,  //
        0.0f,    19.9f + lift,  0.0f,    1.0f,
    };
    for (int i = 0; i < 16; ++i) {
        m[i] = columns[i];
    }
}

Vec3 arenaSpinPoint(const Vec3& point, float lift, float t) {
    float m[16];
    arenaSpinFrame(lift, t, m);
    // Works on a copy, because transformPoint overwrites its argument.
    Vec3 p = point;
    transformPoint(p, m);
    return p;
}

ArenaCamera arenaCameraAt(float s, float t) {
    ArenaCamera c;
    c.shot = arenaShot(s);
    c.fieldOfView = kShotFieldOfView[c.shot - 1];
    const float lift = arenaLiftHeight(s);
    switch (c.shot) {
        case 1: {
            const float a = (s - 1.0f) * 0.48f;
            c.eye = vec(150.0f * std::cos(a), 50.0f * (std::sin(a) + 1.0f), 200.0f * std::sin(a));
            c.centre = vec(0.0f, 100.0f * std::sin(a), 0.0f);
            break;
        }
        case 2: {
            const float u = s - 4.0f;
            c.eye = vec(90.0f * std::cos(1.5f * u), 70.0f * std::sin(0.25f * u) - 40.0f, 170.0f * std::sin(0.5f * u));
            c.centre = arenaSpinPoint(vec(0.0f, 30.0f, 44.0f), lift, t);
            break;
        }
        case 3: {
            const float a = 0.2f * s;
            c.eye = vec(80.0f * std::cos(a), lift + 90.0f, 80.0f * std::sin(a));
            c.centre = vec(0.0f, -100.0f, 0.0f);
            break;
        }
        case 4: {
            const float a = 0.4f * s;
            c.eye = vec(180.0f * std::cos(a), -10.0f, 180.0f * std::sin(a));
            // The aim climbs at the lift's speed, 40 below it (-120 against -80 at s = 32), until
            // the lift stops at s = 40.
            c.centre = vec(0.0f, 10.0f * (s - 32.0f) - 120.0f, 0.0f);
            break;
        }
        case 5:
            // All three carried through the spin frame as points: the up
            // vector includes the frame's lift.
            c.eye = arenaSpinPoint(vec(30.0f - 22.0f * std::cos(0.1f * s), 25.0f, 44.0f), lift, t);
            c.centre = arenaSpinPoint(vec(0.0f, 30.0f, 44.0f), lift, t);
            // The length of 600 keeps the added height of 19.9 + lift a small part of the vector,
            // whose direction is what gluLookAt uses.
            c.up = arenaSpinPoint(vec(0.0f, 600.0f, 0.0f), lift, t);
            break;
        default:
            c.lookAt = false;
            // Counted from the last cut: climb is 80 at s = 54 and 0 at s = 58.
            c.climb = 80.0f - 20.0f * (s - 54.0f);
            c.roll = 90.0f * std::sin(0.5f * (s - 54.0f));
            break;
    }
    return c;
}

Vec3 arenaFogDirection(int j) {
    const float angle = static_cast<float>(j);
    const float c = std::cos(angle);
    const float sn = std::sin(angle);
    Vec3 d = vec(88.0f * c - 69.0f * c, -70.0f - -150.0f, 88.0f * sn - 69.0f * sn);
    normalize(d);
    return d;
}

Vec3 arenaFogBase(int j) {
    const float angle = static_cast<float>(j);
    const Vec3 d = arenaFogDirection(j);
    // Staggers the puffs along their lines: the last, j = 799, starts 79.9 units along, just short
    // of the 80-unit wrap.
    const float along = static_cast<float>(j) * 0.1f;
    return vec(69.0f * std::cos(angle) + d.x * along, -150.0f + d.y * along, 69.0f * std::sin(angle) + d.z * along);
}

ArenaFogParticles buildArenaFog() {
    ArenaFogParticles fog;
    fog.base.resize(kArenaFogCount);
    fog.direction.resize(kArenaFogCount);
    fog.speed.resize(kArenaFogCount);
    for (int j = 0; j < kArenaFogCount; ++j) {
        fog.base[j] = arenaFogBase(j);
        fog.direction[j] = arenaFogDirection(j);
    }
    // One draw per puff in index order; an extra draw would shift every later value taken from the
    // shared generator.
    for (int j = 0; j < kArenaFogCount; ++j) {
        fog.speed[j] = static_cast<float>(randomInt()) * 100.0f * kRandomScale + 10.0f;
    }
    return fog;
}

ArenaFogSprite arenaFogSpriteAt(const Vec3& base, const Vec3& direction, float speed, float s) {
    ArenaFogSprite sprite;
    Vec3& q = sprite.position;
    q = vec(base.x + direction.x * speed * s * 0.2f, base.y + direction.y * speed * s * 0.2f,
            base.z + direction.z * speed * s * 0.2f);
    // Ends only because direction.y is positive, about 0.97 for the directions built here, so each
    // step lowers y by about 77.8. With j = 0, speed 50 and s = 30 the puff has moved 300 units to
    // y = 141.9, and three steps bring it to -91.6.
    while (q.y > kFogTop) {
        q = vec(q.x - 80.0f * direction.x, q.y - 80.0f * direction.y, q.z - 80.0f * direction.z);
    }
    // This can pass 1: at y = -150 it is 80 / 70, about 1.14, for a half size of about 6.6.
    sprite.fade = std::fabs(q.y - kFogTop) / 70.0f;
    return sprite;
}

float arenaFogHalfSize(float fade) {
    return 10.0f - 3.0f * fade;
}

float arenaFogTurnDegrees(float degrees, float axisZ) {
    if (axisZ > 0.0f) {
        return degrees;
    }
    return axisZ < 0.0f ? -degrees : 0.0f;
}
