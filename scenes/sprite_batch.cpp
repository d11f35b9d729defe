#include "scenes/sprite_batch.h"

#include <GL/gl.h>

void beginSprites() {
    glBegin(GL_QUADS);
}

void addSprite(float x, float y, float z, float halfSize) {
    glTexCoord2f(0.0f, 0.0f);
    glVertex3f(x - halfSize, y - halfSize, z);
    glTexCoord2f(1.0f, 0.0f);
    glVertex3f(x + halfSize, y - halfSize, z);
    glTexCoord2f(1.0f, 1.0f);
    glVertex3f(x + halfSize, y + halfSize, z);
    glTexCoord2f(0.0f, 1.0f);
    glVertex3f(x - halfSize, y + halfSize, z);
}

void endSprites() {
    glEnd();
}
