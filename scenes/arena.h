// What the arena's setup built, for checks from outside the scene.
#pragma once

#include "scenes/arena_math.h"

// The fog particles as setupArena left them (empty before it and after
// releaseArena).
const ArenaFogParticles& arenaFogParticles();

// For picture checks: true draws the fog puffs as exactly as the scene can
// (trilinear sampling of their picture), false as the show draws them. Needs
// the loaded show; the show starts with false.
void setArenaFogExactForTest(bool exact);
