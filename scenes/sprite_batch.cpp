/*
 * Passes each sprite's corners to addQuadVertices inside one open glBegin/glEnd pair.
 */
#include "scenes/sprite_batch.h"

#include "render/draw_helpers.h"

#include <GL/gl.h>

void beginSprites() {
    glBegin(GL_QUADS);
}

void addSprite(float x, float y, float z, float halfSize, float inset) {
    addQuadVertices(x, y, z, halfSize, inset);
}

void endSprites() {
    glEnd();
}
