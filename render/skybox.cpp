#include "render/skybox.h"

#include <GL/gl.h>

// Stores the half size and the six face textures.
Skybox::Skybox(float halfSizeIn, TextureId backIn, TextureId downIn, TextureId frontIn, TextureId leftIn,
               TextureId rightIn, TextureId upIn)
    : halfSize(halfSizeIn), back(backIn), down(downIn), front(frontIn), left(leftIn), right(rightIn), up(upIn) {}

// Resizes the cube for the following draws.
void Skybox::setHalfSize(float newHalfSize) {
    halfSize = newHalfSize;
}

namespace {

// One textured face: bind, normal once, then texture coordinate and vertex
// for each of the four corners.
struct FaceCorner {
    float s, t, x, y, z;  // x, y, z in units of the half size
};

void drawFace(TextureId texture, float nx, float ny, float nz, const FaceCorner (&corners)[4], float d) {
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(texture));
    glBegin(GL_QUADS);
    glNormal3f(nx, ny, nz);
    for (const FaceCorner& c : corners) {
        glTexCoord2f(c.s, c.t);
        glVertex3f(c.x * d, c.y * d, c.z * d);
    }
    glEnd();
}

}  // namespace

// The six faces around the current origin, each on its named side.
void Skybox::drawSkybox() const {
    const float d = halfSize;
    glPushMatrix();
    // The faces below are laid out upside down; turning the cube 180 degrees
    // about x, (x, y, z) -> (x, -y, -z), puts each face on its named side.
    glRotatef(180.0f, 1.0f, 0.0f, 0.0f);
    drawFace(front, 0, 0, 1, {{1, 0, -1, 1, 1}, {1, 1, -1, -1, 1}, {0, 1, 1, -1, 1}, {0, 0, 1, 1, 1}}, d);
    drawFace(right, 1, 0, 0, {{0, 0, 1, 1, -1}, {1, 0, 1, 1, 1}, {1, 1, 1, -1, 1}, {0, 1, 1, -1, -1}}, d);
    drawFace(back, 0, 0, -1, {{0, 0, -1, 1, -1}, {1, 0, 1, 1, -1}, {1, 1, 1, -1, -1}, {0, 1, -1, -1, -1}}, d);
    drawFace(left, -1, 0, 0, {{1, 0, -1, 1, -1}, {1, 1, -1, -1, -1}, {0, 1, -1, -1, 1}, {0, 0, -1, 1, 1}}, d);
    drawFace(up, 0, -1, 0, {{0, 0, -1, -1, -1}, {1, 0, 1, -1, -1}, {1, 1, 1, -1, 1}, {0, 1, -1, -1, 1}}, d);
    drawFace(down, 0, 1, 0, {{0, 1, -1, 1, -1}, {0, 0, -1, 1, 1}, {1, 0, 1, 1, 1}, {1, 1, 1, 1, -1}}, d);
    glPopMatrix();
}
