// Small immediate-mode shapes the scenes share: a textured square and a soft
// two-colour band. Neither sets blending, texturing, lighting or depth state.
#pragma once

// A square of side 2 * halfSize around (x, y, z) in the plane z = const,
// facing +z, texture coordinates (0,0) bottom-left to (1,1) top-right.
// A non-zero inset (a share of the side, below 0.5) leaves a border that wide
// undrawn on every side, texture coordinates inset alike, so every pixel the
// smaller square covers samples the texture as the whole square would: for
// a sprite whose picture is dark near its border, the part that would add
// nothing to the frame is not filled.
void drawQuad(float x, float y, float z, float halfSize, float inset = 0.0f);

// The same square's four vertices, for a glBegin(GL_QUADS) run the caller
// has opened (many sprites in one batch).
void addQuadVertices(float x, float y, float z, float halfSize, float inset = 0.0f);

// A turn about the z axis by some degrees, as glRotatef(degrees, 0, 0, 1)
// would make it: x' = c x - s y, y' = s x + c y.
struct ZTurn {
    float c = 1.0f;
    float s = 0.0f;
};
ZTurn zTurn(float degrees);

// The square turned about the z axis through its centre, for a
// glBegin(GL_QUADS) run: many turned sprites in one batch instead of a matrix
// change and a draw each.
void addTurnedQuadVertices(float x, float y, float z, float halfSize, const ZTurn& turn, float inset = 0.0f);

// A 2 x 2 square, pale sky blue with centreAlpha along y = 0, fading to black
// with edgeAlpha at y = +-1. Leaves the edge colour current.
void drawGlowBand(float centreAlpha, float edgeAlpha);
