// The fixtures: each sets one piece of state the show uses (unless told to
// leave it out) and draws a scene where that state shows.
#include "fixtures.h"

#include <GL/gl.h>
#include <GL/glu.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

namespace {

// ---------------------------------------------------------------------------
// Shapes and pictures
// ---------------------------------------------------------------------------

// A sphere of triangles with outward normals and (u, v) texture coordinates.
void drawSphere(float radius, int slices, int stacks) {
    // The normal and texture coordinate come before glVertex3f because that call emits a vertex
    // with whatever values are current. Row j = 0 is the pole at +y and j = stacks the one at -y,
    // and the unit position doubles as the normal.
    auto vertex = [radius, slices, stacks](int i, int j) {
        const float u = static_cast<float>(i) / static_cast<float>(slices);
        const float v = static_cast<float>(j) / static_cast<float>(stacks);
        const float theta = u * 6.2831853f;
        const float phi = v * 3.1415927f;
        const float x = std::sin(phi) * std::cos(theta);
        const float y = std::cos(phi);
        const float z = std::sin(phi) * std::sin(theta);
        glNormal3f(x, y, z);
        glTexCoord2f(u, v);
        glVertex3f(radius * x, radius * y, radius * z);
    };
    // Both triangles of a cell run clockwise seen from outside the sphere, which matters to face
    // culling. The cells touching a pole each have one triangle of no area, and 16 slices by 8
    // stacks send 768 vertices.
    glBegin(GL_TRIANGLES);
    for (int j = 0; j < stacks; ++j) {
        for (int i = 0; i < slices; ++i) {
            vertex(i, j);
            vertex(i, j + 1);
            vertex(i + 1, j + 1);
            vertex(i, j);
            vertex(i + 1, j + 1);
            vertex(i + 1, j);
        }
    }
    glEnd();
}

// A square in the z = z plane, counter-clockwise seen from +z, texture
// coordinates from `low` to `high`.
void drawSquare(float half, float z, float low = 0.0f, float high = 1.0f) {
    glBegin(GL_QUADS);
    // One normal serves all four corners, since it stays current until the next glNormal call.
    glNormal3f(0, 0, 1);
    glTexCoord2f(low, low);
    glVertex3f(-half, -half, z);
    glTexCoord2f(high, low);
    glVertex3f(half, -half, z);
    glTexCoord2f(high, high);
    glVertex3f(half, half, z);
    glTexCoord2f(low, high);
    glVertex3f(-half, half, z);
    glEnd();
}

// A size x size picture of diagonal stripes and a colour ramp; with alpha,
// a ramp of alpha across it.
std::vector<uint8_t> stripes(int size, bool alpha) {
    const int components = alpha ? 4 : 3;
    std::vector<uint8_t> pixels(static_cast<size_t>(size * size * components));
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            uint8_t* p = &pixels[static_cast<size_t>((y * size + x) * components)];
            // Stripes are two texels wide along the diagonal: x + y of 0 or 1 is bright, 2 or 3
            // dark, 4 bright again.
            const bool stripe = ((x + y) / 2) % 2 == 0;
            p[0] = static_cast<uint8_t>(stripe ? 250 : 30);
            // Dividing by size - 1 lets the ramp reach exactly 255 at the last texel, so size must
            // be at least 2; a size of 1 would divide by zero.
            p[1] = static_cast<uint8_t>(x * 255 / (size - 1));
            p[2] = static_cast<uint8_t>(y * 255 / (size - 1));
            if (alpha) {
                // Alpha runs from 40 at the left to 240 at the right, so no texel is fully clear
                // or fully opaque.
                p[3] = static_cast<uint8_t>(40 + x * 200 / (size - 1));
            }
        }
    }
    return pixels;
}

