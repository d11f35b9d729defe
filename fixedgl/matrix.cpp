// Matrix arithmetic in single precision, in the order OpenGL 1.1 composes
// transforms (each new transform multiplies the current matrix on the right).
#include "fixedgl/matrix.h"

#include <cmath>

namespace fixedgl {

// pi to double precision (M_PI is not standard C++).
constexpr double kPi = 3.14159265358979323846;

Matrix4 identityMatrix() {
    return {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
}

// Each element summed over k in order, as the driver's own matrix code does,
// so products round the same way.
Matrix4 multiply(const Matrix4& a, const Matrix4& b) {
    Matrix4 product{};
    for (int column = 0; column < 4; ++column) {
        for (int row = 0; row < 4; ++row) {
            product[column * 4 + row] = a[0 * 4 + row] * b[column * 4 + 0] + a[1 * 4 + row] * b[column * 4 + 1] +
                                        a[2 * 4 + row] * b[column * 4 + 2] + a[3 * 4 + row] * b[column * 4 + 3];
        }
    }
    return product;
}

Matrix4 translationMatrix(float x, float y, float z) {
    Matrix4 m = identityMatrix();
    m[12] = x;
    m[13] = y;
    m[14] = z;
    return m;
}

Matrix4 scaleMatrix(float x, float y, float z) {
    Matrix4 m = identityMatrix();
    m[0] = x;
    m[5] = y;
    m[10] = z;
    return m;
}

// R = c I + (1 - c) a a^T + s [a]x for the unit axis a.
Matrix4 rotationMatrix(float degrees, float x, float y, float z) {
    const float length = std::sqrt(x * x + y * y + z * z);
    if (length == 0.0f) {
        return identityMatrix();
    }
    x /= length;
    y /= length;
    z /= length;
    const double radians = static_cast<double>(degrees) * kPi / 180.0;
    const float s = static_cast<float>(std::sin(radians));
    const float c = static_cast<float>(std::cos(radians));
    const float oneMinusC = 1.0f - c;
    Matrix4 m = identityMatrix();
    m[0] = oneMinusC * x * x + c;
    m[4] = oneMinusC * x * y - z * s;
    m[8] = oneMinusC * z * x + y * s;
    m[1] = oneMinusC * x * y + z * s;
    m[5] = oneMinusC * y * y + c;
    m[9] = oneMinusC * y * z - x * s;
    m[2] = oneMinusC * z * x - y * s;
    m[6] = oneMinusC * y * z + x * s;
    m[10] = oneMinusC * z * z + c;
    return m;
}

// The inverse of the upper 3x3 by cofactors, transposed.
Matrix3 normalMatrix(const Matrix4& m) {
    const double a = m[0], b = m[4], c = m[8];
    const double d = m[1], e = m[5], f = m[9];
    const double g = m[2], h = m[6], i = m[10];
    const double cofactorA = e * i - f * h;
    const double cofactorB = -(d * i - f * g);
    const double cofactorC = d * h - e * g;
    const double determinant = a * cofactorA + b * cofactorB + c * cofactorC;
    Matrix3 normal{};
    if (determinant == 0.0) {
        return normal;
    }
    const double scale = 1.0 / determinant;
    // (M^-1)^T is the cofactor matrix over the determinant.
    const double cofactors[3][3] = {
        {cofactorA, cofactorB, cofactorC},
        {-(b * i - c * h), a * i - c * g, -(a * h - b * g)},
        {b * f - c * e, -(a * f - c * d), a * e - b * d},
    };
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 3; ++column) {
            normal[column * 3 + row] = static_cast<float>(cofactors[row][column] * scale);
        }
    }
    return normal;
}

std::array<float, 4> transformPoint(const Matrix4& m, float x, float y, float z, float w) {
    std::array<float, 4> out{};
    for (int row = 0; row < 4; ++row) {
        out[row] = m[row] * x + m[4 + row] * y + m[8 + row] * z + m[12 + row] * w;
    }
    return out;
}

MatrixStack::MatrixStack(int maxDepth) : maxDepth_(maxDepth) {
    matrices_.reserve(static_cast<size_t>(maxDepth_));
    matrices_.emplace_back(identityMatrix());
}

void MatrixStack::load(const Matrix4& m) {
    matrices_.back().edit() = m;
}

void MatrixStack::multiplyBy(const Matrix4& m) {
    Matrix4& top = matrices_.back().edit();
    top = multiply(top, m);
}

bool MatrixStack::push() {
    if (depth() >= maxDepth_) {
        return false;
    }
    matrices_.push_back(matrices_.back());
    return true;
}

bool MatrixStack::pop() {
    if (depth() <= 1) {
        return false;
    }
    matrices_.pop_back();
    return true;
}

}  // namespace fixedgl
