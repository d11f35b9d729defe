// Scene 2: a low flight over a fogged heightmap landscape under a pale sky,
// glowing dust rising through the view, the title with its ghosts, and at the
// end a torus with a nebula, flares and a twirl that the camera flies through.
#include "scenes/scenes.h"

#include "core/show_time.h"
#include "assets/array_mesh.h"
#include "assets/model3ds.h"
#include "assets/texture.h"
#include "render/camera_path.h"
#include "render/draw_helpers.h"
#include "render/gl_enums.h"
#include "render/height_terrain.h"
#include "render/skybox.h"
#include "scenes/landscape.h"
#include "scenes/shared_resources.h"
#include "scenes/terrain_flight_math.h"

#include <GL/gl.h>
#include <GL/glu.h>

#include <cmath>
#include <vector>

ArrayMesh* terrainMesh = nullptr;
TextureId terrainTexture = -1;
Skybox* terrainSkybox = nullptr;
std::vector<Vec3> particleCloud;
TextureId flareTexture = -1;
ArrayMeshSet* torusMeshSet = nullptr;
TextureId torusTexture = -1;
TextureId nebulaTexture = -1;
TextureId twirlTexture = -1;

namespace {

TextureId terrainSkyBack = -1;
TextureId terrainSkyUp = -1;
PathKey terrainCameraKeys[kTerrainPathKeys];
PathKey terrainTargetKeys[kTerrainPathKeys];
const CameraPath terrainCameraPath{terrainCameraKeys, kTerrainPathKeys};
const CameraPath terrainTargetPath{terrainTargetKeys, kTerrainPathKeys};
bool terrainFirstFrame = true;

// Sky faces sample their own edge texels at the cube's edges: GL_CLAMP would
// blend in the black border colour there and draw a dark seam along every edge.
void clampSkyFaceToEdge(TextureId face) {
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(face));
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
}

// The landscape mesh and the particle cloud from one heightmap grid. A
// missing or unusable heightmap fails the step like any other missing file.
bool buildLandscape() {
    HeightTerrain* terrain = new HeightTerrain(64, 8.0f, 10.0f, 0.45f, "data/map.jpg");
    if (!terrain->isLoaded()) {
        delete terrain;
        return false;
    }
    const Object3ds& grid = *terrain->object;
    terrainMesh = new ArrayMesh(grid);
    seedRandom(1);
    particleCloud = buildParticleCloud(std::vector<Vec3>(grid.vertices, grid.vertices + grid.vertexCount));
    delete terrain;
    return true;
}

// The title picture in the lower right with three ghosts sliding past.
void drawTitle(float lt) {
    glDisable(GL_LIGHTING);
    glDisable(GL_DEPTH_TEST);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE);
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(titleTexture));

    // Under additive blending a picture whose alpha is 0 adds nothing: the
    // colour is still set, the quads are left out.
    const float alpha = titleAlpha(lt);
    glColor4f(1.0f, 1.0f, 1.0f, alpha);
    if (alpha > 0.0f) {
        glPushMatrix();
        glLoadIdentity();
        glTranslatef(2.5f, -3.0f, -10.0f);
        glScalef(titleBreath(lt), 1.0f, 1.0f);
        drawQuad(0.0f, 0.0f, 0.0f, 3.0f);
        glPopMatrix();
    }

    const float ghost = ghostAlpha(lt);
    glColor4f(1.0f, 1.0f, 1.0f, ghost);
    for (int g = 0; g < 3 && ghost > 0.0f; ++g) {
        const Vec3 at = ghostPosition(g, lt);
        glPushMatrix();
        glLoadIdentity();
        glTranslatef(at.x, at.y, at.z);
        drawQuad(0.0f, 0.0f, 0.0f, ghostHalfSize(g));
        glPopMatrix();
    }
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_LIGHTING);
    glDisable(GL_BLEND);
}

}  // namespace

bool setupTerrainFlight() {
    if (!buildLandscape()) {
        return false;
    }
    setTerrainPathKeys(terrainCameraKeys, terrainTargetKeys);

    terrainTexture = loadTexture(GL_REPEAT, GL_REPEAT, GL_LINEAR, GL_LINEAR_MIPMAP_LINEAR, 1, "data/tex_terrain.jpg");
    if (terrainTexture == -1) {
        return false;
    }
    terrainSkyBack = loadTexture(GL_CLAMP, GL_CLAMP, GL_LINEAR, GL_LINEAR, 0, "data/terrain_sky_bk.jpg");
    if (terrainSkyBack == -1) {
        return false;
    }
    terrainSkyUp = loadTexture(GL_CLAMP, GL_CLAMP, GL_LINEAR, GL_LINEAR, 0, "data/terrain_sky_up.jpg");
    if (terrainSkyUp == -1) {
        return false;
    }
    clampSkyFaceToEdge(terrainSkyBack);
    clampSkyFaceToEdge(terrainSkyUp);
    terrainSkybox = new Skybox(500.0f, terrainSkyBack, terrainSkyBack, terrainSkyBack, terrainSkyBack,
                               terrainSkyBack, terrainSkyUp);
    flareTexture = loadTextureAlpha(GL_CLAMP, GL_CLAMP, GL_LINEAR, GL_LINEAR_MIPMAP_LINEAR, 1, "data/flare.jpg");
    if (flareTexture == -1) {
        return false;
    }

    Model3ds* model = new Model3ds;
    if (!loadModel3ds("data/tor.3ds", model)) {
        freeModel3ds(model);
        return false;
    }
    torusMeshSet = new ArrayMeshSet(*model);
    freeModel3ds(model);

    torusTexture = loadTexture(GL_REPEAT, GL_REPEAT, GL_LINEAR, GL_LINEAR, 0, "data/tex_tor.jpg");
    if (torusTexture == -1) {
        return false;
    }
    nebulaTexture = loadTextureAlpha(GL_CLAMP, GL_CLAMP, GL_LINEAR, GL_LINEAR, 0, "data/tex_tornebel.jpg");
    if (nebulaTexture == -1) {
        return false;
    }
    twirlTexture = loadTextureAlpha(GL_CLAMP, GL_CLAMP, GL_LINEAR, GL_LINEAR_MIPMAP_LINEAR, 1, "data/tex_twirl.jpg");
    return twirlTexture != -1;
}

void drawTerrainFlight(float start) {
    const float t = sceneTime;
    const float lt = t - start;
    if (terrainFirstFrame) {
        setLandscapeLastingState();
        terrainFirstFrame = false;
    }

    const FlightView view = terrainViewAt(terrainCameraPath, terrainTargetPath, t, start);
    gluLookAt(view.eye.x, view.eye.y, view.eye.z, view.centre.x, view.centre.y, view.centre.z, view.up.x, view.up.y,
              view.up.z);

    drawSkyAndLand();
    if (torusVisible(t, start)) {
        drawTorus(t);
    }
    drawRisingDust(t, dustIndices(t, start, static_cast<int>(particleCloud.size())));
    if (titleVisible(lt)) {
        drawTitle(lt);
    }
    drawLightSweep(t);
    glEnable(GL_TEXTURE_2D);
}

void releaseTerrainFlight() {
    delete terrainMesh;
    terrainMesh = nullptr;
    delete terrainSkybox;
    terrainSkybox = nullptr;
    delete torusMeshSet;
    torusMeshSet = nullptr;
    particleCloud.clear();
    for (TextureId* id : {&terrainTexture, &terrainSkyBack, &terrainSkyUp, &flareTexture, &torusTexture,
                          &nebulaTexture, &twirlTexture}) {
        releaseTexture(*id);
    }
    terrainFirstFrame = true;
}
