// Scene 3: a flight down a breathing, rolling tunnel with a sliding shine,
// chasing a dark crystal that trails flares and sparks; three times a smaller
// copy drifts past.
#include "scenes/scenes.h"
#include "scenes/tunnel.h"

#include "core/show_time.h"
#include "render/view.h"
#include "assets/array_mesh.h"
#include "assets/model3ds.h"
#include "assets/texture.h"
#include "render/camera_path.h"
#include "render/draw_helpers.h"
#include "scenes/shared_resources.h"
#include "scenes/sprite_batch.h"
#include "scenes/tunnel_math.h"

#include <GL/gl.h>
#include <GL/glu.h>

#include <cmath>
#include <vector>

TextureId tunnelTexture = -1;

namespace {

ArrayMesh* tunnelMesh = nullptr;      // drawn; positions rewritten every frame
ArrayMesh* tunnelRestMesh = nullptr;  // positions as loaded: the deformation's input
TextureId tunnelShineTexture = -1;
PathKey tunnelCameraKeys[kTunnelPathKeys];
PathKey tunnelTargetKeys[kTunnelPathKeys];
PathKey tunnelObjectKeys[kTunnelPathKeys];
const CameraPath tunnelCameraPath{tunnelCameraKeys, kTunnelPathKeys};
const CameraPath tunnelTargetPath{tunnelTargetKeys, kTunnelPathKeys};
const CameraPath tunnelObjectPath{tunnelObjectKeys, kTunnelPathKeys};
ArrayMesh* geoMesh = nullptr;
std::vector<Vec3> geoFaceCentres;
std::vector<Vec3> geoFaceNormals;
std::vector<Vec3> tunnelSparks;
bool tunnelFirstFrame = true;
TunnelShortcuts tunnelShortcuts;

// Trail layers behind each face of the chased object and of the passing copy.
constexpr int kChasedTrailLayers = 8;
constexpr int kPassingTrailLayers = 7;

// Loads a repeating, mipmapped RGB texture.
TextureId loadWallTexture(const char* path) {
    return loadTexture(GL_REPEAT, GL_REPEAT, GL_LINEAR, GL_LINEAR_MIPMAP_LINEAR, 1, path);
}

// The tube: its texture coordinates repeat 4 times around and 32 along.
bool loadTunnelMeshes() {
    Model3ds* model = new Model3ds;
    if (!loadModel3ds("data/tunnel.3ds", model) || model->objectCount < 1) {
        freeModel3ds(model);
        return false;
    }
    Object3ds& tube = model->objects[0];
    for (int i = 0; i < tube.texcoordCount; ++i) {
        tube.texcoords[i].u *= 4.0f;
        tube.texcoords[i].v *= 32.0f;
    }
    tunnelMesh = new ArrayMesh(tube);
    tunnelRestMesh = new ArrayMesh(tube);
    freeModel3ds(model);
    return true;
}

// The chased object, with the centre and normal of every face for its trail.
bool loadChasedObject() {
    Model3ds* model = new Model3ds;
    if (!loadModel3ds("data/geo.3ds", model) || model->objectCount < 1) {
        freeModel3ds(model);
        return false;
    }
    const Object3ds& geo = model->objects[0];
    geoMesh = new ArrayMesh(geo);
    geoFaceCentres.resize(static_cast<size_t>(geo.faceCount));
    geoFaceNormals.resize(static_cast<size_t>(geo.faceCount));
    for (int i = 0; i < geo.faceCount; ++i) {
        const Face3ds& face = geo.faces[i];
        geoFaceCentres[i] = faceCentre(geo.vertices[face.a], geo.vertices[face.b], geo.vertices[face.c]);
        geoFaceNormals[i] = face.normal;
    }
    freeModel3ds(model);
    return true;
}

// The scene's lasting state: no depth test, no lighting, black linear fog.
void setTunnelLastingState() {
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_LIGHTING);
    glDisable(GL_CULL_FACE);
    glDisable(GL_BLEND);
    glEnable(GL_TEXTURE_2D);
    glEnable(GL_FOG);
    glFogi(GL_FOG_MODE, GL_LINEAR);
    glFogf(GL_FOG_START, 100.0f);
    glFogf(GL_FOG_END, 240.0f);
    const GLfloat black[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    glFogfv(GL_FOG_COLOR, black);
    setPerspective(60.0f, 5.0f, 240.0f);
}

// The rolling, stretched tube: the wall, then the shine sliding over it.
void drawTunnelWalls(float lt) {
    glPushMatrix();
    glRotatef(270.0f * std::sin(0.1f * lt), 0.0f, 0.0f, 1.0f);
    glScalef(1.0f, 2.0f, 10.0f);

    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(tunnelTexture));
    enableMeshArrays();
    drawArrayMesh(*tunnelMesh);

    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE);
    glMatrixMode(GL_TEXTURE);
    glScalef(0.7f, 0.2f, 1.0f);
    glTranslatef(0.2f * lt, 0.0f, 0.0f);
    glMatrixMode(GL_MODELVIEW);
    glColor4f(0.8f, 0.8f, 0.8f, 0.5f + 0.1f * std::sin(lt));
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(tunnelShineTexture));
    drawArrayMesh(*tunnelMesh);
    glMatrixMode(GL_TEXTURE);
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glDisable(GL_BLEND);
    glPopMatrix();
}

