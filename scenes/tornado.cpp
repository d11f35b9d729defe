// Scene 6: a twisting tornado column in the middle of the screen, built from
// two-row screen strips that each draw the same tall sphere with its own turn
// and waist, so the column winds and breathes. Eight rings of chrome pieces
// orbit it, a hundred flares circle slowly, and behind it hang a huge textured
// sphere, a glow and a faint swirling sky seen through a very wide lens.
#include "scenes/scenes.h"
#include "scenes/tornado.h"

#include "core/display_settings.h"
#include "core/show_time.h"
#include "render/view.h"
#include "assets/array_mesh.h"
#include "assets/model3ds.h"
#include "assets/texture.h"
#include "render/camera_path.h"
#include "render/draw_helpers.h"
#include "render/skybox.h"
#include "scenes/shared_resources.h"
#include "scenes/sprite_batch.h"
#include "scenes/tornado_math.h"

#include <GL/gl.h>
#include <GL/glu.h>

#include <cstdint>
#include <vector>

TextureId twirlFlareTexture = -1;

namespace {

TextureId tornadoTexture = -1;
TornadoShortcuts tornadoShortcuts;

// The backdrop and the glow only ever magnify their pictures (the backdrop
// sphere's texture spreads over far more pixels than texels, the glow's 128
// texels over about 1.4 times the window height), so their mipmapped
// pictures never leave level 0 there. They are drawn with the pictures'
// minification filter set to plain bilinear: the same pixels, and the
// renderer skips the level-of-detail work for two full-window layers.
// Binds a shared mipmapped picture for such a layer, with its minification
// filter bilinear until restoreTrilinear.
void bindForMagnification(TextureId texture) {
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(texture));
    if (tornadoShortcuts.bilinearBackdrop) {
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    }
}

// The share of the twirl flare's side the glow and the flares leave undrawn:
// its dark border, which would add under a level wherever it fell.
float glowInset() {
    return tornadoShortcuts.croppedGlow ? kTornadoGlowInset : 0.0f;
}

// Gives the bound shared picture back its trilinear filter, which the tunnel
// and the flares sample it with.
void restoreTrilinear() {
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
}
ArrayMesh* sphereMesh = nullptr;
RowPickMesh spherePick;  // the sphere ready for the strips' row picks
std::vector<Vec3> tornadoFlares;
std::vector<uint32_t> stripIndices;  // scratch: the triangles of one strip
bool tornadoFirstFrame = true;

// The sphere, its texture repeating twice as often in both directions.
bool loadSphereMesh() {
    Model3ds* model = new Model3ds;
    if (!loadModel3ds("data/sphere.3ds", model) || model->objectCount < 1) {
        freeModel3ds(model);
        return false;
    }
    Object3ds& sphere = model->objects[0];
    for (int i = 0; i < sphere.texcoordCount; ++i) {
        sphere.texcoords[i].u *= 2.0f;
        sphere.texcoords[i].v *= 2.0f;
    }
    sphereMesh = new ArrayMesh(sphere);
    freeModel3ds(model);
    spherePick = prepareRowPick(sphereMesh->vertices, sphereMesh->vertexFloatCount / 3, sphereMesh->indices,
                                sphereMesh->indexCount);
    return true;
}

// The scene's lasting state: a light fixed to the viewer, lit, culled,
// depth-tested textured meshes, sphere-map generation ready, black fog far
// away and the intro sky at half size 500. The model-view matrix is still the
// identity the timeline loaded, so the light shines along the view direction.
void setTornadoLastingState() {
    enableMeshArrays();
    glEnable(GL_LIGHTING);
    glEnable(GL_LIGHT0);
    const GLfloat viewDirection[4] = {0.0f, 0.0f, 1.0f, 0.0f};
    glLightfv(GL_LIGHT0, GL_POSITION, viewDirection);
    glEnable(GL_TEXTURE_2D);
    glEnable(GL_CULL_FACE);
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_COLOR_MATERIAL);
    glTexGeni(GL_S, GL_TEXTURE_GEN_MODE, GL_SPHERE_MAP);
    glTexGeni(GL_T, GL_TEXTURE_GEN_MODE, GL_SPHERE_MAP);
    glEnable(GL_NORMALIZE);
    setPerspective(45.0f, 5.0f, 1000.0f);
    glEnable(GL_FOG);
    glFogi(GL_FOG_MODE, GL_LINEAR);
    glFogf(GL_FOG_START, 350.0f);
    glFogf(GL_FOG_END, 600.0f);
    const GLfloat black[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    glFogfv(GL_FOG_COLOR, black);
    introSkybox->setHalfSize(500.0f);
}

