// GLU's perspective and look-at matrices and its mipmap builder, written over
// the layer's own GL 1.1 calls.
#include "fixedgl/mipmap.h"

#include <GL/gl.h>
#include <GL/glu.h>

#include <algorithm>
#include <cmath>

using namespace fixedgl;

namespace {

// Normalises (x, y, z) in single precision; a zero vector stays zero.
void normalize3(float v[3]) {
    const float length = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
    if (length == 0.0f) {
        return;
    }
    v[0] /= length;
    v[1] /= length;
    v[2] /= length;
}

void cross3(const float a[3], const float b[3], float out[3]) {
    out[0] = a[1] * b[2] - a[2] * b[1];
    out[1] = a[2] * b[0] - a[0] * b[2];
    out[2] = a[0] * b[1] - a[1] * b[0];
}

}  // namespace

extern "C" {

// The projection of a symmetric frustum: cot(fovy / 2) / aspect across,
// cot(fovy / 2) up, depth mapped from [near, far] to [-1, 1].
void gluPerspective(GLdouble fovy, GLdouble aspect, GLdouble zNear, GLdouble zFar) {
    const double radians = fovy / 2.0 * M_PI / 180.0;
    const double depth = zFar - zNear;
    const double sine = std::sin(radians);
    if (depth == 0.0 || sine == 0.0 || aspect == 0.0) {
        return;
    }
    const double cotangent = std::cos(radians) / sine;
    GLfloat m[16] = {};
    m[0] = static_cast<GLfloat>(cotangent / aspect);
    m[5] = static_cast<GLfloat>(cotangent);
    m[10] = static_cast<GLfloat>(-(zFar + zNear) / depth);
    m[11] = -1.0f;
    m[14] = static_cast<GLfloat>(-2.0 * zNear * zFar / depth);
    glMultMatrixf(m);
}

// The view from `eye` towards `center`, `up` pointing up: rows side, up and
// -forward, then the eye moved to the origin.
void gluLookAt(GLdouble eyeX, GLdouble eyeY, GLdouble eyeZ, GLdouble centerX, GLdouble centerY, GLdouble centerZ,
               GLdouble upX, GLdouble upY, GLdouble upZ) {
    float forward[3] = {static_cast<float>(centerX - eyeX), static_cast<float>(centerY - eyeY),
                        static_cast<float>(centerZ - eyeZ)};
    const float upward[3] = {static_cast<float>(upX), static_cast<float>(upY), static_cast<float>(upZ)};
    normalize3(forward);
    float side[3];
    cross3(forward, upward, side);
    normalize3(side);
    float up[3];
    cross3(side, forward, up);
    GLfloat m[16] = {};
    for (int column = 0; column < 3; ++column) {
        m[column * 4 + 0] = side[column];
        m[column * 4 + 1] = up[column];
        m[column * 4 + 2] = -forward[column];
    }
    m[15] = 1.0f;
    glMultMatrixf(m);
    glTranslatef(static_cast<GLfloat>(-eyeX), static_cast<GLfloat>(-eyeY), static_cast<GLfloat>(-eyeZ));
}

// Every level down to 1x1, from a power-of-two RGB or RGBA byte picture
// (the pictures the show loads); other pictures give GL_INVALID_VALUE.
GLint gluBuild2DMipmaps(GLenum target, GLint internalFormat, GLsizei width, GLsizei height, GLenum format, GLenum type,
                        const void* data) {
    const int components = format == GL_RGBA ? 4 : format == GL_RGB ? 3 : 0;
    if (target != GL_TEXTURE_2D || type != GL_UNSIGNED_BYTE || components == 0) {
        return GL_INVALID_ENUM;
    }
    if (!isPowerOfTwo(width) || !isPowerOfTwo(height)) {
        return GL_INVALID_VALUE;
    }
    GLint unpackAlignment = 4;
    glGetIntegerv(GL_UNPACK_ALIGNMENT, &unpackAlignment);
    // Level 0 is the picture itself, its rows at the caller's alignment.
    MipLevel level;
    level.width = width;
    level.height = height;
    const size_t packedRow = static_cast<size_t>(width) * static_cast<size_t>(components);
    const size_t alignment = static_cast<size_t>(unpackAlignment);
    const size_t sourceRow = (packedRow + alignment - 1) / alignment * alignment;
    level.pixels.resize(packedRow * static_cast<size_t>(height));
    const auto* source = static_cast<const unsigned char*>(data);
    for (GLsizei row = 0; row < height; ++row) {
        std::copy_n(source + static_cast<size_t>(row) * sourceRow, packedRow,
                    level.pixels.data() + static_cast<size_t>(row) * packedRow);
    }
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    for (int index = 0;; ++index) {
        glTexImage2D(target, index, internalFormat, level.width, level.height, 0, format, type, level.pixels.data());
        if (level.width == 1 && level.height == 1) {
            break;
        }
        level = halveLevel(level, components);
    }
    glPixelStorei(GL_UNPACK_ALIGNMENT, unpackAlignment);
    return 0;
}

}  // extern "C"
