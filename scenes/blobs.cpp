// Scene 4: a chrome blob of eight metaballs floating where the camera looks,
// breathing and turning inside two faint halo shells, in front of a doubled,
// spinning sky and drifting fog.
#include "scenes/scenes.h"
#include "scenes/blobs.h"

#include "assets/texture.h"
#include "core/show_time.h"
#include "render/camera_path.h"
#include "render/draw_helpers.h"
#include "render/metaball_field.h"
#include "render/skybox.h"
#include "render/view.h"
#include "scenes/blobs_math.h"
#include "scenes/shared_resources.h"

#include <GL/gl.h>
#include <GL/glu.h>

#include <cmath>
#include <vector>

namespace {

// The field: 28 points per axis over 200 units around the blob's centre.
constexpr int kBlobGridPoints = 28;
constexpr int kBlobExtent = 200;
constexpr float kBlobStartIso = 0.0025f;
// The intro sky, shrunk for this scene and every later one that draws it.
constexpr float kBlobSkyHalfSize = 180.0f;
constexpr float kFogHalfSize = 30.0f;
// The fog's lens and its texture's width in texels.
constexpr float kFogFieldOfView = 100.0f;
constexpr int kFogTextureSize = 128;

MetaballField* blobField = nullptr;
TextureId blobTexture = -1;
TextureId fogTexture = -1;
std::vector<FogParticle> fogParticles;
PathKey blobEyeKeys[kBlobPathKeys];
PathKey blobTargetKeys[kBlobPathKeys];
const CameraPath blobEyePath{blobEyeKeys, kBlobPathKeys};
const CameraPath blobTargetPath{blobTargetKeys, kBlobPathKeys};
bool blobFirstFrame = true;
BlobShortcuts blobShortcuts;

// Loads a clamped, mipmapped texture (RGB, or RGBA with brightness as alpha).
TextureId loadClampedTexture(const char* path, bool withAlpha) {
    return withAlpha ? loadTextureAlpha(GL_CLAMP, GL_CLAMP, GL_LINEAR, GL_LINEAR_MIPMAP_LINEAR, 1, path)
                     : loadTexture(GL_CLAMP, GL_CLAMP, GL_LINEAR, GL_LINEAR_MIPMAP_LINEAR, 1, path);
}

// The scene's lasting state. Light 0 keeps the direction the terrain flight
// gave it; fog, which the tunnel left on, goes off for the rest of the show.
void setBlobLastingState() {
    glEnable(GL_LIGHT0);
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_TEXTURE_2D);
    glTexGeni(GL_S, GL_TEXTURE_GEN_MODE, GL_SPHERE_MAP);
    glTexGeni(GL_T, GL_TEXTURE_GEN_MODE, GL_SPHERE_MAP);
    glEnable(GL_NORMALIZE);
    glDisable(GL_FOG);
    introSkybox->setHalfSize(kBlobSkyHalfSize);
}

// The sky twice: plain, then an additive copy spinning behind a 170-degree
// lens, unculled (the eye is inside the cube, whose inside has clockwise
// front faces). Drawn after the solid blob but only where the blob
// left the cleared depth: every sky fragment lies at depth 1 and passes only
// there, and writes no depth. The blob overwrote the sky wherever it was
// drawn, so the picture is the same as drawing the sky first, without the
// cost of shading the sky under the blob.
void drawBlobSky(float t) {
    glDepthFunc(GL_LEQUAL);
    glDepthRange(1.0, 1.0);
    glDepthMask(GL_FALSE);
    glDisable(GL_LIGHTING);
    glFrontFace(GL_CW);
    setPerspective(100.0f, 5.0f, 450.0f);
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    glPushMatrix();
    introSkybox->drawSkybox();
    glPopMatrix();

    glPushMatrix();
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE);
    glRotatef(80.0f * t, 1.0f, std::sin(t), 1.0f);
    glRotatef(180.0f, 0.0f, 1.0f, 0.0f);
    setPerspective(170.0f, 5.0f, 450.0f);
    introSkybox->drawSkybox();
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    glDisable(GL_BLEND);
    glPopMatrix();

    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
    glDepthRange(0.0, 1.0);
    glDepthFunc(GL_LESS);
    glFrontFace(GL_CCW);
}