// The huge sphere around everything, seen from inside (clockwise front faces),
// unlit and behind all else. Blending and texture generation are as the last
// frame left them: off, except in the first frame, which inherits the arena's.
void drawBackdrop() {
    bindForMagnification(tunnelTexture);
    glFrontFace(GL_CW);
    glDisable(GL_LIGHTING);
    glDisable(GL_DEPTH_TEST);
    glPushMatrix();
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    glScalef(6.0f, 6.0f, 6.0f);
    drawArrayMesh(*sphereMesh);
    restoreTrilinear();
    glPopMatrix();
    glFrontFace(GL_CCW);
}

// A large, tall glow behind the column, fixed to the view, without the dark
// border of its picture, which would cover a third of the window's width.
void drawGlow() {
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE);
    glDisable(GL_LIGHTING);
    glPushMatrix();
    glLoadIdentity();
    glColor4f(0.9f, 0.9f, 1.0f, 0.5f);
    glScalef(1.0f, 2.0f, 1.0f);
    bindForMagnification(twirlFlareTexture);
    drawQuad(0.0f, 0.0f, -350.0f, 200.0f, glowInset());
    restoreTrilinear();
    glPopMatrix();
    glDisable(GL_BLEND);
}

// The intro sky, faint and turning, through a 170-degree lens; the depth test
// is still off. Afterwards the scene's own lens, lit and depth-tested.
void drawSwirlingSky(float s) {
    glFrontFace(GL_CW);
    glColor4f(0.9f, 0.9f, 1.0f, 0.2f);
    glPushMatrix();
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE);
    glRotatef(tornadoSkyTurn(s), 0.0f, 0.0f, 1.0f);
    glDisable(GL_FOG);
    setPerspective(170.0f, 5.0f, 2000.0f);
    glScalef(1.0f, 2.0f, 2.0f);
    introSkybox->drawSkybox();
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    glEnable(GL_FOG);
    glPopMatrix();
    glDisable(GL_BLEND);
    glFrontFace(GL_CCW);
    glEnable(GL_LIGHTING);
    setPerspective(45.0f, 5.0f, 1000.0f);
    glEnable(GL_DEPTH_TEST);
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
}

// Eight rings of sphere-mapped chrome pieces turning about the column.
void drawChromeRings(float s) {
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(tennisTexture));
    glEnable(GL_TEXTURE_GEN_S);
    glEnable(GL_TEXTURE_GEN_T);
    const std::vector<int> pieces = tornadoChromeMeshes(tennisMeshSet->count);
    glPushMatrix();
    glRotatef(tornadoChromeTurn(s), 0.0f, 1.0f, 0.0f);
    for (int k = 0; k < kTornadoRingCount; ++k) {
        const ChromeRing ring = tornadoChromeRing(k, s);
        glPushMatrix();
        glRotatef(ring.tilt, ring.tiltAxis.x, ring.tiltAxis.y, ring.tiltAxis.z);
        glPushMatrix();
        glTranslatef(0.0f, ring.height, -80.0f);
        glRotatef(-15.0f, 1.0f, 0.0f, 0.0f);
        glScalef(0.8f, 0.8f, 0.8f);
        glRotatef(ring.spin, ring.spinAxis.x, ring.spinAxis.y, ring.spinAxis.z);
        glTranslatef(0.0f, -2.0f, -45.0f);
        for (int piece : pieces) {
            drawArrayMesh(tennisMeshSet->meshes[piece]);
        }
        glPopMatrix();
        glPopMatrix();
    }
    glPopMatrix();
    glDisable(GL_TEXTURE_GEN_S);
    glDisable(GL_TEXTURE_GEN_T);
}

// The triangles of the sphere that can reach window rows [row, row + 2) under
// the current model-view matrix and may face the viewer, in mesh order.
// Drawing only these leaves the strip's pixels exactly as a draw of the whole
// mesh would: the scissor box and the culling discard everything else, and
// the kept triangles keep their order.
const std::vector<uint32_t>& stripTriangles(const float projection[16], const GLint viewport[4], int row) {
    RowWindow window;
    float modelView[16];
    glGetFloatv(GL_MODELVIEW_MATRIX, modelView);
    multiplyMatrices(projection, modelView, window.matrix);
    window.viewportX = viewport[0];
    window.viewportY = viewport[1];
    window.viewportWidth = viewport[2];
    window.viewportHeight = viewport[3];
    // The column is drawn with back faces culled and counter-clockwise fronts
    // (the scene's lasting state; the sky puts the front faces back).
    window.cullsBackFaces = tornadoShortcuts.culledStripBackFaces;
    window.rowLow = row;
    window.rowHigh = row + 2;
    stripIndices.clear();
    selectTrianglesInRows(spherePick, window, stripIndices);
    return stripIndices;
}