// A bound texture of stripes with the show's parameters.
GLuint makeTexture(int size, GLenum wrap, GLenum minFilter, bool mipmaps, bool alpha = false) {
    // The texture stays bound on return, and callers such as textureModulate ignore the name and
    // draw with it at once. Nothing here deletes it, so it lives as long as the context.
    GLuint name = 0;
    glGenTextures(1, &name);
    glBindTexture(GL_TEXTURE_2D, name);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, static_cast<GLint>(wrap));
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, static_cast<GLint>(wrap));
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, static_cast<GLint>(minFilter));
    const std::vector<uint8_t> pixels = stripes(size, alpha);
    const GLenum format = alpha ? GL_RGBA : GL_RGB;
    // The rows of stripes() have no padding. Under the default alignment of 4, an RGB picture 5
    // texels wide would be read as 16 bytes a row instead of 15.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // A mipmap minFilter needs the whole chain of levels: with level 0 alone the texture is
    // incomplete and GL draws as if texturing were off. Callers must therefore pass mipmaps and
    // minFilter to match.
    if (mipmaps) {
        gluBuild2DMipmaps(GL_TEXTURE_2D, alpha ? 4 : 3, size, size, format, GL_UNSIGNED_BYTE, pixels.data());
    } else {
        glTexImage2D(GL_TEXTURE_2D, 0, alpha ? 4 : 3, size, size, 0, format, GL_UNSIGNED_BYTE, pixels.data());
    }
    return name;
}

// ---------------------------------------------------------------------------
// The fixtures
// ---------------------------------------------------------------------------

void fogLinear(bool withState) {
    // Linear fog keeps (12 - d) / (12 - 4) of the surface colour at eye distance d: all of it at
    // 4, half at 8, none from 12 on. The camera stands about 5 from the origin, so the sphere is
    // lightly fogged while the far end of the floor is pure fog colour. Only the enable depends on
    // withState.
    const float fogColor[4] = {0.3f, 0.4f, 0.6f, 1.0f};
    glFogi(GL_FOG_MODE, GL_LINEAR);
    glFogf(GL_FOG_START, 4.0f);
    glFogf(GL_FOG_END, 12.0f);
    glFogfv(GL_FOG_COLOR, fogColor);
    if (withState) {
        glEnable(GL_FOG);
    }
    glColor4f(1.0f, 0.9f, 0.7f, 1.0f);
    // A floor from the camera far into the fog.
    glBegin(GL_QUADS);
    glVertex3f(-3.0f, -1.0f, 4.0f);
    glVertex3f(3.0f, -1.0f, 4.0f);
    glVertex3f(3.0f, -1.0f, -20.0f);
    glVertex3f(-3.0f, -1.0f, -20.0f);
    glEnd();
    drawSphere(1.0f, 16, 8);
}

// A fourth component of 0 makes the light directional. GL transforms the position by the modelview
// matrix current at the glLightfv call, here the camera's alone, so the direction is fixed in the
// scene. Without lighting the sphere is a flat disc of the current colour.
void lightingDirectional(bool withState) {
    const float direction[4] = {1.0f, 1.0f, 1.0f, 0.0f};
    glLightfv(GL_LIGHT0, GL_POSITION, direction);
    if (withState) {
        glEnable(GL_LIGHTING);
    }
    glEnable(GL_LIGHT0);
    glEnable(GL_COLOR_MATERIAL);
    glColor4f(1.0f, 0.6f, 0.2f, 1.0f);
    drawSphere(1.8f, 24, 12);
}

// GL_LIGHT0 is turned down so that the second light dominates the picture. GL_LIGHT1 starts with a
// black diffuse colour, unlike GL_LIGHT0, and would add none until given one. Its position has a
// fourth component of 1, a point about 3.2 from the origin and so outside the sphere of radius
// 1.6.
void lightingPointTwoLights(bool withState) {
    const float faint[4] = {0.15f, 0.1f, 0.2f, 1.0f};
    const float dim[4] = {0.15f, 0.15f, 0.15f, 1.0f};
    const float green[4] = {0.2f, 0.9f, 0.3f, 1.0f};
    const float ambient[4] = {0.2f, 0.0f, 0.1f, 1.0f};
    const float point[4] = {2.5f, 0.5f, 2.0f, 1.0f};
    glLightfv(GL_LIGHT0, GL_AMBIENT, faint);
    glLightfv(GL_LIGHT0, GL_DIFFUSE, dim);
    glLightfv(GL_LIGHT1, GL_DIFFUSE, green);
    glLightfv(GL_LIGHT1, GL_AMBIENT, ambient);
    glLightfv(GL_LIGHT1, GL_SPECULAR, green);
    glLightfv(GL_LIGHT1, GL_POSITION, point);
    glEnable(GL_LIGHTING);
    glEnable(GL_LIGHT0);
    if (withState) {
        glEnable(GL_LIGHT1);
    }
    glEnable(GL_COLOR_MATERIAL);
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    drawSphere(1.6f, 24, 12);
}

