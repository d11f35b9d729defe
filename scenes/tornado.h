// What the tornado's setup built, for checks from outside the scene.
#pragma once

#include "core/shared.h"

#include <vector>

// The flare positions as setupTornado left them (empty before it and after
// releaseTornado).
const std::vector<Vec3>& tornadoFlarePositions();

// Test switch: true draws the backdrop and the glow with their shared
// pictures' trilinear filter instead of plain bilinear; the two must give the
// same pixels.
void useMipmappedTornadoBackdrop(bool mipmapped);
