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
// Rows between a band test's row and the pick's own bound: far more than the
// two ways of working out a row can differ by, so a triangle the band test
// passes over is one the exact test would drop too.
constexpr float kBandSlack = 0.5f;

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

// Which side of a window row every point of the mesh at a given model y lies
// on, as far as can be told without its x and z: the mesh lies within `reach`
// of its y axis in x and z, and clip y - t clip w (t the row in clip units)
// is linear in x, y and z, so over that box it is largest and smallest at its
// corners. Its sign tells the row's side only where clip w is positive,
// which is bounded the same way.
struct BandTest {
    float slopeY = 0.0f, offset = 0.0f, spread = 0.0f;     // clip y - t clip w
    float wSlopeY = 0.0f, wOffset = 0.0f, wSpread = 0.0f;  // clip w
    // Whether every point with model y in [lowestY, highestY] lies below
    // the row (side -1) or above it (side +1), in front of the eye.
    bool holdsAcross(float lowestY, float highestY, float side) const {
        const float atLowest = side * (slopeY * lowestY + offset) - spread;
        const float atHighest = side * (slopeY * highestY + offset) - spread;
        const float wLowest = wSlopeY * lowestY + wOffset - wSpread;
        const float wHighest = wSlopeY * highestY + wOffset - wSpread;
        return atLowest > 0.0f && atHighest > 0.0f && wLowest > 0.0f && wHighest > 0.0f;
    }
};

// Fills mesh.candidates, in mesh order, with every triangle that neither
// band test passes over. When the whole mesh is in front of the eye and both
// tests grow with y, a triangle lies clearly below exactly when its highest y
// is under one bound and clearly above when its lowest y is over another, so
// the rest start within the tallest triangle's height under the first bound
// and no higher than the second: a search in the triangles ordered by lowest
// y finds them.
void findCandidates(RowPickMesh& mesh, const BandTest& below, const BandTest& above) {
    mesh.candidates.clear();
    const float wAtBottom = below.wSlopeY * mesh.bottom + below.wOffset - below.wSpread;
    const float wAtTop = below.wSlopeY * mesh.top + below.wOffset - below.wSpread;
    const bool searchable = wAtBottom > 0.0f && wAtTop > 0.0f && below.slopeY > 0.0f && above.slopeY > 0.0f;
    if (!searchable) {
        const int triangles = static_cast<int>(mesh.lowestY.size());
        for (int t = 0; t < triangles; ++t) {
            if (!below.holdsAcross(mesh.lowestY[t], mesh.highestY[t], -1.0f) &&
                !above.holdsAcross(mesh.lowestY[t], mesh.highestY[t], 1.0f)) {
                mesh.candidates.push_back(static_cast<uint32_t>(t));
            }
        }
        return;
    }
    // Clearly below: -(slope y + offset) - spread > 0, so y < belowBound.
    const float belowBound = (-below.offset - below.spread) / below.slopeY;
    // Clearly above: slope y + offset - spread > 0, so y > aboveBound.
    const float aboveBound = (above.spread - above.offset) / above.slopeY;
    const auto first = std::lower_bound(mesh.sortedLowestY.begin(), mesh.sortedLowestY.end(), belowBound - mesh.tallest);
    const auto last = std::upper_bound(mesh.sortedLowestY.begin(), mesh.sortedLowestY.end(), aboveBound);
    for (auto k = first; k < last; ++k) {
        const uint32_t t = mesh.byLowestY[static_cast<size_t>(k - mesh.sortedLowestY.begin())];
        if (mesh.highestY[t] >= belowBound) {
            mesh.candidates.push_back(t);
        }
    }
    std::sort(mesh.candidates.begin(), mesh.candidates.end());
}

// The band test for window row `row` under the window's matrix m.
BandTest bandTest(const float m[16], const RowWindow& window, float row, float reach) {
    const float t = 2.0f * (row - static_cast<float>(window.viewportY)) / static_cast<float>(window.viewportHeight) - 1.0f;
    BandTest test;
    test.slopeY = m[5] - t * m[7];
    test.offset = m[13] - t * m[15];
    test.spread = reach * (std::fabs(m[1] - t * m[3]) + std::fabs(m[9] - t * m[11]));
    test.wSlopeY = m[7];
    test.wOffset = m[15];
    test.wSpread = reach * (std::fabs(m[3]) + std::fabs(m[11]));
    return test;
}

}  // namespace

