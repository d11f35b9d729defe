#include "render/marching_tables.h"

#include <gtest/gtest.h>

#include <array>

namespace {

// Cube edges as corner pairs, in the tables' numbering.
constexpr int kEdges[12][2] = {{0, 1}, {1, 2}, {2, 3}, {3, 0}, {4, 5}, {5, 6},
                               {6, 7}, {7, 4}, {0, 4}, {1, 5}, {2, 6}, {3, 7}};

// The tables' usual corner layout (corner 0 at the origin, 1 along +x, 3
// along +y, 4 along +z), used only to check the triangles' geometry.
constexpr int kCorners[8][3] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0},
                                {0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}};

bool isBelow(int configuration, int corner) {
    return (configuration >> corner) & 1;
}

// An edge is cut exactly when its two corners lie on different sides.
TEST(MarchingTables, EdgeMaskIsTheSetOfEdgesWithCornersOnBothSides) {
    for (int configuration = 0; configuration < 256; ++configuration) {
        int expected = 0;
        for (int e = 0; e < 12; ++e) {
            if (isBelow(configuration, kEdges[e][0]) != isBelow(configuration, kEdges[e][1])) {
                expected |= 1 << e;
            }
        }
        EXPECT_EQ(marchingEdgeTable[configuration], expected) << "configuration " << configuration;
    }
}

// Every row: triples of cut edges, ended by -1 and padded with -1; each cut
// edge carries at least one triangle corner and no uncut edge does; 820
// triangles in all.
TEST(MarchingTables, TriangleRowsUseExactlyTheCutEdges) {
    int triangles = 0;
    for (int configuration = 0; configuration < 256; ++configuration) {
        const int* row = marchingTriangleTable[configuration];
        int length = 0;
        while (length < 16 && row[length] != -1) {
            ++length;
        }
        ASSERT_LT(length, 16) << "configuration " << configuration << " has no end mark";
        EXPECT_EQ(length % 3, 0) << "configuration " << configuration;
        for (int i = length; i < 16; ++i) {
            EXPECT_EQ(row[i], -1) << "configuration " << configuration << " entry " << i;
        }
        int used = 0;
        for (int i = 0; i < length; ++i) {
            ASSERT_GE(row[i], 0);
            ASSERT_LT(row[i], 12);
            used |= 1 << row[i];
        }
        EXPECT_EQ(used, marchingEdgeTable[configuration]) << "configuration " << configuration;
        triangles += length / 3;
    }
    EXPECT_EQ(triangles, 820);
}

// With the usual corner layout and edge midpoints, every triangle of the
// published table turns its counter-clockwise face towards the corners that
// are below the iso level. A triangle with two entries swapped breaks this.
TEST(MarchingTables, EveryTriangleFacesTheBelowCorners) {
    auto midpoint = [](int edge) {
        std::array<double, 3> m{};
        for (int k = 0; k < 3; ++k) {
            m[k] = (kCorners[kEdges[edge][0]][k] + kCorners[kEdges[edge][1]][k]) / 2.0;
        }
        return m;
    };
    for (int configuration = 0; configuration < 256; ++configuration) {
        const int* row = marchingTriangleTable[configuration];
        for (int i = 0; row[i] != -1; i += 3) {
            const auto a = midpoint(row[i]), b = midpoint(row[i + 1]), c = midpoint(row[i + 2]);
            const double u[3] = {b[0] - a[0], b[1] - a[1], b[2] - a[2]};
            const double v[3] = {c[0] - a[0], c[1] - a[1], c[2] - a[2]};
            const double normal[3] = {u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0]};
            // Direction from the inside corner to the below corner, summed
            // over the triangle's three edges.
            double toBelow[3] = {0, 0, 0};
            for (int j = 0; j < 3; ++j) {
                const int p = kEdges[row[i + j]][0], q = kEdges[row[i + j]][1];
                const int below = isBelow(configuration, p) ? p : q;
                const int inside = below == p ? q : p;
                for (int k = 0; k < 3; ++k) {
                    toBelow[k] += kCorners[below][k] - kCorners[inside][k];
                }
            }
            const double facing = normal[0] * toBelow[0] + normal[1] * toBelow[1] + normal[2] * toBelow[2];
            EXPECT_GT(facing, 0.0) << "configuration " << configuration << " triangle " << i / 3;
        }
    }
}

// Rows as printed in the published table.
TEST(MarchingTables, SampleRowsMatchThePublishedTable) {
    struct Row {
        int configuration;
        std::array<int, 16> entries;
    };
    const Row rows[] = {
        {0, {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1}},
        {1, {0, 8, 3, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1}},
        {23, {2, 10, 9, 2, 9, 7, 2, 7, 3, 7, 9, 4, -1, -1, -1, -1}},
        {61, {5, 7, 0, 5, 0, 9, 7, 11, 0, 1, 0, 10, 11, 10, 0, -1}},
        {105, {0, 8, 2, 2, 8, 11, 4, 9, 10, 4, 10, 6, -1, -1, -1, -1}},
        {150, {4, 11, 8, 4, 6, 11, 0, 2, 9, 2, 10, 9, -1, -1, -1, -1}},
        {191, {10, 5, 6, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1}},
        {233, {9, 10, 7, 9, 7, 4, 10, 2, 7, 8, 7, 0, 2, 0, 7, -1}},
        {254, {0, 3, 8, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1}},
        {255, {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1}},
    };
    for (const Row& r : rows) {
        for (int i = 0; i < 16; ++i) {
            EXPECT_EQ(marchingTriangleTable[r.configuration][i], r.entries[i])
                << "configuration " << r.configuration << " entry " << i;
        }
    }
    const int edgeRows[][2] = {{1, 0x109}, {17, 0x99}, {100, 0x256}, {170, 0xff}, {254, 0x109}};
    for (const auto& e : edgeRows) {
        EXPECT_EQ(marchingEdgeTable[e[0]], e[1]) << "configuration " << e[0];
    }
}

}  // namespace
