// Scene 5: a night arena. A lift rises from the central pit carrying a
// spinning chrome sculpture under a glassy dome, mirrored faintly below
// itself; a cone of fog streams up around it, a search light swings across
// some shots, and six camera shots are cut together with white flashes.
#include "scenes/scenes.h"

#include "assets/array_mesh.h"
#include "assets/model3ds.h"
#include "assets/texture.h"
#include "core/show_time.h"
#include "render/camera_path.h"
#include "render/draw_helpers.h"
#include "render/gl_enums.h"
#include "render/fades.h"
#include "render/skybox.h"
#include "render/view.h"
#include "scenes/arena.h"
#include "scenes/arena_math.h"
#include "scenes/shared_resources.h"

#include <GL/gl.h>
#include <GL/glu.h>

#include <cmath>

ArrayMeshSet* tennisMeshSet = nullptr;
TextureId tennisTexture = -1;

namespace {

// Objects of the arena model the scene moves or draws apart from the rest.
constexpr int kDomeObject = 22;
constexpr int kLiftObject = 24;
constexpr int kArenaMinObjects = 25;
// Objects of the tennis model: the first two are the static base.
constexpr int kTennisBaseObjects = 2;

ArrayMeshSet* arenaMeshSet = nullptr;
TextureId arenaTexture = -1;
TextureId arenaCoinTexture = -1;
// Sky faces in the order back, down, front, left, right, up.
TextureId arenaSkyFaces[6] = {-1, -1, -1, -1, -1, -1};
const char* const kArenaSkyFiles[6] = {"data/arena_sky_bk.jpg", "data/arena_sky_dn.jpg", "data/arena_sky_fr.jpg",
                                       "data/arena_sky_lf.jpg", "data/arena_sky_rt.jpg", "data/arena_sky_up.jpg"};
Skybox* arenaSkybox = nullptr;
TextureId arenaFogTexture = -1;
ArenaFogParticles arenaFog;
bool arenaFirstFrame = true;
ArenaShortcuts arenaShortcuts;

// Builds a mesh set from a 3DS file with at least minObjects objects; the
// model itself is freed once the set is built.
ArrayMeshSet* loadMeshSet(const char* path, int minObjects) {
    Model3ds* model = new Model3ds;
    if (!loadModel3ds(path, model) || model->objectCount < minObjects) {
        freeModel3ds(model);
        return nullptr;
    }
    ArrayMeshSet* set = new ArrayMeshSet(*model);
    freeModel3ds(model);
    return set;
}

// A repeating, mipmapped RGB texture.
TextureId loadSurfaceTexture(const char* path) {
    return loadTexture(GL_REPEAT, GL_REPEAT, GL_LINEAR, GL_LINEAR_MIPMAP_LINEAR, 1, path);
}

// Sets a loaded mipmapped picture to sample the nearest mipmap level only, or
// to blend the two nearest; leaves it bound.
void setMipmapBlend(TextureId texture, bool nearestLevel) {
    if (texture == -1) {
        return;
    }
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(texture));
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER,
                    nearestLevel ? GL_LINEAR_MIPMAP_NEAREST : GL_LINEAR_MIPMAP_LINEAR);
}

// The minification filters the shortcuts choose. The fog puffs from one
// mipmap level: half the texel reads of blending two, for under a level of
// difference in any 16x16 block of the frame. The arena's concrete, the lift
// and the dome's coins likewise: most of the frame in the fog shots, seen at
// a slant, where the two levels differ by a level or so. Keeps the bound
// texture.
void applyArenaTextureFilters() {
    GLint bound = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    setMipmapBlend(arenaFogTexture, arenaShortcuts.nearestFogMipmap);
    setMipmapBlend(arenaTexture, arenaShortcuts.nearestSurfaceMipmap);
    setMipmapBlend(arenaCoinTexture, arenaShortcuts.nearestSurfaceMipmap);
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(bound));
}

