/*
 * Draws the landscape in passes that hand GL state on to each other, so their order matters. The
 * land and the solid torus write depth first; the torus glows and the dust then test against it
 * but write none, so solid shapes hide them while they add up freely among themselves. The light
 * sweep ignores depth and comes last. The sky, land and torus need the camera in the modelview
 * matrix, while the dust and the sweep place their geometry in eye space.
 */
#include "scenes/landscape.h"

#include "assets/array_mesh.h"
#include "render/camera_path.h"
#include "render/draw_helpers.h"
#include "render/skybox.h"
#include "render/view.h"
#include "scenes/intro_math.h"
#include "scenes/shared_resources.h"
#include "scenes/sprite_batch.h"

#include <GL/gl.h>

#include <cmath>

namespace {

// The torus stands here; its flares and nebula fill the opening above it.
constexpr float kTorusX = 182.0f;
constexpr float kTorusZ = 10.0f;
// Near plane of the landscape's projection (dust nearer than this is clipped).
constexpr float kNearPlane = 5.0f;

}  // namespace

// Depth, culling, a light fixed to the camera, pale-blue fog and the projection.
void setLandscapeLastingState() {
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_CULL_FACE);
    glEnable(GL_LIGHTING);
    glEnable(GL_LIGHT0);
    const GLfloat lightDirection[4] = {-0.5f, 0.9f, 1.0f, 0.0f};
    // GL transforms this by the modelview matrix of the moment, so it has to run before the camera
    // is applied for the light to stay with the viewer. The fourth component, 0, makes it a
    // direction.
    glLightfv(GL_LIGHT0, GL_POSITION, lightDirection);
    glEnable(GL_TEXTURE_2D);
    glDisable(GL_TEXTURE_GEN_S);
    glDisable(GL_TEXTURE_GEN_T);
    glEnable(GL_FOG);
    glFogi(GL_FOG_MODE, GL_LINEAR);
    glFogf(GL_FOG_START, 150.0f);
    glFogf(GL_FOG_END, 250.0f);
    const GLfloat paleBlue[4] = {0.74f, 0.86f, 0.98f, 0.0f};
    glFogfv(GL_FOG_COLOR, paleBlue);
    setPerspective(45.0f, kNearPlane, 1000.0f);
}

// The sky around the world origin, then the lit, fogged landscape.
void drawSkyAndLand() {
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    glDisable(GL_LIGHTING);
    // With the depth test off nothing is written to the depth buffer either, so the land covers
    // the sky whatever their distances.
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDisable(GL_FOG);
    glDisable(GL_BLEND);
    terrainSkybox->drawSkybox();
    glEnable(GL_LIGHTING);
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_CULL_FACE);
    glEnable(GL_FOG);

    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(terrainTexture));
    enableMeshArrays();
    drawArrayMesh(*terrainMesh);
    disableMeshArrays();
}

// The torus with its glowing nebula, circling flares and spinning twirl.
void drawTorus(float t) {
    glPushMatrix();
    glTranslatef(kTorusX, 0.0f, kTorusZ);
    glColor3f(1.0f, 1.0f, 1.0f);
    glDisable(GL_BLEND);
    glEnable(GL_DEPTH_TEST);
    // The turn stays in force for the glows below: quads built in the local xy plane face along
    // world x, and a local z of 0.5 becomes world x 182.5.
    glRotatef(90.0f, 0.0f, 1.0f, 0.0f);
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(torusTexture));
    enableMeshArrays();
    drawArrayMeshSet(*torusMeshSet);
    disableMeshArrays();

    // Saved after the solid torus is drawn, so the matching pop brings back lighting and culling,
    // with blending off and depth testing on.
    glPushAttrib(GL_ALL_ATTRIB_BITS);
    glDisable(GL_LIGHTING);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE);
    glDepthMask(GL_FALSE);

    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(nebulaTexture));
    glColor4f(1.0f, 1.0f, 1.0f, 0.9f);
    for (float side : {0.5f, -0.5f}) {
        glPushMatrix();
        glTranslatef(0.0f, 20.0f, side);
        // Stretches the quad of half size 3 to 9 by 19.5, so around height 20 it spans y from 0.5
        // to 39.5.
        glScalef(3.0f, 6.5f, 1.0f);
        drawQuad(0.0f, 0.0f, 0.0f, 3.0f);
        glPopMatrix();
    }

    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(flareTexture));
    glColor4f(1.0f, 1.0f, 1.0f, 0.3f);
    for (int k = 0; k < 3; ++k) {
        for (int i = 0; i < 3; ++i) {
            const Vec3 at = torusFlarePosition(k, i, t);
            glPushMatrix();
            glTranslatef(at.x, at.y, at.z);
            drawQuad(0.0f, 0.0f, 0.0f, 3.0f);
            glPopMatrix();
        }
    }

    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(twirlTexture));
    glPushMatrix();
    glTranslatef(0.0f, 20.0f, 0.0f);
    // The scale comes before the rotation in the code, so it stretches the quad after it has spun
    // and the oval stays upright. Swapped, the oval itself would tumble. One turn takes 2.4 s.
    glScalef(1.0f, 1.9f, 1.0f);
    glRotatef(-150.0f * t, 0.0f, 0.0f, 1.0f);
    drawQuad(0.0f, 0.0f, 0.0f, 13.0f);
    glPopMatrix();

    glDepthMask(GL_TRUE);
    glPopAttrib();
    glPopMatrix();
}

// The rising dust: camera-facing sprites, hidden by the land, fogged.
void drawRisingDust(float t, const IndexStride& range) {
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE);
    glDisable(GL_LIGHTING);
    glDepthMask(GL_FALSE);
    float camera[16];
    glGetFloatv(GL_MODELVIEW_MATRIX, camera);
    // The points are moved to eye space by hand so the squares stay parallel to the screen. The
    // camera matrix is not put back, so world-space drawing belongs before this call.
    glLoadIdentity();
    glColor4f(1.0f, 1.0f, 1.0f, 0.5f);
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(flareTexture));
    beginSprites();
    // particleCloud is indexed unchecked, so range.end must not exceed its size.
    for (int i = range.first; i < range.end; i += range.step) {
        Vec3 v = particleCloud[i];
        transformPoint(v, camera);
        addSprite(v.x, risingSpriteY(v.y, t), v.z, 0.6f);
    }
    endSprites();
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glEnable(GL_LIGHTING);
}

// The slowly swinging band of pale light over the whole frame.
void drawLightSweep(float t) {
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE);
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_LIGHTING);
    glDisable(GL_DEPTH_TEST);
    glPushMatrix();
    glLoadIdentity();
    glTranslatef(-2.0f, -10.0f, -10.0f);
    // Swings between 80 and 100 degrees about the point (-2, -10, -10), one cycle in about 21 s.
    // The next translation follows the turned x axis, so at 90 degrees it lifts the band's origin
    // to y = -2.
    glRotatef(10.0f * std::sin(0.3f * t + 2.0f) + 90.0f, 0.0f, 0.0f, 1.0f);
    glTranslatef(8.0f, 0.0f, 0.0f);
    glScalef(8.0f, 5.1f, 1.0f);
    drawGlowBand(0.5f, 0.0f);
    glPopMatrix();
}