// The dark, translucent bodies: each darkens what lies behind it by a fifth.
void drawDarkBodies(const Vec3& object, const PassingObject& passing) {
    glDisable(GL_TEXTURE_2D);
    glEnable(GL_BLEND);
    glEnable(GL_CULL_FACE);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glPushMatrix();
    glTranslatef(object.x, object.y, object.z);
    glColor4f(0.0f, 0.0f, 0.0f, 0.2f);
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(tunnelShineTexture));
    drawArrayMesh(*geoMesh);
    glPopMatrix();
    if (passing.active) {
        glPushMatrix();
        glTranslatef(passing.position.x, passing.position.y, passing.position.z);
        glColor4f(0.0f, 0.0f, 0.0f, 0.2f);
        glScalef(0.5f, 0.5f, 0.5f);
        drawArrayMesh(*geoMesh);
        glPopMatrix();
    }
}

// Flares stacked behind every fourth face, in eye space through matrix m,
// each without a border of inset.
void drawFaceTrail(const float m[16], float centreScale, int layers, float halfSize, float inset) {
    beginSprites();
    for (size_t i = 0; i < geoFaceCentres.size(); i += 4) {
        Vec3 c{centreScale * geoFaceCentres[i].x, centreScale * geoFaceCentres[i].y,
               centreScale * geoFaceCentres[i].z};
        Vec3 n = geoFaceNormals[i];
        transformPoint(c, m);
        transformPoint(n, m);  // as a point: the translation is part of the offset
        for (int j = 0; j < layers; ++j) {
            glColor4f(0.4f, 0.4f, 0.45f, trailAlpha(j));
            const float d = 0.06f * static_cast<float>(j + 1);
            addSprite(c.x - d * n.x, c.y - d * n.y, c.z - d * n.z, halfSize, inset);
        }
    }
    endSprites();
}

// The glowing trails of the chased object and of the passing copy. Their
// many faint, overlapping flares read the flare from the nearest mipmap level
// instead of blending two: on these soft additive layers that moves a pixel
// by a level or so and saves a second texture fetch on every trail fragment,
// which is most of the scene's cost while the object is near. The flare's
// trilinear filter is put back for the sparks and the other scenes. The
// flares also leave out the dark border of their picture, which adds less
// than a level wherever it falls but is nearly half of every flare's area.
void drawTrails(float lt, const Vec3& object, const PassingObject& passing) {
    glEnable(GL_TEXTURE_2D);
    glDisable(GL_CULL_FACE);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE);
    float m[16];

    glPushMatrix();
    glTranslatef(object.x, object.y, object.z);
    glRotatef(30.0f * lt, 1.0f, std::sin(lt), 1.0f);
    glGetFloatv(GL_MODELVIEW_MATRIX, m);
    glLoadIdentity();
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(flareTexture));
    if (tunnelShortcuts.nearestTrailMipmap) {
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_NEAREST);
    }
    const float inset = tunnelShortcuts.croppedTrailFlares ? kTrailFlareInset : 0.0f;
    glColor4f(1.0f, 1.0f, 1.0f, 0.5f);
    drawFaceTrail(m, 1.0f, kChasedTrailLayers, 2.0f, inset);
    glPopMatrix();

    if (passing.active) {
        glPushMatrix();
        glTranslatef(passing.position.x, passing.position.y, passing.position.z);
        glRotatef(30.0f * lt, 0.0f, 0.0f, 1.0f);
        glGetFloatv(GL_MODELVIEW_MATRIX, m);
        glLoadIdentity();
        glColor4f(1.0f, 1.0f, 1.0f, 0.5f);
        drawFaceTrail(m, 0.5f, kPassingTrailLayers, 1.0f, inset);
        glPopMatrix();
    }
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
}