// The tennis, arena and dome surfaces, then the six sky faces, in that order.
bool loadArenaTextures() {
    tennisTexture = loadSurfaceTexture("data/tex_tennis.jpg");
    if (tennisTexture == -1) {
        return false;
    }
    arenaTexture = loadSurfaceTexture("data/tex_arena.jpg");
    if (arenaTexture == -1) {
        return false;
    }
    arenaCoinTexture = loadSurfaceTexture("data/tex_arena_coin.jpg");
    if (arenaCoinTexture == -1) {
        return false;
    }
    for (int face = 0; face < 6; ++face) {
        arenaSkyFaces[face] = loadTexture(GL_CLAMP, GL_CLAMP, GL_LINEAR, GL_LINEAR, 0, kArenaSkyFiles[face]);
        if (arenaSkyFaces[face] == -1) {
            return false;
        }
        // At the cube's edges each face samples its own edge texels: GL_CLAMP
        // would blend in the black border colour and draw a seam along every
        // edge of the box.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    }
    return true;
}

// The scene's lasting state: depth and culling, the point light 0 and the
// viewer-fixed light 1 (enabled only while it is needed), texturing,
// sphere-map generation mode and colour material. Runs once in the show.
void setArenaLastingState() {
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_CULL_FACE);
    glFrontFace(GL_CCW);
    enableMeshArrays();

    glEnable(GL_LIGHTING);
    glEnable(GL_LIGHT0);
    const GLfloat faintAmbient[4] = {0.02f, 0.02f, 0.02f, 1.0f};
    glLightfv(GL_LIGHT0, GL_AMBIENT, faintAmbient);

    const GLfloat diffuse[4] = {0.7f, 0.7f, 0.7f, 1.0f};
    const GLfloat ambient[4] = {0.3f, 0.3f, 0.3f, 1.0f};
    const GLfloat specular[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    // Given while the model-view matrix is the identity: a directional light
    // fixed to the viewer, whatever the camera does.
    const GLfloat fromViewer[4] = {-0.5f, 0.9f, 1.0f, 0.0f};
    glLightfv(GL_LIGHT1, GL_DIFFUSE, diffuse);
    glLightfv(GL_LIGHT1, GL_AMBIENT, ambient);
    glLightfv(GL_LIGHT1, GL_SPECULAR, specular);
    glLightfv(GL_LIGHT1, GL_POSITION, fromViewer);

    glEnable(GL_TEXTURE_2D);
    glEnable(GL_NORMALIZE);
    glTexGeni(GL_S, GL_TEXTURE_GEN_MODE, GL_SPHERE_MAP);
    glTexGeni(GL_T, GL_TEXTURE_GEN_MODE, GL_SPHERE_MAP);
    glEnable(GL_COLOR_MATERIAL);
}

// The frame's projection and camera.
void setArenaCamera(const ArenaCamera& camera) {
    setPerspective(camera.fieldOfView, 5.0f, 1000.0f);
    if (camera.lookAt) {
        gluLookAt(camera.eye.x, camera.eye.y, camera.eye.z, camera.centre.x, camera.centre.y, camera.centre.z,
                  camera.up.x, camera.up.y, camera.up.z);
        return;
    }
    glTranslatef(0.0f, 0.0f, camera.climb);
    glRotatef(camera.roll, 0.0f, 0.0f, 1.0f);
    glRotatef(90.0f, 1.0f, 0.0f, 0.0f);
}

// One arena object moved with the lift.
void drawOnLift(int object, float lift) {
    glPushMatrix();
    glTranslatef(0.0f, lift, 0.0f);
    drawArrayMesh(arenaMeshSet->meshes[object]);
    glPopMatrix();
}

// The night sky around the origin, stretched to 800 x 400 x 800, seen from
// inside. Blending is not set here: after a frame that drew the search light
// it is still on with (GL_SRC_ALPHA, GL_ONE), so in shots 1, 2 and 4 the sky
// adds onto the cleared frame; in the other shots it is off.
void drawArenaSky() {
    glDisable(GL_DEPTH_TEST);
    glFrontFace(GL_CW);
    glDisable(GL_LIGHTING);
    glPushMatrix();
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    glScalef(2.0f, 1.0f, 2.0f);
    arenaSkybox->drawSkybox();
    glPopMatrix();
    glFrontFace(GL_CCW);
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_LIGHTING);
}

