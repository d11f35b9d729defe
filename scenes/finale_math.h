// The finale's frame math as plain functions: the flight out of the torus
// that stops and holds its camera, and the fades of the three end pictures.
#pragma once

#include "core/shared.h"
#include "render/camera_path.h"

// Keys per path, and the paths' timing.
constexpr int kFinaleKeyCount = 4;
constexpr float kFinaleSegmentSeconds = 5.0f;
// Local time at which the camera stops; later frames keep the last camera.
constexpr float kFinaleCameraStops = 7.5f;
// Local time from which the end pictures show over a rising black overlay.
constexpr float kEndPicturesFrom = 10.0f;
// Seconds the black overlay takes to cover the landscape.
constexpr float kEndBlackSeconds = 1.0f;
// Local time from which the landscape is no longer drawn.
constexpr float kFinaleLandscapeUntil = 12.0f;

// Fills the eye path and the look-at path (4 keys each) in key order.
void setFinalePathKeys(PathKey* cameraKeys, PathKey* targetKeys);

// An eye and the point it looks at (up is (0, 1, 0)).
struct FinaleCamera {
    Vec3 eye;
    Vec3 centre;
};

// The camera on the two paths at show time t.
FinaleCamera finaleCameraOnPaths(const CameraPath& eyePath, const CameraPath& targetPath, float t, float start);

// The camera kept from frame to frame once the flight has stopped.
struct HeldCamera {
    FinaleCamera camera{};
    bool saved = false;
};

// The camera of the frame at show time t. Before the stop it follows the
// paths and is saved in held; from the stop on the saved camera is reused.
// When no frame fell before the stop (a frame longer than the flight), the
// camera of the stop itself is saved and used.
FinaleCamera finaleFrameCamera(const CameraPath& eyePath, const CameraPath& targetPath, float t, float start,
                               HeldCamera& held);

// True while the landscape part is drawn (local time s < 12).
bool finaleLandscapeShown(float s);

// True when the torus is drawn: every frame except one at exactly the start.
bool finaleTorusShown(float t, float start);

// Which end pictures a frame draws, in order.
enum class EndPicturesPhase {
    None,                 // s < 10
    FirstFadesIn,         // [10, 12): black overlay, then the first picture
    SecondJoins,          // [12, 17): the first, then the second over it
    ThirdReplacesSecond,  // from 17: the first, the second fading, the third
};

// Colour alphas of the end pictures at local time s, as given to GL (which
// clamps them to [0, 1]); black is the alpha the black overlay reaches.
struct EndPictures {
    EndPicturesPhase phase = EndPicturesPhase::None;
    float black = 0.0f;
    float first = 0.0f;
    float second = 0.0f;
    float third = 0.0f;
};
EndPictures endPicturesAt(float s);
