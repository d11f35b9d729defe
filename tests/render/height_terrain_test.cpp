/*
 * Writes small JPEG heightmaps into scratch files, builds a terrain from each and compares the
 * mesh in its public object with values worked out by hand. Positions, texture coordinates and
 * faces are checked on black maps, where the heights play no part. Coloured maps then show which
 * picture pixel and which channel set a vertex's height. The last test feeds in pictures that must
 * be refused and expects a flat grid. Vertices are addressed as row * grid size + column
 * throughout.
 */
#include "render/height_terrain.h"

#include "support/test_files.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

using testfiles::scratchPath;
using testfiles::writeJpeg;

// The landscape's values: 64 x 64 vertices, 8 apart, texture 10 times across.
constexpr int kGrid = 64;
constexpr float kSpacing = 8.0f;
constexpr float kRepeat = 10.0f;

std::string flatMap(const std::string& name, int width, int height, unsigned char red) {
    const std::string path = scratchPath(name);
    writeJpeg(path, width, height, 3, [red](int, int, unsigned char* rgb) {
        rgb[0] = red;
        // With red 0 this makes green 255, so a terrain that read green instead of red would not
        // come out flat even on the black map.
        rgb[1] = static_cast<unsigned char>(255 - red);  // green and blue differ from red
        rgb[2] = 77;
    });
    return path;
}

// Red of the 8 x 8 block at block column bx, block row by counted from the
// bottom: distinct neighbours, 10 levels apart.
int blockRed(int bx, int byFromBottom) {
    // The remainder, 0 to 23, gives reds from 10 to 240, which fit in a byte. One block to the
    // right changes red by 70 or 170 and one block up by 130 or 110, so a sample from an adjacent
    // block cannot pass a tolerance of 2.
    return 10 + ((bx * 7 + byFromBottom * 13) % 24) * 10;
}

std::string blockMap(const std::string& name, int width) {
    const std::string path = scratchPath(name);
    writeJpeg(path, width, width, 3, [width](int x, int y, unsigned char* rgb) {
        // Picture rows count from the top, while blockRed counts from the bottom, hence the flip:
        // at width 64, y = 63 lands in block row 0 and y = 0 in block row 7.
        const int red = blockRed(x / 8, (width - 1 - y) / 8);
        rgb[0] = static_cast<unsigned char>(red);
        rgb[1] = static_cast<unsigned char>(255 - red);
        rgb[2] = 128;
    });
    return path;
}

TEST(HeightTerrain, GridPositions) {
    const HeightTerrain terrain(kGrid, kSpacing, kRepeat, 0.45f, flatMap("black.jpg", 64, 64, 0).c_str());
    const Object3ds& o = *terrain.object;
    ASSERT_EQ(o.vertexCount, 64 * 64);
    struct Case {
        int index;
        float x, z;
    };
    // With h = 64 / 2 = 32, x = (column - h) * 8 and z = (h - row) * 8, so z falls as rows go up.
    // Index 2 * 64 + 5 gives x = -27 * 8 = -216 and z = 30 * 8 = 240.
    const Case cases[] = {
        {0, -256, 256}, {63, 248, 256}, {64, -256, 248}, {4095, 248, -248}, {32 * 64 + 32, 0, 0}, {2 * 64 + 5, -216, 240},
    };
    for (const Case& c : cases) {
        EXPECT_FLOAT_EQ(o.vertices[c.index].x, c.x) << "vertex " << c.index;
        EXPECT_FLOAT_EQ(o.vertices[c.index].z, c.z) << "vertex " << c.index;
    }
    // An odd grid: h = 5 / 2 = 2, so x runs from -2 to +2 spacings.
    const HeightTerrain odd(5, 3.0f, 1.0f, 1.0f, flatMap("black5.jpg", 8, 8, 0).c_str());
    EXPECT_FLOAT_EQ(odd.object->vertices[0].x, -6.0f);
    EXPECT_FLOAT_EQ(odd.object->vertices[4].x, 6.0f);
    EXPECT_FLOAT_EQ(odd.object->vertices[24].z, -6.0f);
}

