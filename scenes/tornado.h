// What the tornado's setup built, for checks from outside the scene.
#pragma once

#include "core/shared.h"

#include <vector>

// The flare positions as setupTornado left them (empty before it and after
// releaseTornado).
const std::vector<Vec3>& tornadoFlarePositions();

// The cheaper ways the scene draws, each on unless a test turns it off to
// compare against the picture drawn the exact way.
struct TornadoShortcuts {
    bool bilinearBackdrop = true;      // backdrop and glow skip the trilinear filter
    bool croppedGlow = true;           // glow and flares leave out their dark border
    bool culledStripBackFaces = true;  // strips send no triangle that faces away
};
void setTornadoShortcuts(const TornadoShortcuts& shortcuts);
