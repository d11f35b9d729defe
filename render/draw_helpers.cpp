// Immediate-mode sprite square and glow band.
#include "render/draw_helpers.h"

#include <GL/gl.h>

#include <cmath>

// Cosine and sine of a turn, the angle converted as GL's own rotation
// converts it: in double precision, then sine and cosine in float.
ZTurn zTurn(float degrees) {
    const float radians = static_cast<float>(static_cast<double>(degrees) * 3.14159265358979323846 / 180.0);
    return ZTurn{std::cos(radians), std::sin(radians)};
}

// The four corners of a sprite square turned about the z axis through its
// centre, without a border of inset, for a GL_QUADS run that is already open.
// Unturned (c = 1, s = 0) and with an inset of 0 the corners are exactly
// (x +- halfSize, y +- halfSize) and the texture coordinates 0 and 1.
void addTurnedQuadVertices(float x, float y, float z, float halfSize, const ZTurn& turn, float inset) {
    const float c = turn.c;
    const float s = turn.s;
    const float h = halfSize * (1.0f - 2.0f * inset);
    const float low = inset;
    const float high = 1.0f - inset;
    const float cornerX[4] = {-h, h, h, -h};
    const float cornerY[4] = {-h, -h, h, h};
    const float u[4] = {low, high, high, low};
    const float v[4] = {low, low, high, high};
    for (int k = 0; k < 4; ++k) {
        glTexCoord2f(u[k], v[k]);
        glVertex3f(x + c * cornerX[k] - s * cornerY[k], y + s * cornerX[k] + c * cornerY[k], z);
    }
}

// The four corners of an unturned sprite square, for a GL_QUADS run that is
// already open.
void addQuadVertices(float x, float y, float z, float halfSize, float inset) {
    addTurnedQuadVertices(x, y, z, halfSize, ZTurn{}, inset);
}

// One textured GL_QUADS square, counter-clockwise seen from +z.
void drawQuad(float x, float y, float z, float halfSize, float inset) {
    glBegin(GL_QUADS);
    addQuadVertices(x, y, z, halfSize, inset);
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