TEST(HeightTerrain, TextureCoordinatesRepeatAndStopOneStepShort) {
    const HeightTerrain terrain(kGrid, kSpacing, kRepeat, 0.45f, flatMap("black.jpg", 64, 64, 0).c_str());
    const Object3ds& o = *terrain.object;
    EXPECT_EQ(o.texcoordCount, 64 * 64);
    EXPECT_EQ(o.hasTexcoords, 1);
    EXPECT_EQ(o.materialName[0], '\0');
    struct Case {
        int row, column;
        float u, v;
    };
    // One step is 10 / 64 = 0.15625, with u following the column and v the row. The last vertex
    // gets 63 * 0.15625 = 9.84375, not 10.
    const Case cases[] = {{0, 0, 0, 0}, {1, 2, 0.3125f, 0.15625f}, {63, 63, 9.84375f, 9.84375f}, {32, 0, 0, 5}};
    for (const Case& c : cases) {
        const Texcoord3ds& t = o.texcoords[c.row * 64 + c.column];
        EXPECT_FLOAT_EQ(t.u, c.u) << c.row << "," << c.column;
        EXPECT_FLOAT_EQ(t.v, c.v) << c.row << "," << c.column;
    }
}

TEST(HeightTerrain, TwoTrianglesPerCellInOrder) {
    const HeightTerrain terrain(kGrid, kSpacing, kRepeat, 0.45f, flatMap("black.jpg", 64, 64, 0).c_str());
    const Object3ds& o = *terrain.object;
    ASSERT_EQ(o.faceCount, 2 * 63 * 63);
    struct Case {
        int face, a, b, c;
    };
    // For the cell whose first vertex is a, the faces are (a, a + 65, a + 64) and (a, a + 1, a +
    // 65). A row has 63 cells, so cell (row, column) starts at face 2 * (63 * row + column): cell
    // (62, 62) at 2 * 3968 = 7936.
    const Case cases[] = {
        {0, 0, 65, 64},           {1, 0, 1, 65},                  // cell (0, 0)
        {2, 1, 66, 65},           {3, 1, 2, 66},                  // cell (0, 1)
        {126, 64, 129, 128},      {127, 64, 65, 129},             // cell (1, 0)
        {7936, 4030, 4095, 4094}, {7937, 4030, 4031, 4095},       // cell (62, 62)
    };
    for (const Case& c : cases) {
        EXPECT_EQ(o.faces[c.face].a, c.a) << "face " << c.face;
        EXPECT_EQ(o.faces[c.face].b, c.b) << "face " << c.face;
        EXPECT_EQ(o.faces[c.face].c, c.c) << "face " << c.face;
    }
    for (int f = 0; f < o.faceCount; ++f) {
        for (int e = 0; e < 3; ++e) {
            ASSERT_EQ(o.faces[f].edgeFlags[e], 1) << "face " << f;
        }
    }
}

// A black map is flat at y = 0 with every face and vertex normal straight up.
TEST(HeightTerrain, BlackMapIsFlatWithUpwardNormals) {
    const HeightTerrain terrain(kGrid, kSpacing, kRepeat, 0.45f, flatMap("black.jpg", 64, 64, 0).c_str());
    // A refused map leaves the grid flat too, so the zero heights below prove something only once
    // loading has succeeded.
    ASSERT_TRUE(terrain.isLoaded());
    const Object3ds& o = *terrain.object;
    ASSERT_NE(o.normals, nullptr);
    for (int v = 0; v < o.vertexCount; ++v) {
        ASSERT_EQ(o.vertices[v].y, 0.0f) << v;
        ASSERT_NEAR(o.normals[v].x, 0.0f, 1e-6f) << v;
        ASSERT_NEAR(o.normals[v].y, 1.0f, 1e-6f) << v;
        ASSERT_NEAR(o.normals[v].z, 0.0f, 1e-6f) << v;
    }
    for (int f = 0; f < o.faceCount; ++f) {
        ASSERT_NEAR(o.faces[f].normal.y, 1.0f, 1e-6f) << f;
    }
}

