// Scene 7: a camera glides over a glowing stage of pedestals and poles inside
// a darkened, tinted sky; the nine greeting signs light up as it passes their
// posts, ring sculptures spin at the centre, the torus closes the scene, and
// pale bubbles drift up across the view.
#include "scenes/scenes.h"

#include "core/show_time.h"
#include "render/view.h"
#include "assets/array_mesh.h"
#include "assets/model3ds.h"
#include "assets/texture.h"
#include "render/camera_path.h"
#include "render/skybox.h"
#include "scenes/greet_markers.h"
#include "scenes/greets_centrepieces.h"
#include "scenes/greets_math.h"
#include "scenes/intro_math.h"
#include "scenes/shared_resources.h"
#include "scenes/sprite_batch.h"

#include <GL/gl.h>
#include <GL/glu.h>

#include <cmath>

namespace {

// Stage objects drawn with each texture (objects 0 to 18 of "data/greets.3ds").
constexpr int kStageObjects = 19;
constexpr int kPedestals[] = {0, 1, 2, 6, 8, 10, 12, 14, 16, 18};
constexpr int kPoles[] = {3, 4, 5, 7, 9, 11, 13, 15, 17};

ArrayMeshSet* stageMeshes = nullptr;
TextureId pedestalTexture = -1;
TextureId poleTexture = -1;
PathKey greetsEyeKeys[kGreetsPathKeys];
PathKey greetsTargetKeys[kGreetsPathKeys];
const CameraPath greetsEyePath{greetsEyeKeys, kGreetsPathKeys};
const CameraPath greetsTargetPath{greetsTargetKeys, kGreetsPathKeys};
bool greetsFirstFrame = true;

// A repeating, mipmapped RGB texture.
TextureId loadStageTexture(const char* path) {
    return loadTexture(GL_REPEAT, GL_REPEAT, GL_LINEAR, GL_LINEAR_MIPMAP_LINEAR, 1, path);
}

// The stage; a model with fewer than 19 objects is refused, since the frame
// draws objects 0 to 18.
bool loadStage() {
    Model3ds* model = new Model3ds;
    if (!loadModel3ds("data/greets.3ds", model) || model->objectCount < kStageObjects) {
        freeModel3ds(model);
        return false;
    }
    stageMeshes = new ArrayMeshSet(*model);
    freeModel3ds(model);
    return true;
}

// Sets black linear fog.
void setFogRange(float start, float end) {
    glFogf(GL_FOG_START, start);
    glFogf(GL_FOG_END, end);
}

// The lasting state of the scene, kept by the finale too. Called on the
// identity model-view matrix, so light 0 shines along the view direction.
void setGreetsLastingState() {
    glEnable(GL_TEXTURE_2D);
    glFogi(GL_FOG_MODE, GL_LINEAR);
    setFogRange(28.0f, 35.0f);
    const GLfloat black[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    glFogfv(GL_FOG_COLOR, black);
    glEnable(GL_LIGHTING);
    glEnable(GL_LIGHT0);
    const GLfloat alongView[4] = {0.0f, 0.0f, 1.0f, 0.0f};
    glLightfv(GL_LIGHT0, GL_POSITION, alongView);
    glTexGeni(GL_S, GL_TEXTURE_GEN_MODE, GL_SPHERE_MAP);
    glTexGeni(GL_T, GL_TEXTURE_GEN_MODE, GL_SPHERE_MAP);
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_CULL_FACE);
    glEnable(GL_NORMALIZE);
    glEnable(GL_COLOR_MATERIAL);
    enableMeshArrays();
    introSkybox->setHalfSize(500.0f);
}

// The intro sky around the world origin, wide-angle and unlit. Blending is
// off here: this scene's frames and the tornado's last frame end with it off.
void drawOpaqueSky() {
    glDisable(GL_DEPTH_TEST);
    glPushMatrix();
    glDisable(GL_CULL_FACE);
    glDisable(GL_LIGHTING);
    glDisable(GL_FOG);
    setPerspective(90.0f, 1.0f, 1000.0f);
    glColor4f(0.5f, 0.5f, 0.5f, 1.0f);
    introSkybox->drawSkybox();
    glEnable(GL_CULL_FACE);
    glEnable(GL_LIGHTING);
    glEnable(GL_FOG);
    glPopMatrix();
}

// The same sky again, turning and tinted, added over the first; then the
// projection of the stage, the centrepieces and the greetings.
void drawTurningSky(float t, float s) {
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE);
    glPushMatrix();
    glDisable(GL_CULL_FACE);
    glDisable(GL_LIGHTING);
    glDisable(GL_FOG);
    setPerspective(90.0f, 1.0f, 1000.0f);
    glRotatef(50.0f * t, 0.0f, 1.0f, 0.0f);
    glColor4f(0.5f + 0.3f * std::sin(0.2f * s), 0.5f, 0.5f, 0.35f);
    introSkybox->drawSkybox();
    setPerspective(45.0f, 1.0f, 50.0f);
    glEnable(GL_CULL_FACE);
    glEnable(GL_LIGHTING);
    glEnable(GL_FOG);
    glPopMatrix();
    glDisable(GL_BLEND);
    glEnable(GL_DEPTH_TEST);
}

