#include "scenes/finale_math.h"

namespace {

// Eye keys: the first two inside the torus, the last two behind it; the
// look-at keys hold far beyond the torus and drop from 30 to 20.
constexpr float kCameraKeys[kFinaleKeyCount][3] = {
    {190, 20, 16},
    {190, 20, 16},
    {40, 20, 10.5f},
    {40, 20, 10.5f},
};
constexpr float kTargetKeys[kFinaleKeyCount][3] = {
    {282, 30, 10},
    {282, 30, 10},
    {282, 20, 10},
    {282, 20, 10},
};
constexpr float kCameraTension = 0.5f;
constexpr float kTargetTension = 0.99f;

// Local times at which the second picture joins and the third replaces it.
constexpr float kSecondFrom = 12.0f;
constexpr float kThirdFrom = 17.0f;
// Alpha gained per second by a picture fading in over the black.
constexpr float kFadeInRate = 0.75f;
// Alpha moved per second in the cross-fade from the second to the third.
constexpr float kCrossFadeRate = 0.5f;

}  // namespace

void setFinalePathKeys(PathKey* cameraKeys, PathKey* targetKeys) {
    for (int i = 0; i < kFinaleKeyCount; ++i) {
        setKey(cameraKeys[i], kCameraKeys[i][0], kCameraKeys[i][1], kCameraKeys[i][2]);
    }
    for (int i = 0; i < kFinaleKeyCount; ++i) {
        setKey(targetKeys[i], kTargetKeys[i][0], kTargetKeys[i][1], kTargetKeys[i][2]);
    }
}

FinaleCamera finaleCameraOnPaths(const CameraPath& eyePath, const CameraPath& targetPath, float t, float start) {
    FinaleCamera camera;
    evalPath(eyePath.keys, eyePath.count, kCameraTension, kFinaleSegmentSeconds, t, start, camera.eye);
    evalPath(targetPath.keys, targetPath.count, kTargetTension, kFinaleSegmentSeconds, t, start, camera.centre);
    return camera;
}

FinaleCamera finaleFrameCamera(const CameraPath& eyePath, const CameraPath& targetPath, float t, float start,
                               HeldCamera& held) {
    if (t - start < kFinaleCameraStops) {
        held.camera = finaleCameraOnPaths(eyePath, targetPath, t, start);
        held.saved = true;
    } else if (!held.saved) {
        held.camera = finaleCameraOnPaths(eyePath, targetPath, start + kFinaleCameraStops, start);
        held.saved = true;
    }
    return held.camera;
}

bool finaleLandscapeShown(float s) {
    return s < kFinaleLandscapeUntil;
}

bool finaleTorusShown(float t, float start) {
    return t > start;
}

EndPictures endPicturesAt(float s) {
    EndPictures pictures;
    if (s < kEndPicturesFrom) {
        return pictures;
    }
    if (s < kSecondFrom) {
        pictures.phase = EndPicturesPhase::FirstFadesIn;
        pictures.black = (s - kEndPicturesFrom) / kEndBlackSeconds;
        pictures.first = kFadeInRate * (s - kEndPicturesFrom);
        return pictures;
    }
    pictures.black = 1.0f;
    pictures.first = 1.0f;
    if (s < kThirdFrom) {
        pictures.phase = EndPicturesPhase::SecondJoins;
        pictures.second = kFadeInRate * (s - kSecondFrom);
        return pictures;
    }
    const float d = kCrossFadeRate * (s - kThirdFrom);
    pictures.phase = EndPicturesPhase::ThirdReplacesSecond;
    pictures.second = 1.0f - d;
    pictures.third = d;
    return pictures;
}