// Red 200 at 0.45 per level is 90 units high (JPEG may move a flat level by
// one step).
TEST(HeightTerrain, RedLevelTimesScaleIsTheHeight) {
    struct Case {
        unsigned char red;
        float scale, height;
    };
    const Case cases[] = {{200, 0.45f, 90.0f}, {255, 0.45f, 114.75f}, {100, 2.0f, 200.0f}};
    for (const Case& c : cases) {
        const HeightTerrain terrain(kGrid, kSpacing, kRepeat, c.scale,
                                    flatMap("flat" + std::to_string(c.red) + ".jpg", 64, 64, c.red).c_str());
        ASSERT_TRUE(terrain.isLoaded());
        // Three corners and the vertex at row 32, column 32 (32 * 64 + 32 = 2080).
        for (int v : {0, 63, 2080, 4095}) {
            // The tolerance is one red level in height units, plus 1% for rounding: about 0.45 at
            // scale 0.45 and 2.02 at scale 2.
            EXPECT_NEAR(terrain.object->vertices[v].y, c.height, c.scale * 1.01f) << "vertex " << v;
        }
    }
}

// Vertex (i, j) takes the red of picture row ratio * i from the bottom and
// column ratio * j, ratio = picture width / grid size.
TEST(HeightTerrain, SamplesRedAtScaledRowAndColumnFromTheBottom) {
    for (int width : {64, 128, 256}) {
        const int ratio = width / kGrid;
        const HeightTerrain terrain(kGrid, kSpacing, kRepeat, 1.0f,
                                    blockMap("blocks" + std::to_string(width) + ".jpg", width).c_str());
        ASSERT_TRUE(terrain.isLoaded()) << width;
        for (int i = 0; i < kGrid; i += 3) {
            for (int j = 0; j < kGrid; j += 5) {
                // The product is taken before the division by 8. At width 256 the ratio is 4, so
                // vertex (3, 5) reads column 20 and row 12, which is block (2, 1) with red 10 +
                // (27 % 24) * 10 = 40. Scale 1 makes the height equal to that red.
                const int expected = blockRed(ratio * j / 8, ratio * i / 8);
                ASSERT_NEAR(terrain.object->vertices[i * kGrid + j].y, expected, 2.0f)
                    << "width " << width << " vertex " << i << "," << j;
            }
        }
    }
}

// A heightmap that cannot be sampled wholly inside the picture is refused:
// the grid stays flat and the terrain reports it.
TEST(HeightTerrain, UnusableHeightmapsAreRefused) {
    const std::string grey = scratchPath("grey.jpg");
    writeJpeg(grey, 64, 64, 1, [](int, int, unsigned char* p) { p[0] = 200; });
    struct Case {
        const char* name;
        std::string path;
    };
    // The unusable flat maps have red 200, which would raise vertices to about 90 if sampled, so y
    // = 0 shows that none of it was applied. The last two are at least as large as the grid both
    // ways and fail only for not being square.
    const Case cases[] = {
        {"missing file", scratchPath("no_such_map.jpg")},
        {"greyscale picture", grey},
        {"narrower than the grid", flatMap("narrow.jpg", 32, 32, 200)},
        {"taller than wide", flatMap("tall.jpg", 64, 128, 200)},
        {"wider than tall", flatMap("wide.jpg", 128, 64, 200)},
    };
    for (const Case& c : cases) {
        const HeightTerrain terrain(kGrid, kSpacing, kRepeat, 0.45f, c.path.c_str());
        EXPECT_FALSE(terrain.isLoaded()) << c.name;
        for (int v = 0; v < terrain.object->vertexCount; ++v) {
            ASSERT_EQ(terrain.object->vertices[v].y, 0.0f) << c.name;
        }
    }
}

}  // namespace
