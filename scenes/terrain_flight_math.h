// The terrain flight's frame math as plain functions: the up vector, which
// dust particles are drawn, the title and ghost fades and the torus flares.
#pragma once

#include "core/shared.h"
#include "render/camera_path.h"

#include <vector>

// Seconds after the scene start from which the torus stands and the dust thins.
constexpr float kTorusDelay = 29.0f;

// Keys per flight path, and the paths' timing.
constexpr int kTerrainPathKeys = 13;
constexpr float kTerrainSegmentSeconds = 5.0f;

// Fills the eye path and the look-at path (13 keys each) in key order.
void setTerrainPathKeys(PathKey* cameraKeys, PathKey* targetKeys);

// The flight camera at time t: eye, look-at point and banked up vector.
struct FlightView {
    Vec3 eye;
    Vec3 centre;
    Vec3 up;
};
FlightView terrainViewAt(const CameraPath& camera, const CameraPath& target, float t, float start);

// Up vector of the flight camera: banks with the sideways eye-target distance.
Vec3 terrainUpVector(const Vec3& eye, const Vec3& centre);

// True once the torus is drawn (strictly after start + 29 s).
bool torusVisible(float t, float start);

// The dust particles drawn at time t: indices first, first + step, ... below end.
struct IndexStride {
    int first;
    int end;
    int step;
};
// Every second point before start + 29 s, then only 1500, 1502, ... 2398
// (all clipped to the cloud's count).
IndexStride dustIndices(float t, float start, int count);
// The thinned dust alone: 1500, 1502, ... 2398, clipped to the cloud's count
// (the torus part of the flight and the finale).
IndexStride thinnedDustIndices(int count);

// The title window: 10.75 < lt < 22 (local time).
bool titleVisible(float lt);
// Alpha of the title picture at local time lt.
float titleAlpha(float lt);
// Alpha of the three ghost copies at local time lt.
float ghostAlpha(float lt);
// Horizontal breathing scale of the title picture.
float titleBreath(float lt);
// Eye-space centre and half size of ghost g (0..2) at local time lt.
Vec3 ghostPosition(int g, float lt);
float ghostHalfSize(int g);

// Position of torus flare i (0..2) in row k (0..2), relative to the torus.
Vec3 torusFlarePosition(int k, int i, float t);

// The rising particles: for each terrain vertex in order its x and z with a
// random height in [0, 100] (one randomInt draw per vertex, in vertex order).
std::vector<Vec3> buildParticleCloud(const std::vector<Vec3>& terrainVertices);