// Draws the listed stage objects with one texture.
template <size_t N>
void drawStageObjects(TextureId texture, const int (&objects)[N]) {
    glPushMatrix();
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(texture));
    for (int object : objects) {
        drawArrayMesh(stageMeshes->meshes[object]);
    }
    glPopMatrix();
}

// Pedestals and poles, lit, fogged and added to the frame.
void drawStage() {
    glEnable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ONE);
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    drawStageObjects(pedestalTexture, kPedestals);
    drawStageObjects(poleTexture, kPoles);
    glDisable(GL_BLEND);
}

// Every twelfth cloud point as a pale bubble, climbing 5 units a second in
// eye space and wrapping from +50 to -50; depth-tested but not written.
void drawBubbles(float t) {
    glDisable(GL_LIGHTING);
    glPushAttrib(GL_ALL_ATTRIB_BITS);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE);
    glDepthMask(GL_FALSE);
    setPerspective(45.0f, 0.1f, 1000.0f);
    setFogRange(500.0f, 1000.0f);
    float camera[16];
    glGetFloatv(GL_MODELVIEW_MATRIX, camera);
    glLoadIdentity();
    glColor4f(0.9f, 0.9f, 1.0f, 0.8f);
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(bubbleTexture));
    const int count = bubbleCount(static_cast<int>(particleCloud.size()));
    beginSprites();
    for (int b = 0; b < count; ++b) {
        Vec3 p = particleCloud[static_cast<size_t>(b) * kBubbleStride];
        transformPoint(p, camera);
        addSprite(p.x, risingSpriteY(p.y, t), p.z, 1.2f);
    }
    endSprites();
    glDepthMask(GL_TRUE);
    glPopAttrib();
    glEnable(GL_LIGHTING);
}

}  // namespace

bool setupGreets() {
    if (!loadBeamMesh() || !loadStage() || !loadRingSculptures()) {
        return false;
    }
    if (!loadRingEnvTexture()) {
        return false;
    }
    pedestalTexture = loadStageTexture("data/tex_greets_podest.jpg");
    if (pedestalTexture == -1) {
        return false;
    }
    poleTexture = loadStageTexture("data/tex_greets_stange.jpg");
    if (poleTexture == -1) {
        return false;
    }
    if (!loadBeamTexture() || !loadGreetingSigns()) {
        return false;
    }
    buildSparkles();
    setGreetsPathKeys(greetsEyeKeys, greetsTargetKeys);
    return true;
}

void drawGreets(float start) {
    const float t = sceneTime;
    const float s = t - start;
    if (greetsFirstFrame) {
        setGreetsLastingState();
        greetsFirstFrame = false;
    }

    const GreetsView view = greetsViewAt(greetsEyePath, greetsTargetPath, t, start);
    gluLookAt(view.eye.x, view.eye.y, view.eye.z, view.target.x, view.target.y, view.target.z, 0.0, 1.0, 0.0);

    drawOpaqueSky();
    drawTurningSky(t, s);
    setFogRange(28.0f, 40.0f);
    drawStage();
    drawCentrepiece(centrepieceAt(s), s, t);
    setFogRange(25.0f, 28.0f);
    drawGreetings(s);
    drawBubbles(t);
    setFogRange(28.0f, 35.0f);
}

void releaseGreets() {
    releaseGreetMarkers();
    delete stageMeshes;
    stageMeshes = nullptr;
    releaseTexture(pedestalTexture);
    releaseTexture(poleTexture);
    releaseCentrepieces();
    greetsFirstFrame = true;
}
