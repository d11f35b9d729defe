// The greeting markers: a light beam at a post, the sign hovering over it and
// a column of sparkles climbing around it, for each greeting in its window.
#include "scenes/greet_markers.h"

#include "core/show_time.h"
#include "assets/array_mesh.h"
#include "assets/model3ds.h"
#include "assets/texture.h"
#include "render/camera_path.h"
#include "render/draw_helpers.h"
#include "scenes/greet_markers_math.h"
#include "scenes/shared_resources.h"

#include <GL/gl.h>

namespace {

ArrayMesh* beamMesh = nullptr;
TextureId beamTexture = -1;
TextureId signTextures[kGreetingCount] = {-1, -1, -1, -1, -1, -1, -1, -1, -1};
std::vector<Vec3> sparkleHelix;
std::vector<float> sparkleRiseRates;

// One quad of the sign, in the current face orientation.
void drawSignFace(TextureId texture, float x, float h, float z, float halfSize) {
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(texture));
    glPushMatrix();
    drawQuad(x, h, z, halfSize);
    glPopMatrix();
}

}  // namespace

bool loadBeamMesh() {
    Model3ds* model = new Model3ds;
    if (!loadModel3ds("data/beam.3ds", model) || model->objectCount < 1) {
        freeModel3ds(model);
        return false;
    }
    beamMesh = new ArrayMesh(model->objects[0]);
    freeModel3ds(model);
    return true;
}

bool loadBeamTexture() {
    beamTexture = loadTexture(GL_CLAMP, GL_CLAMP, GL_LINEAR, GL_LINEAR_MIPMAP_LINEAR, 1, "data/tex_beam.jpg");
    return beamTexture != -1;
}

// Sign pictures with brightness alpha: black adds nothing.
bool loadGreetingSigns() {
    for (int i = 0; i < kGreetingCount; ++i) {
        signTextures[i] =
            loadTextureAlpha(GL_REPEAT, GL_REPEAT, GL_LINEAR, GL_LINEAR_MIPMAP_LINEAR, 1, greeting(i).picture);
        if (signTextures[i] == -1) {
            return false;
        }
    }
    return true;
}

void buildSparkles() {
    sparkleHelix = buildSparkleHelix();
    sparkleRiseRates = buildSparkleRates();
}

void releaseGreetMarkers() {
    delete beamMesh;
    beamMesh = nullptr;
    releaseTexture(beamTexture);
    for (TextureId& sign : signTextures) {
        releaseTexture(sign);
    }
    sparkleHelix.clear();
    sparkleRiseRates.clear();
}

const std::vector<float>& sparkleRates() {
    return sparkleRiseRates;
}

// The shaft stands upright: the mesh runs along -z, turned onto +y and halved.
// Lighting, fog and the depth test stay as the caller left them.
void drawBeam(float x, float y, float z, float spread, float alpha) {
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(beamTexture));
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE);
    glDepthMask(GL_FALSE);
    glColor4f(1.0f, 1.0f, 1.0f, alpha);
    glTexGeni(GL_S, GL_TEXTURE_GEN_MODE, GL_SPHERE_MAP);
    glTexGeni(GL_T, GL_TEXTURE_GEN_MODE, GL_SPHERE_MAP);
    glEnable(GL_TEXTURE_GEN_S);
    glEnable(GL_TEXTURE_GEN_T);
    glPushMatrix();
    glTranslatef(x, y, z);
    glScalef(spread, 0.5f, spread);
    glRotatef(90.0f, 1.0f, 0.0f, 0.0f);
    drawArrayMesh(*beamMesh);
    glPopMatrix();
    glDisable(GL_TEXTURE_GEN_S);
    glDisable(GL_TEXTURE_GEN_T);
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
}

// The front face shows from +z; the back face, wound the other way, shows
// from -z with the picture flipped left-right so it reads the right way round.
void drawGreetSign(TextureId texture, float x, float y, float z, float halfSize, float alpha) {
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE);
    glDisable(GL_LIGHTING);
    glDepthMask(GL_FALSE);
    glColor4f(1.0f, 1.0f, 1.0f, alpha);
    const float h = signBobHeight(y, sceneTime);
    drawSignFace(texture, x, h, z, halfSize);

    glFrontFace(GL_CW);
    glMatrixMode(GL_TEXTURE);
    glScalef(-1.0f, 1.0f, 1.0f);
    glMatrixMode(GL_MODELVIEW);
    drawSignFace(texture, x, h, z, halfSize);

    glMatrixMode(GL_TEXTURE);
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glFrontFace(GL_CCW);
    glDisable(GL_BLEND);
    glEnable(GL_LIGHTING);
    glDepthMask(GL_TRUE);
}

// Camera-facing sprites placed in eye space. Lighting stays as the caller set
// it (on in the greets scene), so each sprite gets its own normal, facing the
// eye: the current normal is otherwise whatever the last drawing left (the
// sky's up axis here), which lit the sparkles with the ambient term alone.
void drawSparkles(float x, float y, float z, float alpha, float phase) {
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE);
    glDepthMask(GL_FALSE);
    glPushMatrix();
    float camera[16];
    glGetFloatv(GL_MODELVIEW_MATRIX, camera);
    glLoadIdentity();
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(twirlFlareTexture));
    glNormal3f(0.0f, 0.0f, 1.0f);
    for (int i = 0; i < kSparkleCount; ++i) {
        const Vec3& o = sparkleHelix[i];
        const float f = y + (phase * sparkleRiseRates[i] + o.y);
        Vec3 p{x + o.x, sparkleHeight(y, f), z + o.z};
        glColor4f(1.0f, 1.0f, 1.0f, alpha);
        glPushMatrix();
        transformPoint(p, camera);
        glTranslatef(p.x, p.y, p.z);
        drawQuad(0.0f, 0.0f, 0.0f, 0.5f);
        glPopMatrix();
    }
    glPopMatrix();
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
}

// Each shown greeting: its beam, its sign turned to face the path, its sparkles.
void drawGreetings(float s) {
    for (int i : greetingsShownAt(s)) {
        const Greeting& g = greeting(i);
        drawBeam(g.x, 0.0f, g.z, 0.15f, g.beamAlpha);
        glPushMatrix();
        glTranslatef(g.x, 2.0f, g.z);
        if (g.turned) {
            glRotatef(g.turnDegrees, 0.0f, 1.0f, 0.0f);
        }
        drawGreetSign(signTextures[i], 0.0f, 0.0f, 0.0f, g.halfSize, 1.0f);
        glPopMatrix();
        drawSparkles(g.x, -2.0f, g.z, 1.0f, s);
    }
}