// Lighting with colour material off uses the material colour material
// tracking left behind.
void materialWithoutColorMaterial(bool withState) {
    glEnable(GL_LIGHTING);
    glEnable(GL_LIGHT0);
    glColor4f(0.9f, 0.2f, 0.1f, 1.0f);
    if (withState) {
        // Enabling copies the current red into the ambient and diffuse material, and disabling
        // leaves it there. The green set afterwards must not show: the sphere is red with the
        // state and the default material's grey without it.
        glEnable(GL_COLOR_MATERIAL);
        glDisable(GL_COLOR_MATERIAL);
    }
    glColor4f(0.0f, 1.0f, 0.0f, 1.0f);
    drawSphere(1.8f, 24, 12);
}

// Normals go through the inverse of the modelview scale, so scaling by 0.25 makes them 4 long and
// the diffuse light four times too strong unless GL_NORMALIZE restores unit length. Radius 7 makes
// up for the scale: 7 * 0.25 gives a sphere of 1.75.
void normalize(bool withState) {
    glEnable(GL_LIGHTING);
    glEnable(GL_LIGHT0);
    glEnable(GL_COLOR_MATERIAL);
    if (withState) {
        glEnable(GL_NORMALIZE);
    }
    glColor4f(0.5f, 0.7f, 1.0f, 1.0f);
    glScalef(0.25f, 0.25f, 0.25f);
    drawSphere(7.0f, 24, 12);
}

// The texture environment is left at its default, GL_MODULATE, so each texel is multiplied by the
// colour interpolated between the corners. Near the first corner the texel's red passes whole,
// while green and blue are cut to a fifth.
void textureModulate(bool withState) {
    makeTexture(32, GL_REPEAT, GL_LINEAR, false);
    if (withState) {
        glEnable(GL_TEXTURE_2D);
    }
    glBegin(GL_QUADS);
    glColor4f(1.0f, 0.2f, 0.2f, 1.0f);
    glTexCoord2f(0, 0);
    glVertex3f(-2, -2, 0);
    glColor4f(0.2f, 1.0f, 0.2f, 1.0f);
    glTexCoord2f(1, 0);
    glVertex3f(2, -2, 0);
    glColor4f(0.2f, 0.2f, 1.0f, 1.0f);
    glTexCoord2f(1, 1);
    glVertex3f(2, 2, 0);
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    glTexCoord2f(0, 1);
    glVertex3f(-2, 2, 0);
    glEnd();
}

// When generation is on, GL derives s and t from the eye-space normal and view direction and
// ignores the coordinates drawSphere sends. The picture then stays put under the rotation, whereas
// without generation it turns with the sphere.
void sphereMap(bool withState) {
    makeTexture(64, GL_CLAMP, GL_LINEAR_MIPMAP_LINEAR, true);
    glEnable(GL_TEXTURE_2D);
    glTexGeni(GL_S, GL_TEXTURE_GEN_MODE, GL_SPHERE_MAP);
    glTexGeni(GL_T, GL_TEXTURE_GEN_MODE, GL_SPHERE_MAP);
    if (withState) {
        glEnable(GL_TEXTURE_GEN_S);
        glEnable(GL_TEXTURE_GEN_T);
    }
    glEnable(GL_NORMALIZE);
    glColor4f(1, 1, 1, 1);
    glRotatef(30.0f, 1.0f, 0.5f, 0.0f);
    drawSphere(1.9f, 32, 16);
}

void textureMatrix(bool withState) {
    makeTexture(32, GL_REPEAT, GL_LINEAR, false);
    glEnable(GL_TEXTURE_2D);
    if (withState) {
        glMatrixMode(GL_TEXTURE);
        // The call made last acts first on a coordinate: s becomes s + 0.3 and t becomes 3t + 0.1,
        // so corner (1, 1) samples (1.3, 3.1), which GL_REPEAT wraps.
        glTranslatef(0.3f, 0.1f, 0.0f);
        glScalef(1.0f, 3.0f, 1.0f);
        // Later matrix calls must reach the modelview matrix again, as the mode is shared state.
        glMatrixMode(GL_MODELVIEW);
    }
    glColor4f(1, 1, 1, 1);
    drawSquare(2.0f, 0.0f);
}

// A small GL_CLAMP texture stretched past its edges: the border's half texel
// darkens the edge.
void clampBorder(bool withState) {
    // GL_CLAMP stops coordinates at 0 and 1, where linear filtering takes half its weight from the
    // border colour, transparent black by default. GL_CLAMP_TO_EDGE stops at the centre of the
    // edge texel and never reaches the border. Coordinates from -0.25 to 1.25 give the clamped
    // band a sixth of the square on each side.
    makeTexture(8, withState ? GL_CLAMP : GL_CLAMP_TO_EDGE, GL_LINEAR, false, true);
    glEnable(GL_TEXTURE_2D);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glColor4f(1, 1, 1, 1);
    drawSquare(2.2f, 0.0f, -0.25f, 1.25f);
}

