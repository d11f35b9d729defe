// What the arena's setup built, for checks from outside the scene.
#pragma once

#include "scenes/arena_math.h"

// The fog particles as setupArena left them (empty before it and after
// releaseArena).
const ArenaFogParticles& arenaFogParticles();

// The cheaper ways the scene draws, each on unless a test turns it off to
// compare against the picture drawn the exact way. The filters apply to the
// loaded pictures at once and to those a later setup loads.
struct ArenaShortcuts {
    bool nearestFogMipmap = true;      // the fog puffs read one mipmap level
    bool croppedFogPuffs = true;       // fog puffs leave out their dark border
    bool croppedGlows = true;          // the swirls leave out their dark border
    bool nearestSurfaceMipmap = true;  // arena, lift and dome read one mipmap level
    bool batchedFogPuffs = true;       // fog puffs turned on the CPU, one draw
};
void setArenaShortcuts(const ArenaShortcuts& shortcuts);
