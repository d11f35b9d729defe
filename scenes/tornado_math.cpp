#include "scenes/tornado_math.h"

#include <algorithm>
#include <cmath>

namespace {

// Height of the bottom letterbox bar: strip 0 starts on the first row above it.
constexpr int kBarRows = 40;
// Rows of one strip.
constexpr int kStripRows = 2;
// Window rows of slack on each side of a strip when picking its triangles.
constexpr float kRowMargin = 1.0f;
// How far (pixels) a window corner may lie from where the renderer puts it
// before a clockwise triangle could turn counter-clockwise there.
constexpr float kFacingSlack = 1.0f / 16.0f;

struct WindowPoint {
    float x = 0.0f;
    float y = 0.0f;
};

// A random value scaled into [-200, 200]: the integer product r * 400 first.
float flareCoordinate() {
    return static_cast<float>(randomInt() * 400) * kRandomScale - 200.0f;
}

}  // namespace

std::vector<Vec3> buildTornadoFlares() {
    std::vector<Vec3> flares(kTornadoFlareCount);
    for (int j = 0; j < kTornadoFlareCount; ++j) {
        flares[j].x = flareCoordinate();
        flares[j].y = static_cast<float>(4 * j - 100);
        flares[j].z = flareCoordinate();
    }
    return flares;
}

TornadoView tornadoViewAt(float s) {
    TornadoView view;
    view.eye = {150.0f, 150.0f * std::sin(s), -300.0f * std::sin(0.5f * s)};
    view.centre = {5.0f, 5.0f, 0.0f};
    return view;
}

int tornadoStripCount(int height) {
    return std::max(height / 2 - kBarRows, 0);
}

int tornadoStripRow(int k) {
    return kBarRows + kStripRows * k;
}

float tornadoStripQ(int k, int height) {
    return static_cast<float>(k * 240) / static_cast<float>(height / 2);
}

StripPose tornadoStripPose(float q, float s) {
    const float turnRate = 0.002f * std::sin(s) + 0.005f;
    const float waistRate = std::sin(0.05f * s);
    const float a2 = s + q * waistRate * 0.05f;
    StripPose pose;
    pose.turn = 180.0f * std::sin(s + q * turnRate);
    pose.scaleX = 0.5f * std::sin(a2) + 0.7f;
    pose.scaleZ = 0.5f * std::cos(a2) + 0.7f;
    return pose;
}

float tornadoTextureScroll(float s) {
    return 0.1f * s;
}

ChromeRing tornadoChromeRing(int k, float s) {
    const float wobble = std::sin(s);
    ChromeRing ring;
    ring.tilt = static_cast<float>(90 * k);
    ring.tiltAxis = {wobble, 1.0f, 0.0f};
    ring.height = static_cast<float>(-160 + 40 * k);
    ring.spin = 100.0f * s + 90.0f;
    ring.spinAxis = {1.0f, 1.0f, wobble};
    return ring;
}

std::vector<int> tornadoChromeMeshes(int meshCount) {
    std::vector<int> meshes;
    for (int i = 4; i < meshCount; ++i) {
        if (i != 9) {
            meshes.push_back(i);
        }
    }
    return meshes;
}

float tornadoChromeTurn(float s) {
    return 50.0f * s;
}

float tornadoFlareTurn(float s) {
    return 20.0f * s;
}

float tornadoSkyTurn(float s) {
    return 10.0f * s;
}

void multiplyMatrices(const float a[16], const float b[16], float out[16]) {
    for (int column = 0; column < 4; ++column) {
        for (int row = 0; row < 4; ++row) {
            float sum = 0.0f;
            for (int i = 0; i < 4; ++i) {
                sum += a[i * 4 + row] * b[column * 4 + i];
            }
            out[column * 4 + row] = sum;
        }
    }
}

namespace {

// Whether the window corners a, b, c run clockwise by more than the
// renderer's rounding could undo. Twice the signed area changes by at most
// d times the perimeter when each corner moves by up to d; d = 1/16 pixel is
// far above both the renderer's sub-pixel snapping and the difference between
// its transform and ours. The perimeter is taken along the axes, which only
// lengthens it.
bool clearlyClockwise(const WindowPoint& a, const WindowPoint& b, const WindowPoint& c) {
    const float twiceArea = (b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y);
    const float perimeter = std::fabs(b.x - a.x) + std::fabs(b.y - a.y) + std::fabs(c.x - b.x) +
                            std::fabs(c.y - b.y) + std::fabs(a.x - c.x) + std::fabs(a.y - c.y);
    return twiceArea < -kFacingSlack * perimeter;
}

}  // namespace

void selectTrianglesInRows(const float* vertices, int vertexCount, const uint32_t* indices, int indexCount,
                           const RowWindow& window, std::vector<uint32_t>& out) {
    // Window position of every vertex; NAN marks a vertex at or behind the
    // eye plane.
    const float* m = window.matrix;
    std::vector<WindowPoint> windowOf(static_cast<size_t>(vertexCount));
    for (int v = 0; v < vertexCount; ++v) {
        const float x = vertices[3 * v], y = vertices[3 * v + 1], z = vertices[3 * v + 2];
        const float clipX = m[0] * x + m[4] * y + m[8] * z + m[12];
        const float clipY = m[1] * x + m[5] * y + m[9] * z + m[13];
        const float clipW = m[3] * x + m[7] * y + m[11] * z + m[15];
        if (clipW > 0.0f) {
            windowOf[v].x = static_cast<float>(window.viewportX) +
                            (0.5f * clipX / clipW + 0.5f) * static_cast<float>(window.viewportWidth);
            windowOf[v].y = static_cast<float>(window.viewportY) +
                            (0.5f * clipY / clipW + 0.5f) * static_cast<float>(window.viewportHeight);
        } else {
            windowOf[v] = WindowPoint{NAN, NAN};
        }
    }
    // A triangle covers pixel centres r + 0.5 only between its corners' rows.
    const float low = static_cast<float>(window.rowLow) + 0.5f - kRowMargin;
    const float high = static_cast<float>(window.rowHigh) - 0.5f + kRowMargin;
    for (int i = 0; i + 2 < indexCount; i += 3) {
        const WindowPoint& a = windowOf[indices[i]];
        const WindowPoint& b = windowOf[indices[i + 1]];
        const WindowPoint& c = windowOf[indices[i + 2]];
        const bool behindEye = std::isnan(a.y) || std::isnan(b.y) || std::isnan(c.y);
        if (!behindEye) {
            if (std::max({a.y, b.y, c.y}) < low || std::min({a.y, b.y, c.y}) > high) {
                continue;
            }
            if (window.cullsBackFaces && clearlyClockwise(a, b, c)) {
                continue;
            }
        }
        out.insert(out.end(), indices + i, indices + i + 3);
    }
}