// The lift drawn first without depth, so it shows through the dome. Like the
// sky it inherits the blending the previous frame left (additive after a
// frame with the search light).
void drawLiftUnderLayer(float lift) {
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(arenaTexture));
    glDisable(GL_DEPTH_TEST);
    drawOnLift(kLiftObject, lift);
    glEnable(GL_DEPTH_TEST);
}

// The half-transparent dome on the lift, lit by the viewer's light: its inner
// faces first, then its outer faces.
void drawDome(float lift) {
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(arenaCoinTexture));
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glColor4f(1.0f, 1.0f, 1.0f, 0.5f);
    glDisable(GL_LIGHT0);
    glEnable(GL_LIGHT1);
    glPushMatrix();
    glTranslatef(0.0f, lift, 0.0f);
    glFrontFace(GL_CW);
    drawArrayMesh(arenaMeshSet->meshes[kDomeObject]);
    glFrontFace(GL_CCW);
    drawArrayMesh(arenaMeshSet->meshes[kDomeObject]);
    glPopMatrix();
    glDisable(GL_BLEND);
    glDisable(GL_LIGHT1);
    glEnable(GL_LIGHT0);
}

// Two swirls lying flat on the lift top (at L - 19.8), turning opposite ways,
// each without the dark border of its picture, which adds under a level.
void drawGlows(float lift, float t) {
    glDisable(GL_LIGHTING);
    glDisable(GL_DEPTH_TEST);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE);
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(twirlTexture));
    glColor4f(1.0f, 1.0f, 1.0f, kArenaGlowAlpha);
    const float inset = arenaShortcuts.croppedGlows ? kArenaGlowInset : 0.0f;
    for (float side : {1.0f, -1.0f}) {
        glPushMatrix();
        glTranslatef(50.0f * side, -129.8f, 0.0f);
        glTranslatef(0.0f, lift + 110.0f, 0.0f);
        glRotatef(-90.0f, 1.0f, 0.0f, 0.0f);
        glRotatef(180.0f * side * t, 0.0f, 0.0f, 1.0f);
        drawQuad(0.0f, 0.0f, 0.0f, 100.0f, inset);
        glPopMatrix();
    }
}

// Tennis objects first .. last - 1.
void drawTennisObjects(int first, int last) {
    for (int i = first; i < last; ++i) {
        drawArrayMesh(tennisMeshSet->meshes[i]);
    }
}

// The sculpture upside down below the lift top, faint and turning the other
// way, sphere-mapped and lit by the viewer's light.
void drawReflection(float lift, float t) {
    glEnable(GL_LIGHTING);
    glEnable(GL_LIGHT1);
    glDisable(GL_LIGHT0);
    glEnable(GL_TEXTURE_GEN_S);
    glEnable(GL_TEXTURE_GEN_T);
    glDisable(GL_DEPTH_TEST);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(tennisTexture));
    glColor4f(1.0f, 1.0f, 1.0f, 0.2f);
    for (int part = 0; part < 2; ++part) {
        glPushMatrix();
        glTranslatef(0.0f, -60.2f, 0.0f);
        glTranslatef(0.0f, lift, 0.0f);
        glRotatef(180.0f, 0.0f, 0.0f, 1.0f);
        if (part == 0) {
            drawTennisObjects(0, kTennisBaseObjects);
        } else {
            glRotatef(-50.0f * t, 0.0f, 1.0f, 0.0f);
            glRotatef(15.0f * std::sin(2.0f * t), 1.0f, 0.0f, 0.0f);
            drawTennisObjects(kTennisBaseObjects, tennisMeshSet->count);
        }
        glPopMatrix();
    }
}

// The chrome sculpture on the lift: the static base, then the spinning
// pieces in the spin frame. Light 1 and sphere mapping stay on from the
// reflection.
void drawSculpture(float lift, float t) {
    glEnable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(tennisTexture));
    glPushMatrix();
    glTranslatef(0.0f, 19.9f, 0.0f);
    glTranslatef(0.0f, lift, 0.0f);
    drawTennisObjects(0, kTennisBaseObjects);
    glPopMatrix();
    float spin[16];
    arenaSpinFrame(lift, t, spin);
    glPushMatrix();
    glMultMatrixf(spin);
    drawTennisObjects(kTennisBaseObjects, tennisMeshSet->count);
    glPopMatrix();
}

