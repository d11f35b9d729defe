// The centrepieces: chrome gimbals of seven rings on nested rotations over a
// wide beam, and the torus finale glowing additively in the middle of the stage.
#include "scenes/greets_centrepieces.h"

#include "assets/array_mesh.h"
#include "assets/model3ds.h"
#include "assets/texture.h"
#include "render/draw_helpers.h"
#include "scenes/greet_markers.h"
#include "scenes/greets_centrepieces_math.h"
#include "scenes/shared_resources.h"

#include <GL/gl.h>

namespace {

ArrayMeshSet* ringMeshSets[kRingSculptureCount] = {nullptr, nullptr, nullptr};
TextureId ringEnvTexture = -1;

const char* const kRingModels[kRingSculptureCount] = {"data/lotr.3ds", "data/lotr2.3ds", "data/lotr3.3ds"};

// Draws three rings of a set.
void drawRingGroup(const ArrayMeshSet& rings, const int (&group)[3]) {
    for (int object : group) {
        drawArrayMesh(rings.meshes[object]);
    }
}

// One gimbal at (0, 7, 0): the inner groups turn inside the outer ones.
void drawRingSculpture(int index, float s) {
    const RingSculpture& sculpture = ringSculpture(index);
    const ArrayMeshSet& rings = *ringMeshSets[index];
    const RingRotations r = ringRotations(sculpture, s);
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(ringEnvTexture));
    glEnable(GL_TEXTURE_GEN_S);
    glEnable(GL_TEXTURE_GEN_T);
    glPushMatrix();
    glTranslatef(0.0f, 7.0f, 0.0f);
    glRotatef(r.wobbleDegrees, r.wobbleAxis.x, r.wobbleAxis.y, r.wobbleAxis.z);
    glRotatef(r.zDegrees, 0.0f, 0.0f, 1.0f);
    drawRingGroup(rings, sculpture.zGroup);
    glRotatef(r.yDegrees, 0.0f, 1.0f, 0.0f);
    drawRingGroup(rings, sculpture.yGroup);
    glRotatef(r.xDegrees, 1.0f, 0.0f, 0.0f);
    drawArrayMesh(rings.meshes[sculpture.xGroup]);
    glPopMatrix();
    glDisable(GL_TEXTURE_GEN_S);
    glDisable(GL_TEXTURE_GEN_T);
    drawBeam(0.0f, 0.0f, 0.0f, 0.225f, 0.9f);
}

// The torus, lit and sphere-mapped with the chrome picture, added to the frame.
void drawFinaleTorus() {
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(ringEnvTexture));
    glEnable(GL_TEXTURE_GEN_S);
    glEnable(GL_TEXTURE_GEN_T);
    glEnable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ONE);
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    glPushMatrix();
    glTranslatef(0.0f, 1.0f, 0.0f);
    glScalef(0.3f, 0.3f, 0.3f);
    drawArrayMeshSet(*torusMeshSet);
    glPopMatrix();
    glDisable(GL_TEXTURE_GEN_S);
    glDisable(GL_TEXTURE_GEN_T);
    glDisable(GL_BLEND);
}

// The nebula, two squares just before and behind the ring's plane.
void drawFinaleNebula() {
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(nebulaTexture));
    glColor4f(1.0f, 1.0f, 1.0f, 0.4f);
    for (float side : {0.5f, -0.5f}) {
        glPushMatrix();
        glTranslatef(0.0f, 20.0f, side);
        glScalef(3.0f, 6.5f, 1.0f);
        drawQuad(0.0f, 0.0f, 0.0f, 3.0f);
        glPopMatrix();
    }
}

// Nine flares swaying in three rows.
void drawFinaleFlares(float t) {
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(flareTexture));
    glColor4f(1.0f, 1.0f, 1.0f, 0.3f);
    for (int k = 0; k < 3; ++k) {
        for (int i = 0; i < 3; ++i) {
            const Vec3 at = finaleFlarePosition(k, i, t);
            glPushMatrix();
            glTranslatef(at.x, at.y, at.z);
            drawQuad(0.0f, 0.0f, 0.0f, 6.0f);
            glPopMatrix();
        }
    }
}

// The twirl turning inside the ring.
void drawFinaleTwirl(float t) {
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(twirlTexture));
    glColor4f(1.0f, 1.0f, 1.0f, 0.4f);
    glPushMatrix();
    glTranslatef(0.0f, 22.0f, 0.0f);
    glScalef(1.0f, 1.9f, 1.0f);
    glRotatef(-150.0f * t, 0.0f, 0.0f, 1.0f);
    drawQuad(0.0f, 0.0f, 0.0f, 13.0f);
    glPopMatrix();
}

// The torus, then its glows unlit and two-sided in the torus's scaled frame.
void drawTorusFinale(float t) {
    drawFinaleTorus();
    glPushMatrix();
    glScalef(0.3f, 0.3f, 0.3f);
    glPushAttrib(GL_ALL_ATTRIB_BITS);
    glDisable(GL_LIGHTING);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE);
    glDepthMask(GL_FALSE);
    drawFinaleNebula();
    drawFinaleFlares(t);
    drawFinaleTwirl(t);
    glDepthMask(GL_TRUE);
    glPopAttrib();
    glPopMatrix();
}

}  // namespace

// A model with fewer than seven objects is refused: the sculptures draw
// objects 0 to 6 of each.
bool loadRingSculptures() {
    for (int i = 0; i < kRingSculptureCount; ++i) {
        Model3ds* model = new Model3ds;
        if (!loadModel3ds(kRingModels[i], model) || model->objectCount < kRingsPerSculpture) {
            freeModel3ds(model);
            return false;
        }
        ringMeshSets[i] = new ArrayMeshSet(*model);
        freeModel3ds(model);
    }
    return true;
}

bool loadRingEnvTexture() {
    ringEnvTexture = loadTexture(GL_REPEAT, GL_REPEAT, GL_LINEAR, GL_LINEAR_MIPMAP_LINEAR, 1, "data/lotr_env.jpg");
    return ringEnvTexture != -1;
}

void releaseCentrepieces() {
    for (ArrayMeshSet*& rings : ringMeshSets) {
        delete rings;
        rings = nullptr;
    }
    releaseTexture(ringEnvTexture);
}

void drawCentrepiece(Centrepiece which, float s, float t) {
    switch (which) {
        case Centrepiece::Sculpture1:
            drawRingSculpture(0, s);
            break;
        case Centrepiece::Sculpture2:
            drawRingSculpture(1, s);
            break;
        case Centrepiece::Sculpture3:
            drawRingSculpture(2, s);
            break;
        case Centrepiece::Torus:
            drawTorusFinale(t);
            break;
        case Centrepiece::None:
            break;
    }
}