// Moves the balls for this frame (in the order 7, 0, 1, ..., 6) and traces
// the surface at the breathing iso level.
void updateBlob(float u, float t) {
    const int order[kBlobBallCount] = {7, 0, 1, 2, 3, 4, 5, 6};
    for (int ball : order) {
        const Vec3 p = blobBallPosition(ball, u, t);
        blobField->setBall(ball, p.x, p.y, p.z);
    }
    blobField->update(blobIsoLevel(t));
}

// The state both blob passes draw with: the blob's own lens, lighting,
// sphere-mapped chrome, and the model-view moved to the target, turned, at
// 0.8 of the field's size, with white as the current colour.
void beginBlobPass(float t, const Vec3& target) {
    setPerspective(90.0f, 0.5f, 400.0f);
    glEnable(GL_LIGHTING);
    glEnable(GL_TEXTURE_GEN_S);
    glEnable(GL_TEXTURE_GEN_T);
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(blobTexture));
    glPushMatrix();
    glTranslatef(target.x, target.y, target.z);
    glRotatef(80.0f * t, 1.0f, std::sin(t), 1.0f);
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    glScalef(0.8f, 0.8f, 0.8f);
}

// Undoes beginBlobPass's matrix and texture generation.
void endBlobPass() {
    glPopMatrix();
    glDisable(GL_TEXTURE_GEN_S);
    glDisable(GL_TEXTURE_GEN_T);
}

// The lit, sphere-mapped chrome blob at the target, depth-tested and writing
// depth, in the blob's own lens. It is lit with the material the last
// colour-material pass left: white (from the second frame on with the shells'
// alpha 0.1, which unblended drawing ignores). The surface is closed and its
// triangles run counter-clockwise seen from outside, so its back faces are
// culled: they lie behind front faces except at the silhouette, where they
// differ from what covers them by a level or two at most.
void drawBlobSolid(float t, const Vec3& target) {
    glDisable(GL_BLEND);
    if (blobShortcuts.cullSolidBackFaces) {
        glEnable(GL_CULL_FACE);
    }
    beginBlobPass(t, target);
    blobField->draw();
    endBlobPass();
    glDisable(GL_CULL_FACE);
}

// Two larger additive shells of the blob, 1.2 and 1.44 times its size, drawn
// through everything at a tenth of full strength, still lit and in the blob's
// lens. They sample the chrome from the nearest mipmap level instead of
// blending two: at a tenth of the strength that changes a pixel by a level or
// so and saves a second texture fetch on every shell fragment. The solid
// pass's trilinear filter is put back afterwards.
void drawBlobShells(float t, const Vec3& target) {
    beginBlobPass(t, target);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE);
    glDepthMask(GL_FALSE);
    glDisable(GL_DEPTH_TEST);
    glEnable(GL_COLOR_MATERIAL);
    glColor4f(1.0f, 1.0f, 1.0f, 0.1f);
    if (blobShortcuts.nearestShellMipmap) {
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_NEAREST);
    }
    glScalef(1.2f, 1.2f, 1.2f);
    blobField->draw();
    glScalef(1.2f, 1.2f, 1.2f);
    blobField->draw();
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glDepthMask(GL_TRUE);
    glEnable(GL_DEPTH_TEST);
    glDisable(GL_COLOR_MATERIAL);
    endBlobPass();
}