// A GL_CLAMP texture drawn small, then given a 2x2 image and drawn large:
// the border's share is half a texel of the new size, not of the old one.
void clampBorderResized(bool withState) {
    makeTexture(8, GL_CLAMP, GL_LINEAR, false, true);
    glEnable(GL_TEXTURE_2D);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glColor4f(1, 1, 1, 1);
    glPushMatrix();
    glTranslatef(-2.0f, 1.8f, 0.0f);
    // Drawing once at the old size matters: anything that remembers the texture's size at a draw
    // now holds 8, and has to notice the change.
    drawSquare(0.3f, 0.0f, -0.25f, 1.25f);
    glPopMatrix();
    if (withState) {
        const std::vector<uint8_t> pixels = stripes(2, true);
        // This replaces level 0 of the texture still bound. Half a texel grows from 1/16 of the
        // picture to 1/4, so a stale size gives a visibly thinner edge.
        glTexImage2D(GL_TEXTURE_2D, 0, 4, 2, 2, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    }
    drawSquare(1.8f, 0.0f, -0.25f, 1.25f);
}

// Filter and levels switch together, because GL_LINEAR_MIPMAP_LINEAR without the smaller levels
// would leave the texture incomplete.
void mipmaps(bool withState) {
    makeTexture(64, GL_REPEAT, withState ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR, withState);
    glEnable(GL_TEXTURE_2D);
    glColor4f(1, 1, 1, 1);
    // A floor running far away: the stripes shrink through every level.
    glBegin(GL_QUADS);
    // Six repeats over 6 units and 40 over 44 keep the texels nearly square on the floor.
    glTexCoord2f(0, 0);
    glVertex3f(-3, -1, 4);
    glTexCoord2f(6, 0);
    glVertex3f(3, -1, 4);
    glTexCoord2f(6, 40);
    glVertex3f(3, -1, -40);
    glTexCoord2f(0, 40);
    glVertex3f(-3, -1, -40);
    glEnd();
}

// Two overlapping translucent squares blended by the given factors.
void overlappingSquares(bool withState, GLenum source, GLenum destination) {
    if (withState) {
        glEnable(GL_BLEND);
        glBlendFunc(source, destination);
    }
    // Both squares lie in the plane z = 0, so the depth test is turned off to keep it from
    // deciding what shows where they overlap.
    glDisable(GL_DEPTH_TEST);
    glColor4f(0.9f, 0.3f, 0.1f, 0.6f);
    glPushMatrix();
    glTranslatef(-0.6f, -0.4f, 0.0f);
    drawSquare(1.2f, 0.0f);
    glPopMatrix();
    // The matrix was popped first, so this offset counts from the centre; otherwise it would
    // cancel the first one and the squares would coincide. As it is, they overlap from x = -0.6 to
    // 0.6.
    glColor4f(0.1f, 0.5f, 0.9f, 0.4f);
    glTranslatef(0.6f, 0.4f, 0.0f);
    drawSquare(1.2f, 0.0f);
}

// Red in the overlap, over a background of 0.12: 0.12 + 0.9 * 0.6 + 0.1 * 0.4 = 0.70. The order of
// the squares does not matter.
void blendAdditive(bool withState) {
    overlappingSquares(withState, GL_SRC_ALPHA, GL_ONE);
}

// Here order counts. Red becomes 0.9 * 0.6 + 0.12 * 0.4 = 0.588 after the first square, then 0.1 *
// 0.4 + 0.588 * 0.6 = 0.393 in the overlap.
void blendAlpha(bool withState) {
    overlappingSquares(withState, GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
}

// Alpha plays no part: red in the overlap sums to 0.12 + 0.9 + 0.1 = 1.12 and is clamped to 1.
void blendOneOne(bool withState) {
    overlappingSquares(withState, GL_ONE, GL_ONE);
}

// State set between push and pop must not reach the second sphere.
void pushPopAttrib(bool withState) {
    glEnable(GL_LIGHTING);
    glEnable(GL_LIGHT0);
    glEnable(GL_COLOR_MATERIAL);
    glColor4f(0.8f, 0.8f, 0.3f, 1.0f);
    if (withState) {
        // The saved groups cover everything changed below: the enables, blend function, depth
        // mask, current colour, viewport and matrix mode.
        glPushAttrib(GL_ALL_ATTRIB_BITS);
    }
    glDisable(GL_LIGHTING);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE);
    glDepthMask(GL_FALSE);
    glColor4f(0.2f, 0.9f, 0.9f, 0.5f);
    glViewport(0, 0, kFixtureSize / 2, kFixtureSize / 2);
    // Only the mode changes, not a matrix, so the first sphere still draws normally in its quarter
    // of the frame. If the mode were not restored, the translation below would land in the
    // projection matrix.
    glMatrixMode(GL_PROJECTION);
    drawSphere(1.0f, 12, 6);
    if (withState) {
        glPopAttrib();
    }
    glTranslatef(0.8f, 0.0f, 0.0f);  // the modelview matrix, once the mode is back
    drawSphere(1.2f, 16, 8);
}

// A lit, textured grid drawn from client arrays with glDrawElements.
void vertexArrays(bool withState) {
    constexpr int kSide = 9;
    std::vector<float> positions, normals, texCoords;
    for (int j = 0; j < kSide; ++j) {
        for (int i = 0; i < kSide; ++i) {
            const float x = static_cast<float>(i) / (kSide - 1) * 4.0f - 2.0f;
            const float y = static_cast<float>(j) / (kSide - 1) * 4.0f - 2.0f;
            const float z = 0.4f * std::sin(x * 1.7f) * std::cos(y * 1.3f);
            positions.insert(positions.end(), {x, y, z});
            // The normal is (-dz/dx, -dz/dy, 1) made unit length; 0.68 is 0.4 * 1.7 and 0.52 is
            // 0.4 * 1.3, from the slopes of z.
            const float nx = -0.68f * std::cos(x * 1.7f) * std::cos(y * 1.3f);
            const float ny = 0.52f * std::sin(x * 1.7f) * std::sin(y * 1.3f);
            const float length = std::sqrt(nx * nx + ny * ny + 1.0f);
            normals.insert(normals.end(), {nx / length, ny / length, 1.0f / length});
            texCoords.insert(texCoords.end(), {static_cast<float>(i) / 4.0f, static_cast<float>(j) / 4.0f});
        }
    }
    std::vector<uint32_t> indices;
    for (int j = 0; j + 1 < kSide; ++j) {
        for (int i = 0; i + 1 < kSide; ++i) {
            // a is the cell's lower left corner. The first cell gives 0, 1, 10 and 0, 10, 9, both
            // counter-clockwise from +z, and the 64 cells give 384 indices.
            const uint32_t a = static_cast<uint32_t>(j * kSide + i);
            indices.insert(indices.end(), {a, a + 1, a + kSide + 1, a, a + kSide + 1, a + kSide});
        }
    }
    makeTexture(32, GL_REPEAT, GL_LINEAR_MIPMAP_LINEAR, true);
    glEnable(GL_TEXTURE_2D);
    glEnable(GL_LIGHTING);
    glEnable(GL_LIGHT0);
    glEnable(GL_COLOR_MATERIAL);
    const float direction[4] = {-1.0f, 0.5f, 1.0f, 0.0f};
    // Set before the rotation, so the light does not tilt with the grid.
    glLightfv(GL_LIGHT0, GL_POSITION, direction);
    glColor4f(1.0f, 0.9f, 0.8f, 1.0f);
    // With the normal array left off, every vertex takes this current normal and the waves are lit
    // as if flat.
    glNormal3f(0.0f, 0.0f, 1.0f);
    glRotatef(-30.0f, 1.0f, 0.0f, 0.0f);
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    if (withState) {
        glEnableClientState(GL_NORMAL_ARRAY);
    }
    // GL keeps only these pointers and reads the vectors during glDrawElements, so they must stay
    // alive and unresized until then. The arrays are disabled afterwards so that no later draw
    // reads freed memory.
    glVertexPointer(3, GL_FLOAT, 0, positions.data());
    glNormalPointer(GL_FLOAT, 0, normals.data());
    glTexCoordPointer(2, GL_FLOAT, 0, texCoords.data());
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(indices.size()), GL_UNSIGNED_INT, indices.data());
    glDisableClientState(GL_VERTEX_ARRAY);
    glDisableClientState(GL_NORMAL_ARRAY);
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
}