// The arena under the point light, its texture repeated 4 times more along t;
// the lift drawn again, now with depth.
void drawArenaBuilding(float lift) {
    glDisable(GL_TEXTURE_GEN_S);
    glDisable(GL_TEXTURE_GEN_T);
    glDisable(GL_LIGHT1);
    glEnable(GL_LIGHT0);
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(arenaTexture));
    glMatrixMode(GL_TEXTURE);
    glScalef(1.0f, 4.0f, 1.0f);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    for (int i = 0; i < arenaMeshSet->count; ++i) {
        if (i != kDomeObject && i != kLiftObject) {
            drawArrayMesh(arenaMeshSet->meshes[i]);
        }
    }
    glPopMatrix();
    drawOnLift(kLiftObject, lift);
    glMatrixMode(GL_TEXTURE);
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
}

// The fog cone: camera-facing puffs streaming up around the lift, each
// turning about the view axis and leaving out the dark border of its picture.
// Depth test and lighting stay on; the puffs are lit with the current normal,
// which turns with each puff. They are turned here and sent in one batch: a
// matrix change and a draw per puff cost more than their fill on a software
// renderer, and the corners and normals move by rounding only.
void drawFog(float s, float t, float alpha) {
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE);
    glDepthMask(GL_FALSE);
    glPushMatrix();
    float camera[16];
    glGetFloatv(GL_MODELVIEW_MATRIX, camera);
    glLoadIdentity();
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(arenaFogTexture));
    const float inset = arenaShortcuts.croppedFogPuffs ? kArenaFogInset : 0.0f;
    GLfloat normal[3];
    glGetFloatv(GL_CURRENT_NORMAL, normal);
    glBegin(GL_QUADS);
    for (int j = 0; j < kArenaFogCount; ++j) {
        const float speed = arenaFog.speed[j];
        ArenaFogSprite sprite = arenaFogSpriteAt(arenaFog.base[j], arenaFog.direction[j], speed, s);
        const float puffAlpha = alpha * sprite.fade;
        glColor4f(1.0f, 1.0f, 1.0f, puffAlpha);
        if (puffAlpha == 0.0f) {
            // Under (GL_SRC_ALPHA, GL_ONE) a puff with alpha 0 adds exactly
            // nothing: the whole cone at the cut where the fog starts (s = 27),
            // and a puff right at the top of the cone.
            continue;
        }
        transformPoint(sprite.position, camera);
        const float halfSize = arenaFogHalfSize(sprite.fade);
        const float axis = std::sin(0.5f * (speed + t));
        if (arenaShortcuts.batchedFogPuffs) {
            const ZTurn turn = zTurn(arenaFogTurnDegrees(2.0f * t * speed, axis));
            glNormal3f(turn.c * normal[0] - turn.s * normal[1], turn.s * normal[0] + turn.c * normal[1], normal[2]);
            addTurnedQuadVertices(sprite.position.x, sprite.position.y, sprite.position.z, halfSize, turn, inset);
            continue;
        }
        glEnd();
        glPushMatrix();
        glTranslatef(sprite.position.x, sprite.position.y, sprite.position.z);
        glRotatef(2.0f * t * speed, 0.0f, 0.0f, axis);
        drawQuad(0.0f, 0.0f, 0.0f, halfSize, inset);
        glPopMatrix();
        glBegin(GL_QUADS);
    }
    glEnd();
    glNormal3fv(normal);
    glPopMatrix();
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
}

// The pale search light hanging from above the view and swinging 30 degrees
// either side of straight down. Blending is left on (GL_SRC_ALPHA, GL_ONE):
// the next frame's sky and lift under-layer are drawn with it.
void drawBeam(float t) {
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE);
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_LIGHTING);
    glDisable(GL_DEPTH_TEST);
    glPushMatrix();
    glLoadIdentity();
    glTranslatef(0.0f, 10.0f, -10.0f);
    glRotatef(90.0f + 30.0f * std::sin(0.5f * t + 2.0f), 0.0f, 0.0f, 1.0f);
    glTranslatef(-8.0f, 0.0f, 0.0f);
    glScalef(8.0f, 5.1f, 1.0f);
    drawGlowBand(0.5f, 0.0f);
    glPopMatrix();
    glEnable(GL_TEXTURE_2D);
    glEnable(GL_LIGHTING);
    glEnable(GL_DEPTH_TEST);
}

