// The tornado's frame math as plain functions: the swinging camera, the
// strips of the winding column, the rings of chrome pieces, the flare cloud,
// and the test that picks the triangles a two-row strip can show.
#pragma once

#include "core/shared.h"

#include <cstdint>
#include <vector>

// The flare cloud: 100 points, built right after the generator is seeded.
constexpr int kTornadoFlareCount = 100;
// Draws 2 values per flare, x before z: x and z in [-200, 200], y = 4 j - 100.
std::vector<Vec3> buildTornadoFlares();

// The camera at scene time s: it swings up and down and back and forth,
// always looking at the column.
struct TornadoView {
    Vec3 eye;
    Vec3 centre;
};
TornadoView tornadoViewAt(float s);

// Number of two-row strips for a picture `height` rows high: one per two rows
// between the letterbox bars, height / 2 - 40, never below 0.
int tornadoStripCount(int height);

// First screen row (from the bottom) of strip k: 40 + 2 k.
int tornadoStripRow(int k);

// The column's pose in strip k at scene time s: turn about Y in degrees and
// the waist (scale in x and z; y is always stretched 5 times).
struct StripPose {
    float turn = 0.0f;
    float scaleX = 1.0f;
    float scaleZ = 1.0f;
};
// q = k * 240 / (height / 2): the strip's height along the column, 0 at the
// bottom bar and 240 - 480 / height below the top one at every resolution.
float tornadoStripQ(int k, int height);
StripPose tornadoStripPose(float q, float s);

// Upward scroll of the tornado texture at scene time s.
float tornadoTextureScroll(float s);

// One of the eight rings of chrome pieces at scene time s: tilted `tilt`
// degrees about `tiltAxis`, raised to `height`, spun `spin` degrees about
// `spinAxis`.
constexpr int kTornadoRingCount = 8;
struct ChromeRing {
    float tilt = 0.0f;
    Vec3 tiltAxis;
    float height = 0.0f;
    float spin = 0.0f;
    Vec3 spinAxis;
};
ChromeRing tornadoChromeRing(int k, float s);

// Indices of the tennis meshes that orbit: 4 up to meshCount - 1 without 9.
std::vector<int> tornadoChromeMeshes(int meshCount);

// Share of the twirl flare picture's side the glow and the flares leave
// undrawn along each border: within 26 texels (of 128) of its edge every
// texel adds less than one level to the frame at their strongest, alpha 0.5
// on a colour of at most 1.
constexpr float kTornadoGlowInset = 26.0f / 128.0f;
constexpr float kTornadoGlowStrongestAlpha = 0.5f;

// Turns about Y (degrees) at scene time s: the chrome rings and the flare cloud.
float tornadoChromeTurn(float s);
float tornadoFlareTurn(float s);
// Turn of the swirling sky about the view axis (degrees).
float tornadoSkyTurn(float s);

// The window rows [rowLow, rowHigh) a strip may draw into, the viewport that
// maps clip space to the window, the combined projection x model-view matrix
// (column-major, as glGetFloatv returns them), and whether the renderer culls
// back faces (counter-clockwise triangles in the window are the front ones).
struct RowWindow {
    float matrix[16];
    int viewportX = 0;
    int viewportY = 0;
    int viewportWidth = 0;
    int viewportHeight = 0;
    int rowLow = 0;
    int rowHigh = 0;
    bool cullsBackFaces = false;
};

// Product a * b of two column-major 4x4 matrices.
void multiplyMatrices(const float a[16], const float b[16], float out[16]);

// A triangle mesh made ready for picking rows many times: its arrays (not
// copied: they must outlive it), each triangle's lowest and highest model y,
// how far the mesh reaches from its y axis in x and z, and room to keep each
// vertex's window position during one pick.
struct RowPickMesh {
    const float* vertices = nullptr;  // x, y, z for each vertex
    int vertexCount = 0;
    const uint32_t* indices = nullptr;
    int indexCount = 0;
    std::vector<float> lowestY;
    std::vector<float> highestY;
    float reach = 0.0f;     // largest |x| or |z| of any vertex
    float bottom = 0.0f;    // lowest and highest y of any vertex
    float top = 0.0f;
    float tallest = 0.0f;   // largest highestY - lowestY of a triangle
    std::vector<uint32_t> byLowestY;      // triangles in order of lowestY
    std::vector<float> sortedLowestY;     // their lowestY, in that order
    // Scratch for one pick: vertex window positions, which pick set them,
    // and the triangles still to test.
    std::vector<float> windowX;
    std::vector<float> windowY;
    std::vector<uint32_t> pickOf;
    uint32_t pick = 0;
    std::vector<uint32_t> candidates;
};
RowPickMesh prepareRowPick(const float* vertices, int vertexCount, const uint32_t* indices, int indexCount);

// Appends to `out`, in their original order, the corner indices of every
// triangle that may cover a pixel centre in the window's rows. Conservative:
// a triangle with a corner at or behind the eye plane is always kept, and a
// margin of one row on each side covers rounding in the renderer's own
// transform. With back faces culled, a triangle that runs clockwise in the
// window by more than that rounding could turn round is left out too: the
// renderer would discard it. Triangles whose whole band of model y lies
// clearly below or above the rows, wherever in x and z their corners sit,
// are passed over without transforming a corner; when the whole mesh lies
// in front of the eye and higher y never means lower rows, those are found
// by a search in y instead of a look at every triangle.
void selectTrianglesInRows(RowPickMesh& mesh, const RowWindow& window, std::vector<uint32_t>& out);

// The same pick for a mesh given as arrays (`vertices` holds x, y, z for each
// of `vertexCount` vertices), prepared for this one call.
void selectTrianglesInRows(const float* vertices, int vertexCount, const uint32_t* indices, int indexCount,
                           const RowWindow& window, std::vector<uint32_t>& out);