// The fog: 1000 turning, camera-facing sprites, depth-tested against the
// blob but writing no depth. Sprites 300 or more units off the eye plane
// have a clamped alpha of 0 and would add nothing, and those behind the eye
// would be clipped whole, so neither is drawn. A sprite near enough to show
// at least two pixels per texel is magnified all over, so its trilinear
// filter reads level 0 alone; it is drawn with plain bilinear filtering,
// which gives the same pixels without working out a mipmap level for each.
// (Two, not one: the sampler's level estimate on a turned sprite runs up to
// half a level high.) The texture's trilinear filter is put back afterwards.
// Each sprite leaves out the dark border of its picture, which would add
// less than a level wherever it fell but is half of the sprite's area. The
// sprites are turned here and sent in one batch (broken only where the filter
// changes): a matrix change and a draw per sprite cost more than their fill
// on a software renderer, and the corners move by rounding only.
void drawFog(float t) {
    glDepthMask(GL_FALSE);
    glDisable(GL_LIGHTING);
    glEnable(GL_BLEND);
    setPerspective(kFogFieldOfView, 5.0f, 1400.0f);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE);
    glPushMatrix();
    float camera[16];
    glGetFloatv(GL_MODELVIEW_MATRIX, camera);
    glLoadIdentity();
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(fogTexture));
    GLint viewport[4];
    glGetIntegerv(GL_VIEWPORT, viewport);
    bool mipmapped = true;
    const float inset = blobShortcuts.croppedFogSprites ? kFogSpriteInset : 0.0f;
    glBegin(GL_QUADS);
    for (const FogParticle& particle : fogParticles) {
        Vec3 p = fogParticlePosition(particle, t);
        transformPoint(p, camera);
        if (!fogSpriteVisible(p.z)) {
            continue;
        }
        const bool magnified = blobShortcuts.bilinearNearFog &&
                               fogSpritePixelsPerTexel(p.z, kFogHalfSize, kFogTextureSize, kFogFieldOfView,
                                                       viewport[3]) >= 2.0f;
        if (magnified == mipmapped) {
            mipmapped = !magnified;
            glEnd();
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER,
                            mipmapped ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR);
            glBegin(GL_QUADS);
        }
        glColor4f(1.0f, 1.0f, 1.0f, fogSpriteAlpha(p.z));
        if (blobShortcuts.batchedFogSprites) {
            addTurnedQuadVertices(p.x, p.y, p.z, kFogHalfSize, zTurn(t * particle.speed), inset);
            continue;
        }
        glEnd();
        glPushMatrix();
        glTranslatef(p.x, p.y, p.z);
        glRotatef(t * particle.speed, 0.0f, 0.0f, 1.0f);
        drawQuad(0.0f, 0.0f, 0.0f, kFogHalfSize, inset);
        glPopMatrix();
        glBegin(GL_QUADS);
    }
    glEnd();
    if (!mipmapped) {
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    }
    glPopMatrix();
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
}

}  // namespace

bool setupBlobs() {
    blobField = new MetaballField(kBlobBallCount, kBlobGridPoints, kBlobGridPoints, kBlobGridPoints, kBlobExtent,
                                  kBlobExtent, kBlobExtent, kBlobStartIso);
    blobTexture = loadClampedTexture("data/blob.jpg", false);
    if (blobTexture == -1) {
        return false;
    }
    fogTexture = loadClampedTexture("data/fog_particle.jpg", true);
    if (fogTexture == -1) {
        return false;
    }
    // Reseeded here; the arena's setup goes on from the 3000 values drawn now.
    seedRandom(1);
    fogParticles = buildFogParticles();
    setBlobPathKeys(blobEyeKeys, blobTargetKeys);
    return true;
}

// Every frame leaves lighting, culling and blending off, depth writes and
// the depth test on, texture generation off and the projection at 100
// degrees, near 5, far 1400 (the timeline's fade overlays, drawn after the
// scene near its start and end, set their own projection); the arena's first
// frame starts from that.
void drawBlobs(float start) {
    const float t = sceneTime;
    const float u = t - start;
    if (blobFirstFrame) {
        setBlobLastingState();
        blobFirstFrame = false;
    }
    const BlobView view = blobViewAt(blobEyePath, blobTargetPath, t, start);
    const Vec3 up = blobUpVector(t);
    gluLookAt(view.eye.x, view.eye.y, view.eye.z, view.target.x, view.target.y, view.target.z, up.x, up.y, up.z);

    updateBlob(u, t);
    drawBlobSolid(t, view.target);
    drawBlobSky(t);
    drawBlobShells(t, view.target);
    drawFog(t);
}

void releaseBlobs() {
    if (blobField != nullptr) {
        blobField->release();
        delete blobField;
        blobField = nullptr;
    }
    releaseTexture(blobTexture);
    releaseTexture(fogTexture);
    fogParticles.clear();
    blobFirstFrame = true;
}

const std::vector<FogParticle>& blobFogParticles() {
    return fogParticles;
}

void setBlobShortcuts(const BlobShortcuts& shortcuts) {
    blobShortcuts = shortcuts;
}
