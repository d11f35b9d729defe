// What the tunnel's setup built, for checks from outside the scene.
#pragma once

#include "core/shared.h"

#include <vector>

// The spark offsets as setupTunnel left them (empty before it and after
// releaseTunnel).
const std::vector<Vec3>& tunnelSparkOffsets();

// The cheaper ways the scene draws, each on unless a test turns it off to
// compare against the picture drawn the exact way.
struct TunnelShortcuts {
    bool nearestTrailMipmap = true;  // the face trails read one mipmap level
    bool croppedTrailFlares = true;  // trail flares leave out their dark border
};
void setTunnelShortcuts(const TunnelShortcuts& shortcuts);
