// The tunnel's frame math as plain functions: the breathing deformation, the
// passing object, the sparks and the chased object's face centres.
#pragma once

#include "core/shared.h"
#include "render/camera_path.h"

#include <vector>

// Keys per path, and the paths' timing.
constexpr int kTunnelPathKeys = 12;
constexpr float kTunnelSegmentSeconds = 4.6f;
constexpr float kTunnelTension = 0.5f;

// Fills the eye, look-at and chased-object paths (12 keys each).
void setTunnelPathKeys(PathKey* cameraKeys, PathKey* targetKeys, PathKey* objectKeys);

// Eye, look-at point and chased object at time t.
struct TunnelView {
    Vec3 eye;
    Vec3 centre;
    Vec3 object;
};
TunnelView tunnelViewAt(const CameraPath& camera, const CameraPath& target, const CameraPath& object, float t,
                        float start);

// The half-size copy of the chased object that drifts by three times.
struct PassingObject {
    bool active = false;
    Vec3 position;  // world position this frame, already moved by -8 t along z
};
PassingObject passingObjectAt(float t);

// Radial factor of the tunnel's cross-section for a rest vertex (x, y) at
// phase 0.3 lt: 1 + 0.3 (sin(y / 2pi + 2 phase) + sin(x / 3pi + phase)).
float tunnelDeformFactor(float x, float y, float phase);
// Writes the deformed positions of all rest vertices (x, y, z floats) into out.
void deformTunnel(const float* rest, float* out, int vertexCount, float lt);

// Spark offsets: for m = 0..179, three draws in the order x, y, z; x and y
// scaled by cos(m) and sin(m) (m in radians) into 12 units, z into [0, 200].
std::vector<Vec3> buildTunnelSparks();
constexpr int kTunnelSparkCount = 180;

// How far spark with offset z has run along its 200-unit stream at time t.
float sparkRun(float t, float offsetZ);
// Alpha of a spark w units into its run: rising to 0.5 at 20, then fading.
float sparkAlpha(float w);
// Half size of spark m: small for every fourth spark, large otherwise.
float sparkHalfSize(int m);

// Alpha of trail layer j behind a face of the chased object.
float trailAlpha(int j);

// Share of the flare picture's side the trail flares leave undrawn along each
// border: within 29 texels (of 128) of its edge every texel adds less than one
// level to the frame at the trails' strongest, colour 0.45 at alpha 0.5.
constexpr float kTrailFlareInset = 29.0f / 128.0f;
constexpr float kTrailFlareStrongest = 0.45f * 0.5f;

// Face centre as the scene computes it: (C + B + A) times the float nearest 1/3.
Vec3 faceCentre(const Vec3& a, const Vec3& b, const Vec3& c);