// One spark stream: sparks from `first` in steps of `step`, offsets scaled by
// `spread`, starting `behind` units behind the origin and running to +z.
void drawSparkStream(const float camera[16], float t, const Vec3& origin, float spread, float behind, int step) {
    beginSprites();
    for (int m = 0; m < kTunnelSparkCount; m += step) {
        const Vec3& p = tunnelSparks[m];
        const float w = sparkRun(t, p.z);
        Vec3 q{origin.x + spread * p.x, origin.y + spread * p.y, origin.z + w + behind};
        transformPoint(q, camera);
        glColor4f(0.9f, 0.9f, 1.0f, sparkAlpha(w));
        addSprite(q.x, q.y, q.z, sparkHalfSize(m));
    }
    endSprites();
}

// Sparks streaming back from both objects towards the camera.
void drawSparks(float t, const Vec3& object, const PassingObject& passing) {
    float camera[16];
    glPushMatrix();
    glGetFloatv(GL_MODELVIEW_MATRIX, camera);
    glLoadIdentity();
    drawSparkStream(camera, t, object, 1.0f, 15.0f, 1);
    glPopMatrix();
    if (passing.active) {
        glPushMatrix();
        glGetFloatv(GL_MODELVIEW_MATRIX, camera);
        glLoadIdentity();
        drawSparkStream(camera, t, passing.position, 0.5f, 5.0f, 2);
        glPopMatrix();
    }
}

}  // namespace

bool setupTunnel() {
    if (!loadTunnelMeshes()) {
        return false;
    }
    tunnelTexture = loadWallTexture("data/tex_tunnel.jpg");
    if (tunnelTexture == -1) {
        return false;
    }
    tunnelShineTexture = loadWallTexture("data/tex_tunnel_glanz.jpg");
    if (tunnelShineTexture == -1) {
        return false;
    }
    setTunnelPathKeys(tunnelCameraKeys, tunnelTargetKeys, tunnelObjectKeys);
    if (!loadChasedObject()) {
        return false;
    }
    seedRandom(1);
    tunnelSparks = buildTunnelSparks();
    return true;
}

void drawTunnel(float start) {
    const float t = sceneTime;
    const float lt = t - start;
    if (tunnelFirstFrame) {
        setTunnelLastingState();
        tunnelFirstFrame = false;
    }
    const PassingObject passing = passingObjectAt(t);
    deformTunnel(tunnelRestMesh->vertices, tunnelMesh->vertices, tunnelRestMesh->vertexFloatCount / 3, lt);

    const TunnelView view = tunnelViewAt(tunnelCameraPath, tunnelTargetPath, tunnelObjectPath, t, start);
    gluLookAt(view.eye.x, view.eye.y, view.eye.z, view.centre.x, view.centre.y, view.centre.z, 0.0, 1.0, 0.0);

    drawTunnelWalls(lt);
    drawDarkBodies(view.object, passing);
    drawTrails(lt, view.object, passing);
    glDepthMask(GL_TRUE);
    drawSparks(t, view.object, passing);
    glDisable(GL_BLEND);
}

void releaseTunnel() {
    delete tunnelMesh;
    tunnelMesh = nullptr;
    delete tunnelRestMesh;
    tunnelRestMesh = nullptr;
    delete geoMesh;
    geoMesh = nullptr;
    releaseTexture(tunnelTexture);
    releaseTexture(tunnelShineTexture);
    geoFaceCentres.clear();
    geoFaceNormals.clear();
    tunnelSparks.clear();
    tunnelFirstFrame = true;
}

const std::vector<Vec3>& tunnelSparkOffsets() {
    return tunnelSparks;
}

void setTunnelShortcuts(const TunnelShortcuts& shortcuts) {
    tunnelShortcuts = shortcuts;
}
