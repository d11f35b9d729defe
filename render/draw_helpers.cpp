// Immediate-mode sprite square and glow band.
#include "render/draw_helpers.h"

#include <GL/gl.h>

// The four corners of a sprite square with their texture coordinates, for a
// GL_QUADS run that is already open.
void addQuadVertices(float x, float y, float z, float halfSize) {
    glTexCoord2f(0.0f, 0.0f);
    glVertex3f(x - halfSize, y - halfSize, z);
    glTexCoord2f(1.0f, 0.0f);
    glVertex3f(x + halfSize, y - halfSize, z);
    glTexCoord2f(1.0f, 1.0f);
    glVertex3f(x + halfSize, y + halfSize, z);
    glTexCoord2f(0.0f, 1.0f);
    glVertex3f(x - halfSize, y + halfSize, z);
}

// One textured GL_QUADS square, counter-clockwise seen from +z.
void drawQuad(float x, float y, float z, float halfSize) {
    glBegin(GL_QUADS);
    addQuadVertices(x, y, z, halfSize);
    glEnd();
}

// Two Gouraud-shaded quads meeting at y = 0, centre colour there, edge colour
// at y = +1 and y = -1.
void drawGlowBand(float centreAlpha, float edgeAlpha) {
    const float centre[4] = {0.74f, 0.86f, 0.98f, centreAlpha};
    const float edge[4] = {0.0f, 0.0f, 0.0f, edgeAlpha};
    glBegin(GL_QUADS);
    glColor4fv(centre);
    glVertex2f(-1.0f, 0.0f);
    glColor4fv(centre);
    glVertex2f(1.0f, 0.0f);
    glColor4fv(edge);
    glVertex2f(1.0f, 1.0f);
    glColor4fv(edge);
    glVertex2f(-1.0f, 1.0f);
    glColor4fv(centre);
    glVertex2f(1.0f, 0.0f);
    glColor4fv(centre);
    glVertex2f(-1.0f, 0.0f);
    glColor4fv(edge);
    glVertex2f(-1.0f, -1.0f);
    glColor4fv(edge);
    glVertex2f(1.0f, -1.0f);
    glEnd();
}
