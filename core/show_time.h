// The show time the draw steps read: set once per frame by the timeline,
// before it calls the scene whose window holds it.
#pragma once

#include "core/shared.h"

// Seconds since the show started.
extern SceneTime sceneTime;
