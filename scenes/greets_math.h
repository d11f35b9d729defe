// The greets scene's frame math as plain functions: the camera flight over the
// stage, the time windows of the centrepieces and the pale bubbles.
#pragma once

#include "core/shared.h"
#include "render/camera_path.h"

// Keys per path, and the paths' timing.
constexpr int kGreetsPathKeys = 60;
constexpr float kGreetsSegmentSeconds = 1.75f;
constexpr float kGreetsTension = 0.5f;

// Fills the eye and look-at paths (60 keys each).
void setGreetsPathKeys(PathKey* eyeKeys, PathKey* targetKeys);

// Eye and look-at point at show time t for a scene that starts at start.
struct GreetsView {
    Vec3 eye;
    Vec3 target;
};
GreetsView greetsViewAt(const CameraPath& eye, const CameraPath& target, float t, float start);

// Which centrepiece stands on the central platform at local time s (open
// windows, never overlapping): ring sculpture 0, 1 or 2, the torus, or none.
enum class Centrepiece { None, Sculpture1, Sculpture2, Sculpture3, Torus };
Centrepiece centrepieceAt(float s);

// Every twelfth point of the particle cloud is a bubble.
constexpr int kBubbleStride = 12;
// How many bubbles a cloud of cloudSize points yields (points 0, 12, 24, ...).
int bubbleCount(int cloudSize);