// A backdrop pushed to the far plane by glDepthRange stays behind a sphere
// drawn after it, though it is nearer.
void depthRange(bool withState) {
    if (withState) {
        // Every depth of the backdrop becomes 1.0, equal to the cleared buffer. It is drawn only
        // because the depth test is GL_LEQUAL; GL_LESS would reject it.
        glDepthRange(1.0, 1.0);
    }
    glColor4f(0.9f, 0.8f, 0.2f, 1.0f);
    drawSquare(2.5f, 2.0f);
    // The sphere needs the full range back to get depths below 1.0. Without the state, the square
    // at z = 2 hides the sphere, which reaches only z = 1.5.
    glDepthRange(0.0, 1.0);
    glColor4f(0.2f, 0.4f, 0.9f, 1.0f);
    drawSphere(1.5f, 16, 8);
}

// A scissor box and a depth mask: the second sphere draws only inside the
// box, and the first one's depth is never written.
void scissorAndDepthMask(bool withState) {
    if (withState) {
        glEnable(GL_SCISSOR_TEST);
        // The box counts from the lower left corner: x from 16 to 111 and y from 30 to 89 of the
        // 128-pixel frame. It clips both shapes.
        glScissor(16, 30, 96, 60);
        glDepthMask(GL_FALSE);
    }
    glColor4f(0.9f, 0.2f, 0.5f, 1.0f);
    drawSquare(1.0f, 1.0f);
    glColor4f(0.3f, 0.9f, 0.4f, 1.0f);
    drawSphere(1.8f, 16, 8);
    // Both settings also limit glClear, so they go back to their defaults.
    glDepthMask(GL_TRUE);
    glDisable(GL_SCISSOR_TEST);
}

