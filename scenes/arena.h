// What the arena's setup built, for checks from outside the scene.
#pragma once

#include "scenes/arena_math.h"

// The fog particles as setupArena left them (empty before it and after
// releaseArena).
const ArenaFogParticles& arenaFogParticles();
