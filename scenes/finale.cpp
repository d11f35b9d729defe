// Scene 8, the finale: back in the landscape of the terrain flight, the camera
// flies backwards out of the torus, slows down and stops while the dust keeps
// rising; then the view goes black and the three end pictures appear in turn.
#include "scenes/scenes.h"

#include "core/show_time.h"
#include "render/camera_path.h"
#include "render/draw_helpers.h"
#include "render/fades.h"
#include "scenes/finale_math.h"
#include "scenes/landscape.h"
#include "scenes/shared_resources.h"
#include "scenes/terrain_flight_math.h"

#include <GL/gl.h>
#include <GL/glu.h>

namespace {

PathKey finaleCameraKeys[kFinaleKeyCount];
PathKey finaleTargetKeys[kFinaleKeyCount];
const CameraPath finaleCameraPath{finaleCameraKeys, kFinaleKeyCount};
const CameraPath finaleTargetPath{finaleTargetKeys, kFinaleKeyCount};
// The last camera computed before the flight stopped.
HeldCamera finaleHeldCamera;
bool finaleFirstFrame = true;

// Eye-space depth and half size of the end pictures.
constexpr float kPictureDepth = -10.0f;
constexpr float kPictureHalfSize = 2.2f;
constexpr float kPictureHeightScale = 0.99f;

// The flight camera: eye and look-at point, up along +y.
void lookThrough(const FinaleCamera& camera) {
    gluLookAt(camera.eye.x, camera.eye.y, camera.eye.z, camera.centre.x, camera.centre.y, camera.centre.z, 0.0f,
              1.0f, 0.0f);
}

// The landscape with the torus behind the receding camera, the dust and the
// light. Leaves additive blending on, texturing on, lighting and depth off.
void drawLandscape(float t, float start) {
    lookThrough(finaleFrameCamera(finaleCameraPath, finaleTargetPath, t, start, finaleHeldCamera));
    drawSkyAndLand();
    if (finaleTorusShown(t, start)) {
        drawTorus(t);
    }
    drawRisingDust(t, thinnedDustIndices(static_cast<int>(particleCloud.size())));
    drawLightSweep(t);
    glEnable(GL_TEXTURE_2D);
}

// One end picture with its alpha, centred in eye space (the matrix is set).
void drawEndPicture(TextureId picture, float alpha) {
    glColor4f(1.0f, 1.0f, 1.0f, alpha);
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(picture));
    drawQuad(0.0f, 0.0f, 0.0f, kPictureHalfSize);
}

// The end pictures of local time s over the black: the first fading in with
// the black overlay, then the second joining it, then the third replacing it.
void drawEndPictures(float t, float start, const EndPictures& pictures) {
    // The landscape's last frame leaves this state; it is set here as well so
    // that a first frame after the landscape part draws the same pictures.
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glEnable(GL_TEXTURE_2D);
    glDisable(GL_LIGHTING);
    glDisable(GL_DEPTH_TEST);
    glPushMatrix();
    glLoadIdentity();
    if (pictures.phase == EndPicturesPhase::FirstFadesIn) {
        blackFade(true, kEndBlackSeconds, t, start + kEndPicturesFrom);
    }
    glTranslatef(0.0f, 0.0f, kPictureDepth);
    glScalef(1.0f, kPictureHeightScale, 1.0f);
    drawEndPicture(endTexture1, pictures.first);
    if (pictures.phase == EndPicturesPhase::SecondJoins) {
        drawEndPicture(endTexture2, pictures.second);
    }
    if (pictures.phase == EndPicturesPhase::ThirdReplacesSecond) {
        drawEndPicture(endTexture2, pictures.second);
        drawEndPicture(endTexture3, pictures.third);
    }
    glPopMatrix();
}

}  // namespace

bool setupFinalePaths() {
    setFinalePathKeys(finaleCameraKeys, finaleTargetKeys);
    return true;
}

void drawFinale(float start) {
    const float t = sceneTime;
    const float s = t - start;
    if (finaleFirstFrame) {
        // The same lasting state as the terrain flight's first frame, with the
        // model-view matrix still at the timeline's identity (the light stays
        // fixed to the viewer).
        setLandscapeLastingState();
        finaleFirstFrame = false;
    }
    if (finaleLandscapeShown(s)) {
        drawLandscape(t, start);
    }
    const EndPictures pictures = endPicturesAt(s);
    if (pictures.phase != EndPicturesPhase::None) {
        drawEndPictures(t, start, pictures);
    }
}

void releaseFinale() {
    finaleHeldCamera = HeldCamera{};
    finaleFirstFrame = true;
}
