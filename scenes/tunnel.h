// What the tunnel's setup built, for checks from outside the scene.
#pragma once

#include "core/shared.h"

#include <vector>

// The spark offsets as setupTunnel left them (empty before it and after
// releaseTunnel).
const std::vector<Vec3>& tunnelSparkOffsets();