// Culling with clockwise front faces shows the sphere's inside.
void cullFrontFace(bool withState) {
    // GL culls back faces by default, and drawSphere winds its triangles clockwise seen from
    // outside. GL_CW thus keeps the outer near side, while the default GL_CCW keeps the inner far
    // side, whose normals point mostly away from the light.
    glEnable(GL_CULL_FACE);
    if (withState) {
        glFrontFace(GL_CW);
    }
    glEnable(GL_LIGHTING);
    glEnable(GL_LIGHT0);
    glEnable(GL_COLOR_MATERIAL);
    glColor4f(0.9f, 0.9f, 0.9f, 1.0f);
    drawSphere(1.8f, 16, 8);
}

}  // namespace

// The table is built on the first call and never changes, so references and pointers into it stay
// valid until the program ends. The names are what the command line matches.
const std::vector<Fixture>& fixtures() {
    static const std::vector<Fixture> table = {
        {"fog_linear", fogLinear},
        {"lighting_directional", lightingDirectional},
        {"lighting_point_two_lights", lightingPointTwoLights},
        {"material_without_color_material", materialWithoutColorMaterial},
        {"normalize", normalize},
        {"texture_modulate", textureModulate},
        {"sphere_map", sphereMap},
        {"texture_matrix", textureMatrix},
        {"clamp_border", clampBorder},
        {"clamp_border_resized", clampBorderResized},
        {"mipmaps_box_filter", mipmaps},
        {"blend_additive", blendAdditive},
        {"blend_alpha", blendAlpha},
        {"blend_one_one", blendOneOne},
        {"push_pop_attrib", pushPopAttrib},
        {"vertex_arrays", vertexArrays},
        {"depth_range", depthRange},
        {"scissor_and_depth_mask", scissorAndDepthMask},
        {"cull_front_face", cullFrontFace},
    };
    return table;
}

// The match is exact and case-sensitive. An unknown name gives null, which the caller must check.
const Fixture* findFixture(const char* name) {
    for (const Fixture& fixture : fixtures()) {
        if (std::strcmp(fixture.name, name) == 0) {
            return &fixture;
        }
    }
    return nullptr;
}

// Fixtures rely on what this leaves behind: modelview mode with only the camera in the matrix, and
// GL_LEQUAL, which depthRange needs. The clear colour must be set before glClear, and each matrix
// reset before glu multiplies onto it.
void prepareFixtureFrame() {
    glViewport(0, 0, kFixtureSize, kFixtureSize);
    glClearColor(0.12f, 0.12f, 0.12f, 1.0f);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    gluPerspective(60.0, 1.0, 0.5, 50.0);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    gluLookAt(0.0, 0.5, 5.0, 0.0, 0.0, 0.0, 0.0, 1.0, 0.0);
}
