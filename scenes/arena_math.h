// The arena's frame math as plain functions: the lift height, the fog timing,
// the shot and its camera, the spin frame of the sculpture and the fog
// particles' lines and positions. s is the scene's local time, t the show time.
#pragma once

#include "core/shared.h"

#include <vector>

// Lift height: -110 at rest; from s = 29 it rises 10 units a second until it
// stops at 0 (s = 40); from s = 54 (the last shot) it is back at -110.
float arenaLiftHeight(float s);

// The fog cone is drawn for 27 <= s < 42.
bool arenaFogVisible(float s);
// Fog alpha: rising from 0 at s = 27 to 0.99 at 31, held, falling from 38 to 42.
float arenaFogAlpha(float s);

// The search-light beam sweeps in shots 1, 2 and 4.
bool arenaBeamVisible(float s);

// The shot (1 to 6) at local time s; each shot's interval includes its start.
int arenaShot(float s);

// The cuts between shots, where the white flashes peak.
constexpr float kArenaCuts[5] = {12.0f, 27.0f, 32.0f, 43.0f, 54.0f};
// How long a flash takes to rise before a cut and to fall after it.
constexpr float kArenaFlashSeconds = 0.25f;

// The sculpture's spin frame as a column-major matrix (the product of
// translate (0, 19.9 + L, 0), rotate 50 t degrees about y and rotate
// 15 sin(2 t) degrees about x): a point is tilted about x, turned about y,
// then lifted.
void arenaSpinFrame(float lift, float t, float matrix[16]);
// A world point carried through the spin frame.
Vec3 arenaSpinPoint(const Vec3& point, float lift, float t);

// One frame's camera. Shots 1 to 5 look from eye to centre with `up`; shot 6
// has no look-at but climbs (translate (0, 0, climb)), rolls (`roll` degrees
// about z) and looks straight down (90 degrees about x).
struct ArenaCamera {
    int shot = 1;
    float fieldOfView = 90.0f;  // for the sky; shot 6 draws the rest at 150
    bool lookAt = true;
    Vec3 eye;
    Vec3 centre;
    Vec3 up{0.0f, 1.0f, 0.0f};
    float climb = 0.0f;
    float roll = 0.0f;
};
ArenaCamera arenaCameraAt(float s, float t);

// Field of view of everything shot 6 draws after its sky.
constexpr float kArenaWideFieldOfView = 150.0f;

// The fog cone: particle j starts on a circle of radius 69 at height -150 and
// streams towards the circle of radius 88 at height -70 at the same angle j
// (radians), already j * 0.1 units along its line; speeds in [10, 110].
constexpr int kArenaFogCount = 800;

// Shares of the sprite pictures' sides left undrawn along each border. Within
// 16 texels (of 128) of the fog puff picture's edge every texel adds less than
// one level to the frame even at full alpha; within 56 texels (of 256) of the
// swirl picture's edge less than one level at the swirls' alpha.
constexpr float kArenaFogInset = 16.0f / 128.0f;
constexpr float kArenaGlowInset = 56.0f / 256.0f;
constexpr float kArenaGlowAlpha = 0.1f;

// The turn about +z that glRotatef(degrees, 0, 0, axisZ) makes: the axis
// only gives the sense (a negative one turns the other way), and a zero axis
// turns nothing.
float arenaFogTurnDegrees(float degrees, float axisZ);
struct ArenaFogParticles {
    std::vector<Vec3> base;
    std::vector<Vec3> direction;  // unit length
    std::vector<float> speed;
};
// Base point and direction of particle j.
Vec3 arenaFogDirection(int j);
Vec3 arenaFogBase(int j);
// All 800 particles; draws 800 values from the shared generator (speeds, in
// index order) without seeding it.
ArenaFogParticles buildArenaFog();

// Where a particle is at time s: moved speed * s * 0.2 along its line and
// wrapped back 80 units at a time while above -70; `fade` is |y + 70| / 70,
// 0 at the top of the cone.
struct ArenaFogSprite {
    Vec3 position;
    float fade = 0.0f;
};
ArenaFogSprite arenaFogSpriteAt(const Vec3& base, const Vec3& direction, float speed, float s);
// Half size of a sprite with that fade: 10 at the top, shrinking below.
float arenaFogHalfSize(float fade);