RowPickMesh prepareRowPick(const float* vertices, int vertexCount, const uint32_t* indices, int indexCount) {
    RowPickMesh mesh;
    mesh.vertices = vertices;
    mesh.vertexCount = vertexCount;
    mesh.indices = indices;
    mesh.indexCount = indexCount - indexCount % 3;
    const int triangles = mesh.indexCount / 3;
    mesh.lowestY.resize(static_cast<size_t>(triangles));
    mesh.highestY.resize(static_cast<size_t>(triangles));
    for (int t = 0; t < triangles; ++t) {
        const float a = vertices[3 * indices[3 * t] + 1];
        const float b = vertices[3 * indices[3 * t + 1] + 1];
        const float c = vertices[3 * indices[3 * t + 2] + 1];
        mesh.lowestY[t] = std::min({a, b, c});
        mesh.highestY[t] = std::max({a, b, c});
    }
    for (int v = 0; v < vertexCount; ++v) {
        mesh.reach = std::max({mesh.reach, std::fabs(vertices[3 * v]), std::fabs(vertices[3 * v + 2])});
        mesh.bottom = v == 0 ? vertices[1] : std::min(mesh.bottom, vertices[3 * v + 1]);
        mesh.top = v == 0 ? vertices[1] : std::max(mesh.top, vertices[3 * v + 1]);
    }
    mesh.byLowestY.resize(static_cast<size_t>(triangles));
    for (int t = 0; t < triangles; ++t) {
        mesh.byLowestY[t] = static_cast<uint32_t>(t);
        mesh.tallest = std::max(mesh.tallest, mesh.highestY[t] - mesh.lowestY[t]);
    }
    std::stable_sort(mesh.byLowestY.begin(), mesh.byLowestY.end(),
                     [&mesh](uint32_t a, uint32_t b) { return mesh.lowestY[a] < mesh.lowestY[b]; });
    mesh.sortedLowestY.resize(static_cast<size_t>(triangles));
    for (int k = 0; k < triangles; ++k) {
        mesh.sortedLowestY[k] = mesh.lowestY[mesh.byLowestY[k]];
    }
    mesh.windowX.assign(static_cast<size_t>(vertexCount), 0.0f);
    mesh.windowY.assign(static_cast<size_t>(vertexCount), 0.0f);
    mesh.pickOf.assign(static_cast<size_t>(vertexCount), 0);
    return mesh;
}

void selectTrianglesInRows(RowPickMesh& mesh, const RowWindow& window, std::vector<uint32_t>& out) {
    if (++mesh.pick == 0) {
        std::fill(mesh.pickOf.begin(), mesh.pickOf.end(), 0u);
        mesh.pick = 1;
    }
    // A triangle covers pixel centres r + 0.5 only between its corners' rows.
    const float low = static_cast<float>(window.rowLow) + 0.5f - kRowMargin;
    const float high = static_cast<float>(window.rowHigh) - 0.5f + kRowMargin;
    const float* m = window.matrix;
    const BandTest below = bandTest(m, window, low - kBandSlack, mesh.reach);
    const BandTest above = bandTest(m, window, high + kBandSlack, mesh.reach);
    const float* vertices = mesh.vertices;
    const auto windowOf = [&](uint32_t v) {
        if (mesh.pickOf[v] != mesh.pick) {
            const float x = vertices[3 * v], y = vertices[3 * v + 1], z = vertices[3 * v + 2];
            const float clipX = m[0] * x + m[4] * y + m[8] * z + m[12];
            const float clipY = m[1] * x + m[5] * y + m[9] * z + m[13];
            const float clipW = m[3] * x + m[7] * y + m[11] * z + m[15];
            const bool inFront = clipW > 0.0f;
            mesh.windowX[v] = inFront ? static_cast<float>(window.viewportX) +
                                            (0.5f * clipX / clipW + 0.5f) * static_cast<float>(window.viewportWidth)
                                      : NAN;
            mesh.windowY[v] = inFront ? static_cast<float>(window.viewportY) +
                                            (0.5f * clipY / clipW + 0.5f) * static_cast<float>(window.viewportHeight)
                                      : NAN;
            mesh.pickOf[v] = mesh.pick;
        }
        return WindowPoint{mesh.windowX[v], mesh.windowY[v]};
    };
    findCandidates(mesh, below, above);
    const uint32_t* indices = mesh.indices;
    for (uint32_t triangle : mesh.candidates) {
        const int i = 3 * static_cast<int>(triangle);
        const WindowPoint a = windowOf(indices[i]);
        const WindowPoint b = windowOf(indices[i + 1]);
        const WindowPoint c = windowOf(indices[i + 2]);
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

void selectTrianglesInRows(const float* vertices, int vertexCount, const uint32_t* indices, int indexCount,
                           const RowWindow& window, std::vector<uint32_t>& out) {
    RowPickMesh mesh = prepareRowPick(vertices, vertexCount, indices, indexCount);
    selectTrianglesInRows(mesh, window, out);
}
