// 4x4 matrices as OpenGL keeps them (column-major floats) and the matrix
// stacks of the three matrix modes.
#pragma once

#include "fixedgl/versioned.h"

#include <array>
#include <vector>

namespace fixedgl {

using Matrix4 = std::array<float, 16>;  // element (row r, column c) at [c * 4 + r]
using Matrix3 = std::array<float, 9>;   // element (row r, column c) at [c * 3 + r]

Matrix4 identityMatrix();

// a * b: the transform that applies b first, then a.
Matrix4 multiply(const Matrix4& a, const Matrix4& b);

Matrix4 translationMatrix(float x, float y, float z);
Matrix4 scaleMatrix(float x, float y, float z);

// Rotation by `degrees` about the axis (x, y, z), normalised first; the
// identity for a zero axis, as glRotatef does.
Matrix4 rotationMatrix(float degrees, float x, float y, float z);

// The matrix that carries object normals to eye space: the inverse
// transpose of the upper 3x3 of `modelView` (zero when it is singular).
Matrix3 normalMatrix(const Matrix4& modelView);

// `m` applied to the point (x, y, z, w).
std::array<float, 4> transformPoint(const Matrix4& m, float x, float y, float z, float w);

// One matrix mode's stack: the top is the current matrix, with the version
// of its value (a pop brings back the version the push saved).
class MatrixStack {
public:
    explicit MatrixStack(int maxDepth);

    const Matrix4& top() const { return matrices_.back().get(); }
    Version version() const { return matrices_.back().version(); }
    int depth() const { return static_cast<int>(matrices_.size()); }

    // The current matrix replaced by `m`.
    void load(const Matrix4& m);
    // The current matrix multiplied by `m` on the right.
    void multiplyBy(const Matrix4& m);
    // False (nothing changes) when the stack is full: GL_STACK_OVERFLOW.
    bool push();
    // False (nothing changes) when only the current matrix is left:
    // GL_STACK_UNDERFLOW.
    bool pop();

private:
    int maxDepth_;
    std::vector<Versioned<Matrix4>> matrices_;
};

}  // namespace fixedgl