// White flashes at the cuts: rising over the last quarter second before a cut,
// falling over the first quarter second after it.
void drawCutFlashes(float s) {
    for (float cut : kArenaCuts) {
        if (s >= cut - kArenaFlashSeconds && s < cut) {
            whiteFade(true, kArenaFlashSeconds, s, cut - kArenaFlashSeconds);
        } else if (s >= cut && s < cut + kArenaFlashSeconds) {
            whiteFade(false, kArenaFlashSeconds, s, cut);
        }
    }
}

}  // namespace

bool setupArena() {
    arenaMeshSet = loadMeshSet("data/arena.3ds", kArenaMinObjects);
    if (arenaMeshSet == nullptr) {
        return false;
    }
    tennisMeshSet = loadMeshSet("data/tennis.3ds", kTennisBaseObjects);
    if (tennisMeshSet == nullptr) {
        return false;
    }
    if (!loadArenaTextures()) {
        return false;
    }
    arenaSkybox = new Skybox(200.0f, arenaSkyFaces[0], arenaSkyFaces[1], arenaSkyFaces[2], arenaSkyFaces[3],
                             arenaSkyFaces[4], arenaSkyFaces[5]);
    arenaFogTexture = loadTextureAlpha(GL_CLAMP, GL_CLAMP, GL_LINEAR, GL_LINEAR_MIPMAP_LINEAR, 1, "data/arena_fog.jpg");
    if (arenaFogTexture == -1) {
        return false;
    }
    applyArenaTextureFilters();
    // Not reseeded: the speeds continue the sequence the blobs scene started.
    arenaFog = buildArenaFog();
    return true;
}

void drawArena(float start) {
    const float t = sceneTime;
    const float s = t - start;
    if (arenaFirstFrame) {
        setArenaLastingState();
        arenaFirstFrame = false;
    }
    const ArenaCamera camera = arenaCameraAt(s, t);
    const float lift = arenaLiftHeight(s);
    setArenaCamera(camera);

    // A point light at world (0, 0, 1), placed through the camera.
    const GLfloat lightPoint[4] = {0.0f, 0.0f, 1.0f, 1.0f};
    glLightfv(GL_LIGHT0, GL_POSITION, lightPoint);

    drawArenaSky();
    if (camera.shot == 6) {
        // The last shot's sky at 90 degrees, everything else at 150.
        setPerspective(kArenaWideFieldOfView, 5.0f, 1000.0f);
    }
    drawLiftUnderLayer(lift);
    drawDome(lift);
    drawGlows(lift, t);
    drawReflection(lift, t);
    drawSculpture(lift, t);
    drawArenaBuilding(lift);
    if (arenaFogVisible(s)) {
        drawFog(s, t, arenaFogAlpha(s));
    }
    setPerspective(45.0f, 5.0f, 500.0f);
    if (arenaBeamVisible(s)) {
        drawBeam(t);
    }
    drawCutFlashes(s);
}

const ArenaFogParticles& arenaFogParticles() {
    return arenaFog;
}

void setArenaShortcuts(const ArenaShortcuts& shortcuts) {
    arenaShortcuts = shortcuts;
    applyArenaTextureFilters();
}

void releaseArena() {
    delete arenaMeshSet;
    arenaMeshSet = nullptr;
    delete tennisMeshSet;
    tennisMeshSet = nullptr;
    delete arenaSkybox;
    arenaSkybox = nullptr;
    releaseTexture(tennisTexture);
    releaseTexture(arenaTexture);
    releaseTexture(arenaCoinTexture);
    for (TextureId& face : arenaSkyFaces) {
        releaseTexture(face);
    }
    releaseTexture(arenaFogTexture);
    arenaFog = ArenaFogParticles{};
    arenaFirstFrame = true;
}