// The column: for every two screen rows the tall sphere with that strip's
// turn and waist, clipped to the strip; lit, fogged, depth-tested and culled
// with counter-clockwise front faces, its texture scrolling upwards (the
// same scroll for every strip, on the texture matrix that every scene leaves
// at the identity). Each strip submits only the triangles that
// can reach its rows and faces the viewer: a software renderer would
// otherwise transform and set up the whole mesh for every two rows. Leaves
// the letterbox scissor box.
void drawTornadoStrips(float s) {
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(tornadoTexture));
    const int width = displaySettings.width;
    const int height = displaySettings.height;
    const int strips = tornadoStripCount(height);
    if (strips == 0) {
        return;
    }
    float projection[16];
    glGetFloatv(GL_PROJECTION_MATRIX, projection);
    GLint viewport[4];
    glGetIntegerv(GL_VIEWPORT, viewport);
    glMatrixMode(GL_TEXTURE);
    glTranslatef(0.0f, tornadoTextureScroll(s), 0.0f);
    glMatrixMode(GL_MODELVIEW);
    glVertexPointer(3, GL_FLOAT, 0, sphereMesh->vertices);
    glNormalPointer(GL_FLOAT, 0, sphereMesh->normals);
    glTexCoordPointer(2, GL_FLOAT, 0, sphereMesh->texcoords);
    for (int k = 0; k < strips; ++k) {
        const StripPose pose = tornadoStripPose(tornadoStripQ(k, height), s);
        const int row = tornadoStripRow(k);
        glPushMatrix();
        glScissor(0, row, width, 2);
        glRotatef(pose.turn, 0.0f, 1.0f, 0.0f);
        glScalef(pose.scaleX, 5.0f, pose.scaleZ);
        const std::vector<uint32_t>& triangles = stripTriangles(projection, viewport, row);
        if (!triangles.empty()) {
            glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(triangles.size()), GL_UNSIGNED_INT, triangles.data());
        }
        glPopMatrix();
    }
    glMatrixMode(GL_TEXTURE);
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glScissor(0, 40, width, height - 80);
}

// A hundred camera-facing flares, the cloud turning about the world Y axis;
// depth-tested against the column but writing no depth; each leaves out the
// dark border of its picture, as the glow does.
void drawFlares(float s) {
    glDisable(GL_LIGHTING);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE);
    glDepthMask(GL_FALSE);
    glPushMatrix();
    glRotatef(tornadoFlareTurn(s), 0.0f, 1.0f, 0.0f);
    float camera[16];
    glGetFloatv(GL_MODELVIEW_MATRIX, camera);
    glLoadIdentity();
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(twirlFlareTexture));
    glColor4f(1.0f, 1.0f, 1.0f, 0.5f);
    beginSprites();
    for (Vec3 p : tornadoFlares) {
        transformPoint(p, camera);
        addSprite(p.x, p.y, p.z, 2.0f, glowInset());
    }
    endSprites();
    glPopMatrix();
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
}

}  // namespace

bool setupTornado() {
    tornadoTexture = loadTexture(GL_REPEAT, GL_REPEAT, GL_LINEAR, GL_LINEAR_MIPMAP_LINEAR, 1, "data/tex_tornado.jpg");
    if (tornadoTexture == -1) {
        return false;
    }
    twirlFlareTexture =
        loadTextureAlpha(GL_CLAMP, GL_CLAMP, GL_LINEAR, GL_LINEAR_MIPMAP_LINEAR, 1, "data/tex_twirlflare.jpg");
    if (twirlFlareTexture == -1) {
        return false;
    }
    if (!loadSphereMesh()) {
        return false;
    }
    seedRandom(1);
    tornadoFlares = buildTornadoFlares();
    return true;
}

void drawTornado(float start) {
    const float s = sceneTime - start;
    if (tornadoFirstFrame) {
        setTornadoLastingState();
        tornadoFirstFrame = false;
    }
    const TornadoView view = tornadoViewAt(s);
    gluLookAt(view.eye.x, view.eye.y, view.eye.z, view.centre.x, view.centre.y, view.centre.z, 0.0, 1.0, 0.0);

    drawBackdrop();
    drawGlow();
    drawSwirlingSky(s);
    drawChromeRings(s);
    // The layers so far are mostly fill; the strips are a small draw for every
    // two rows of the window, whose cost is nearly all on this thread. Handing
    // the queued layers over now lets a software renderer fill them on its
    // worker threads while this thread sends the strips, instead of leaving a
    // core idle until the frame ends.
    glFlush();
    drawTornadoStrips(s);
    drawFlares(s);
}

void releaseTornado() {
    spherePick = RowPickMesh{};
    delete sphereMesh;
    sphereMesh = nullptr;
    releaseTexture(tornadoTexture);
    releaseTexture(twirlFlareTexture);
    tornadoFlares.clear();
    stripIndices.clear();
    tornadoFirstFrame = true;
}

const std::vector<Vec3>& tornadoFlarePositions() {
    return tornadoFlares;
}

void setTornadoShortcuts(const TornadoShortcuts& shortcuts) {
    tornadoShortcuts = shortcuts;
}
