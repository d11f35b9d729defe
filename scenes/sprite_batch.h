// Many camera-facing squares in one GL_QUADS batch: the same vertices and
// texture coordinates as drawQuad, without a glBegin/glEnd pair per sprite,
// which dominates the cost of thousands of small sprites on a software
// renderer. Between beginSprites and endSprites only addSprite and glColor
// may be called.
#pragma once

// Opens the batch (glBegin(GL_QUADS)).
void beginSprites();

// One square from (x - h, y - h) to (x + h, y + h) at depth z, texture
// coordinates (0, 0) to (1, 1), counter-clockwise seen from +z; inset leaves
// a border of the square undrawn as drawQuad does.
void addSprite(float x, float y, float z, float halfSize, float inset = 0.0f);

// Closes the batch (glEnd).
void endSprites();
