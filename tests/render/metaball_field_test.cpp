/*
 * Checks MetaballField, which builds a triangle surface around a set of balls, against results
 * worked out separately. Most tests go through makeField, which places the balls first and then
 * updates, because the triangles come from the update. fullScan polygonises every cell from the
 * field's own points and values, and keysOf puts both triangle lists into one order so that they
 * can be compared. topologyOf looks at the stored triangles alone and tells how many pieces they
 * form and whether they close. The other tests cover grid positions, normals, balls that start no
 * walk, ignored ball numbers, release and edge interpolation.
 */
#include "render/metaball_field.h"

#include "render/marching_tables.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>
#include <string>
#include <vector>

namespace {

// A centre in the grid's coordinates. There is no radius: how large a blob looks follows from the
// iso value.
struct Ball {
    float x, y, z;
};

// The blob scene's grid: 28 points per axis over a full extent of 200.
constexpr int kPoints = 28;
// The spacing is 200 / 28, about 7.14, so the points run from -100 to about 92.86 and make 27
// cells per axis.
constexpr int kExtent = 200;

// Builds a cubic grid with one slot per ball. The balls must be set before the update, which
// computes the surface from their positions at that moment; the constructor and the update get the
// same iso.
MetaballField makeField(const std::vector<Ball>& balls, float iso, int points = kPoints, int extent = kExtent) {
    MetaballField field(static_cast<int>(balls.size()), points, points, points, extent, extent, extent, iso);
    for (size_t i = 0; i < balls.size(); ++i) {
        field.setBall(static_cast<int>(i), balls[i].x, balls[i].y, balls[i].z);
    }
    field.update(iso);
    return field;
}

Vec3 sub(const Vec3& a, const Vec3& b) {
    return Vec3{a.x - b.x, a.y - b.y, a.z - b.z};
}
Vec3 cross(const Vec3& a, const Vec3& b) {
    return Vec3{a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
float dot(const Vec3& a, const Vec3& b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}
// Not normalised: the length is twice the triangle's area, so it is near zero for a sliver. The
// vector points to the side from which the vertices run counter-clockwise.
Vec3 faceNormal(const MetaTriangle& t) {
    return cross(sub(t.positions[1], t.positions[0]), sub(t.positions[2], t.positions[0]));
}

// ---------------------------------------------------------------------------
// Test-only reference: marching cubes over every cell of the grid, straight
// from the description of the cell polygonisation (corner order, "below"
// meaning strictly less than iso, edge interpolation, second and third table
// entries swapped), using the field's own grid points and values.

constexpr int kRefCorners[8][3] = {{0, 1, 1}, {1, 1, 1}, {1, 1, 0}, {0, 1, 0},
                                   {0, 0, 1}, {1, 0, 1}, {1, 0, 0}, {0, 0, 0}};
// The two corners that each cell edge joins, as indices into kRefCorners. The entries of a
// triangle table row are indices into this list, so neither list can be reordered on its own.
constexpr int kRefEdges[12][2] = {{0, 1}, {1, 2}, {2, 3}, {3, 0}, {4, 5}, {5, 6},
                                  {6, 7}, {7, 4}, {0, 4}, {1, 5}, {2, 6}, {3, 7}};

// The first two checks snap to an end whose value is practically iso. The third guards the
// division, since nearly equal ends would give a huge or undefined mu. Otherwise the crossing is
// linear: iso 0.75 between 1 and 0 gives mu = -0.25 / -1 = 0.25, a quarter of the way from p to q.
Vec3 referenceInterpolate(float iso, Vec3 p, Vec3 q, float fp, float fq) {
    if (std::fabs(iso - fp) < 0.00001f) return p;
    if (std::fabs(iso - fq) < 0.00001f) return q;
    if (std::fabs(fp - fq) < 0.00001f) return p;
    const float mu = (iso - fp) / (fq - fp);
    return Vec3{p.x + mu * (q.x - p.x), p.y + mu * (q.y - p.y), p.z + mu * (q.z - p.z)};
}

// Visits each cell whether or not a ball is near, so it needs no starting point and also finds
// pieces that a walk from the balls would miss. It reads the field's values rather than computing
// them, so it checks the polygonisation and not the field formula.
std::vector<MetaTriangle> fullScan(const MetaballField& field, float iso) {
    std::vector<MetaTriangle> out;
    // A cell is named by its lowest point and needs the next point on every axis, so the last
    // point starts no cell.
    for (int z = 0; z + 1 < field.pointsZ(); ++z) {
        for (int y = 0; y + 1 < field.pointsY(); ++y) {
            for (int x = 0; x + 1 < field.pointsX(); ++x) {
                Vec3 position[8];
                float value[8];
                int configuration = 0;
                for (int c = 0; c < 8; ++c) {
                    const int i = x + kRefCorners[c][0], j = y + kRefCorners[c][1], k = z + kRefCorners[c][2];
                    position[c] = field.gridPoint(i, j, k);
                    value[c] = field.fieldValue(i, j, k);
                    // One bit per corner below iso: corner 0 alone gives 1, corner 7, the cell's
                    // lowest point, alone gives 128. With every corner on the same side the result
                    // is 0 or 255 and no surface crosses the cell.
                    if (value[c] < iso) configuration |= 1 << c;
                }
                const int* row = marchingTriangleTable[configuration];
                // A row lists edges in groups of three and ends at -1.
                for (int n = 0; row[n] != -1; n += 3) {
                    MetaTriangle t{};
                    // Swapping the last two entries reverses the winding. The swap must match the
                    // field's own, because the keys compared later keep the vertex order.
                    const int order[3] = {row[n], row[n + 2], row[n + 1]};
                    for (int v = 0; v < 3; ++v) {
                        const int a = kRefEdges[order[v]][0], b = kRefEdges[order[v]][1];
                        t.positions[v] = referenceInterpolate(iso, position[a], position[b], value[a], value[b]);
                    }
                    // The normals are not computed here, as only positions are compared.
                    out.push_back(t);
                }
            }
        }
    }
    return out;
}

// Triangles as sortable keys (positions only, in vertex order).
std::vector<std::array<float, 9>> keysOf(const MetaTriangle* triangles, int count) {
    std::vector<std::array<float, 9>> keys(count);
    for (int t = 0; t < count; ++t) {
        for (int v = 0; v < 3; ++v) {
            keys[t][v * 3] = triangles[t].positions[v].x;
            keys[t][v * 3 + 1] = triangles[t].positions[v].y;
            keys[t][v * 3 + 2] = triangles[t].positions[v].z;
        }
    }
    // Tracing and scanning emit triangles in different orders, and sorting removes that
    // difference. A triangle that is wound the other way or starts at another vertex still gets a
    // different key.
    std::sort(keys.begin(), keys.end());
    return keys;
}

// ---------------------------------------------------------------------------
// Surface topology: vertices welded within a small distance; the number of
// connected pieces and whether each edge is shared by exactly two triangles
// running it in opposite directions (a closed, consistently wound surface).

struct Topology {
    // Without any faces the result stays at zero pieces and closed, so a caller should also check
    // that there are triangles.
    int pieces = 0;
    bool closed = true;
};

// Welds equal vertices to shared indices, joins the vertices of each face into sets, counts the
// sets and then matches up the directed edges.
Topology topologyOf(const MetaballField& field) {
    const int count = field.storedTriangleCount();
    const MetaTriangle* triangles = field.storedTriangles();
    std::vector<Vec3> welded;
    // Every triangle stores its own copies of its vertices, so neighbours are only recognised by
    // position. Returns the index of the first known vertex within 0.001 on each axis, or adds a
    // new one. The tolerance is tiny beside a cell of about 7 units, and the linear search is
    // affordable for surfaces of this size.
    auto weld = [&](const Vec3& p) {
        for (size_t i = 0; i < welded.size(); ++i) {
            const Vec3 d = sub(welded[i], p);
            if (std::fabs(d.x) < 1e-3f && std::fabs(d.y) < 1e-3f && std::fabs(d.z) < 1e-3f) {
                return static_cast<int>(i);
            }
        }
        welded.push_back(p);
        return static_cast<int>(welded.size() - 1);
    };
    std::vector<std::array<int, 3>> faces;
    for (int t = 0; t < count; ++t) {
        std::array<int, 3> f{weld(triangles[t].positions[0]), weld(triangles[t].positions[1]),
                             weld(triangles[t].positions[2])};
        if (f[0] != f[1] && f[1] != f[2] && f[0] != f[2]) {
            faces.push_back(f);  // triangles collapsed by the weld carry no edge
        }
    }
    // Disjoint sets over the welded vertices: each starts as its own root, and every face edge
    // merges the sets of its two ends.
    std::vector<int> parent(welded.size());
    std::iota(parent.begin(), parent.end(), 0);
    // Follows the parents to the set's root and shortens the path on the way, which keeps later
    // lookups quick.
    auto root = [&](int i) {
        while (parent[i] != i) i = parent[i] = parent[parent[i]];
        return i;
    };
    std::vector<std::pair<int, int>> directed;
    for (const auto& f : faces) {
        for (int e = 0; e < 3; ++e) {
            const int a = f[e], b = f[(e + 1) % 3];
            directed.emplace_back(a, b);
            parent[root(a)] = root(b);
        }
    }
    Topology topology;
    // Counts the roots reached from faces, not from all vertices, so a vertex left over from
    // collapsed triangles does not count as a piece.
    std::vector<bool> seen(welded.size(), false);
    for (const auto& f : faces) {
        const int r = root(f[0]);
        if (!seen[r]) {
            seen[r] = true;
            ++topology.pieces;
        }
    }
    // Sorting puts equal edges side by side for the repeat check and is also what binary_search
    // requires.
    std::sort(directed.begin(), directed.end());
    for (size_t i = 0; i < directed.size(); ++i) {
        // An edge that two triangles run in the same direction means a flipped neighbour or more
        // than two triangles meeting there.
        const bool repeated = i + 1 < directed.size() && directed[i + 1] == directed[i];
        // An edge (3, 7) needs a partner (7, 3) from the neighbouring triangle; without one it
        // lies on an open border.
        const bool reversed = std::binary_search(directed.begin(), directed.end(),
                                                 std::make_pair(directed[i].second, directed[i].first));
        if (repeated || !reversed) {
            topology.closed = false;
        }
    }
    return topology;
}

// ---------------------------------------------------------------------------

TEST(MetaballField, GridSpansFromMinusHalfToOneSpacingShortOfPlusHalf) {
    // Odd extents are halved in integer arithmetic: 201 -> 100, 51 -> 25.
    MetaballField field(1, 20, 10, 8, 201, 51, 6, 0.01f);
    struct Case {
        int i, j, k;
        float x, y, z;
    };
    // Each coordinate is -half + index * spacing: x at index 19 is -100 + 19 * 10 = 90, one
    // spacing short of +100.
    const Case cases[] = {
        {0, 0, 0, -100, -25, -3},
        {19, 9, 7, 90, 20, 3 - 0.75f},  // spacing 200/20, 50/10, 6/8
        {10, 5, 4, 0, 0, 0},
        {3, 2, 1, -70, -15, -2.25f},
    };
    for (const Case& c : cases) {
        const Vec3& p = field.gridPoint(c.i, c.j, c.k);
        EXPECT_FLOAT_EQ(p.x, c.x) << c.i;
        EXPECT_FLOAT_EQ(p.y, c.y) << c.j;
        EXPECT_FLOAT_EQ(p.z, c.z) << c.k;
    }
    // Room for five triangles per grid point, the most that marching cubes makes in one cell.
    // There are fewer cells than points, so a full surface fits.
    EXPECT_EQ(field.triangleCapacity(), 20 * 10 * 8 * 5);
}

TEST(MetaballField, NoTrianglesWithoutABallInsideTheGrid) {
    struct Case {
        const char* name;
        std::vector<Ball> balls;
        bool update;
    };
    // On this grid x = 105 lies (105 + 100) / 7.14 = 28.7 cells along, past the last cell, number
    // 26. The first row gives a ball but skips the update, so setting a ball must not create
    // triangles by itself.
    const Case cases[] = {
        {"new field before any update", {{10, 5, 0}}, false},
        {"no balls at all", {}, true},
        {"balls far outside", {{500, 0, 0}, {0, -400, 0}, {0, 0, 300}}, true},
        // Its blob reaches into the grid, but a ball beyond the last cell
        // starts no walk.
        {"ball just beyond +x", {{105, 3, 2}}, true},
        {"ball just beyond +y", {{3, 101, 2}}, true},
    };
    for (const Case& c : cases) {
        MetaballField field(static_cast<int>(c.balls.size()), kPoints, kPoints, kPoints, kExtent, kExtent, kExtent,
                            0.0025f);
        for (size_t i = 0; i < c.balls.size(); ++i) {
            field.setBall(static_cast<int>(i), c.balls[i].x, c.balls[i].y, c.balls[i].z);
        }
        if (c.update) {
            field.update(0.0025f);
        }
        EXPECT_EQ(field.storedTriangleCount(), 0) << c.name;
    }
}

// A start coordinate between -1 and 0 cells truncates to cell 0: a ball just
// below -half extent still starts a walk and finds its surface.
TEST(MetaballField, BallJustBelowTheGridStartsInTheFirstCell) {
    // (-105 + 100) / 7.14 is -0.7, which truncates towards zero to cell 0.
    MetaballField field = makeField({{-105.0f, 2.3f, 1.1f}}, 0.0025f);
    EXPECT_GT(field.storedTriangleCount(), 0);
    // This blob still reaches into the grid, to about x = -90, so the zero count comes from the
    // start rule and not from a lack of surface.
    const MetaballField farther = makeField({{-110.0f, 2.3f, 1.1f}}, 0.0025f);  // -1.4 cells: no walk
    EXPECT_EQ(farther.storedTriangleCount(), 0);
}

// The traced surface is exactly the surface a scan over every cell finds,
// whenever each separate piece holds a ball.
TEST(MetaballField, TracedSurfaceEqualsFullScan) {
    struct Case {
        const char* name;
        std::vector<Ball> balls;
        float iso;
        int points, extent;
    };
    const Case cases[] = {
        {"one ball", {{3.1f, -2.7f, 5.3f}}, 0.0025f, kPoints, kExtent},
        {"two apart", {{-50.3f, 2.1f, 3.7f}, {48.9f, -1.3f, -2.2f}}, 0.0025f, kPoints, kExtent},
        {"two merged", {{-12.1f, 0.4f, 1.3f}, {13.3f, -0.7f, 0.2f}}, 0.0025f, kPoints, kExtent},
        {"resting star",
         {{0, 0, 0}, {45, 0, 0}, {-45, 0, 0}, {0, -45, 0}, {0, 45, 0}, {0, 0, 45}, {0, 0, -45}, {0, 0, 0}},
         0.004f, kPoints, kExtent},
        {"orbiting balls",
         {{28.1f, -28.1f, 31.2f}, {5.3f, 17.9f, 21.0f}, {-30.2f, -14.8f, 21.0f}, {24.6f, 5.0f, -8.9f},
          {-17.2f, 19.1f, 19.7f}, {23.4f, 21.0f, 8.2f}, {-24.6f, -17.6f, -12.3f}, {23.4f, 30.4f, 24.6f}},
         0.0031f, kPoints, kExtent},
        {"blob cut open by the grid's edge", {{-90.0f, 1.2f, -0.7f}}, 0.0025f, kPoints, kExtent},
        // Grid points at -10, -8, ..., 8. The field is exactly 1/16 at grid
        // point (0, 0, 0): a corner equal to iso counts as inside.
        {"corner exactly at iso", {{4, 0, 0}}, 1.0f / 16.0f, 10, 20},
        // A ball on a grid point makes that value infinite.
        {"ball exactly on a grid point", {{0, 0, 0}, {-6.5f, 0.5f, 0.25f}}, 0.0625f, 10, 20},
    };
    for (const Case& c : cases) {
        const MetaballField field = makeField(c.balls, c.iso, c.points, c.extent);
        const std::vector<MetaTriangle> reference = fullScan(field, c.iso);
        // Two empty lists would compare equal, so each case must really produce a surface.
        ASSERT_FALSE(reference.empty()) << c.name;
        // Must stop the test on a mismatch, because the loop below indexes both key lists with one
        // counter.
        ASSERT_EQ(field.storedTriangleCount(), static_cast<int>(reference.size())) << c.name;
        const auto traced = keysOf(field.storedTriangles(), field.storedTriangleCount());
        const auto expected = keysOf(reference.data(), static_cast<int>(reference.size()));
        for (size_t t = 0; t < traced.size(); ++t) {
            for (int k = 0; k < 9; ++k) {
                ASSERT_NEAR(traced[t][k], expected[t][k], 1e-4f) << c.name << " triangle " << t;
            }
        }
    }
}

TEST(MetaballField, SeparateBallsGiveSeparateClosedSurfacesMergedBallsOne) {
    struct Case {
        const char* name;
        std::vector<Ball> balls;
        int pieces;
    };
    // A field of 1/d², which gives the 1/16 at distance 4 used above, puts the surface for iso
    // 0.0025 at 20 units from a lone ball. Balls about 99 apart therefore stay separate, while
    // those about 25 apart merge. The last two rows swap the balls, so the result may not depend
    // on which one is walked first.
    const Case cases[] = {
        {"one ball", {{3.1f, -2.7f, 5.3f}}, 1},
        {"two apart", {{-50.3f, 2.1f, 3.7f}, {48.9f, -1.3f, -2.2f}}, 2},
        {"three apart", {{-50.3f, 2.1f, 3.7f}, {48.9f, -1.3f, -2.2f}, {1.7f, 55.2f, -3.4f}}, 3},
        {"two merged", {{-12.1f, 0.4f, 1.3f}, {13.3f, -0.7f, 0.2f}}, 1},
        {"two merged, listed the other way", {{13.3f, -0.7f, 0.2f}, {-12.1f, 0.4f, 1.3f}}, 1},
    };
    for (const Case& c : cases) {
        const MetaballField field = makeField(c.balls, 0.0025f);
        const Topology topology = topologyOf(field);
        EXPECT_EQ(topology.pieces, c.pieces) << c.name;
        EXPECT_TRUE(topology.closed) << c.name;
        // Traced once: as many triangles as the scan over all cells gives.
        EXPECT_EQ(field.storedTriangleCount(), static_cast<int>(fullScan(field, 0.0025f).size())) << c.name;
    }
}

// A blob reaching past the grid's last cell is left open there.
TEST(MetaballField, SurfaceAtTheGridEdgeIsLeftOpen) {
    // The blob reaches about 20 units from its ball, to x = -112, but the grid begins at -100. The
    // triangles along that side have border edges with no reversed partner.
    const MetaballField field = makeField({{-92.0f, 1.2f, -0.7f}}, 0.0025f);
    ASSERT_GT(field.storedTriangleCount(), 0);
    EXPECT_FALSE(topologyOf(field).closed);
}

// Vertex normals point out of the blob, and so does the counter-clockwise
// face of every triangle.
TEST(MetaballField, NormalsAndWindingPointOutwards) {
    const std::vector<std::vector<Ball>> configurations = {
        {{3.1f, -2.7f, 5.3f}},
        {{-50.3f, 2.1f, 3.7f}, {48.9f, -1.3f, -2.2f}},
        {{-12.1f, 0.4f, 1.3f}, {13.3f, -0.7f, 0.2f}},
    };
    for (const auto& balls : configurations) {
        const MetaballField field = makeField(balls, 0.0025f);
        ASSERT_GT(field.storedTriangleCount(), 0);
        for (int t = 0; t < field.storedTriangleCount(); ++t) {
            const MetaTriangle& tri = field.storedTriangles()[t];
            const Vec3 face = faceNormal(tri);
            for (int v = 0; v < 3; ++v) {
                const Vec3& n = tri.normals[v];
                EXPECT_NEAR(vecLength(n), 1.0f, 1e-4f);
                // Away from the nearest ball.
                const Vec3& p = tri.positions[v];
                // Starts from the first ball and keeps whichever is closer. Near the neck of
                // merged balls the normal blends both directions, so only the sign of the product
                // is checked, not the exact direction.
                Vec3 nearest{balls[0].x, balls[0].y, balls[0].z};
                for (const Ball& b : balls) {
                    const Vec3 c{b.x, b.y, b.z};
                    if (vecLength(sub(p, c)) < vecLength(sub(p, nearest))) nearest = c;
                }
                EXPECT_GT(dot(n, sub(p, nearest)), 0.0f) << "triangle " << t;
                // The face vector of a sliver is mostly rounding error, and its direction says
                // nothing about the winding.
                if (vecLength(face) > 1e-3f) {
                    EXPECT_GT(dot(n, face), 0.0f) << "triangle " << t << " is wound inwards";
                }
            }
        }
    }
}

// For a lone ball the normal is exactly the direction from the ball.
TEST(MetaballField, LoneBallNormalIsRadial) {
    const Ball b{3.1f, -2.7f, 5.3f};
    const MetaballField field = makeField({b}, 0.0025f);
    ASSERT_GT(field.storedTriangleCount(), 0);
    for (int t = 0; t < field.storedTriangleCount(); ++t) {
        const MetaTriangle& tri = field.storedTriangles()[t];
        for (int v = 0; v < 3; ++v) {
            Vec3 radial = sub(tri.positions[v], Vec3{b.x, b.y, b.z});
            normalize(radial);
            EXPECT_NEAR(tri.normals[v].x, radial.x, 1e-5f);
            EXPECT_NEAR(tri.normals[v].y, radial.y, 1e-5f);
            EXPECT_NEAR(tri.normals[v].z, radial.z, 1e-5f);
        }
    }
}

// Many balls packed into a small grid give a surface through most cells;
// the store holds it all and it still equals the full scan.
TEST(MetaballField, DenseSurfaceFitsTheStore) {
    // 27 balls about 30 apart. The small shifts break the symmetry that would make many field
    // values equal: i = 1, j = 2, k = 0 gives x = -30 + 30 + 0.74 = 0.74.
    std::vector<Ball> lattice;
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            for (int k = 0; k < 3; ++k) {
                lattice.push_back({-30.0f + 30.0f * i + 0.37f * j, -30.0f + 30.0f * j + 0.21f * k,
                                   -30.0f + 30.0f * k + 0.13f * i});
            }
        }
    }
    for (float iso : {0.0005f, 0.002f, 0.004f, 0.01f}) {
        const MetaballField field = makeField(lattice, iso, 9, 100);
        // 9 points per axis give a capacity of 9 * 9 * 9 * 5 = 3645, against at most 8 * 8 * 8 * 5
        // = 2560 triangles from the cells. The comparison with the scan then shows that none were
        // dropped.
        EXPECT_LE(field.storedTriangleCount(), field.triangleCapacity()) << iso;
        EXPECT_EQ(field.storedTriangleCount(), static_cast<int>(fullScan(field, iso).size())) << iso;
    }
}

TEST(MetaballField, SetBallOutsideTheBallRangeChangesNothing) {
    MetaballField field(1, kPoints, kPoints, kPoints, kExtent, kExtent, kExtent, 0.0025f);
    field.setBall(0, 3.1f, -2.7f, 5.3f);
    field.update(0.0025f);
    const auto before = keysOf(field.storedTriangles(), field.storedTriangleCount());
    ASSERT_FALSE(before.empty());
    // With one ball only number 0 is valid; these two try the first number past the end and the
    // one below the start.
    field.setBall(1, 60.0f, 0.0f, 0.0f);
    field.setBall(-1, -60.0f, 0.0f, 0.0f);
    // The second update would bring any stray write into the surface, and it must replace the
    // earlier triangles rather than add to them.
    field.update(0.0025f);
    // Compared exactly, without a tolerance, since the same input goes through the same
    // computation.
    EXPECT_EQ(keysOf(field.storedTriangles(), field.storedTriangleCount()), before);
}

TEST(MetaballField, ReleaseLeavesAnEmptyField) {
    MetaballField field = makeField({{3.1f, -2.7f, 5.3f}}, 0.0025f);
    ASSERT_GT(field.storedTriangleCount(), 0);
    field.release();
    EXPECT_EQ(field.storedTriangleCount(), 0);
    EXPECT_EQ(field.triangleCapacity(), 0);
    field.update(0.0025f);  // must not touch the freed buffers
    EXPECT_EQ(field.storedTriangleCount(), 0);
}

TEST(MetaballField, InterpolateEdgeCases) {
    // With p at the origin, each expected point is simply the fraction of the way times q.
    const Vec3 p{0, 0, 0}, q{10, -20, 4};
    const float inf = std::numeric_limits<float>::infinity();
    struct Case {
        const char* name;
        float iso, fp, fq;
        Vec3 expected;
    };
    // The infinite rows stand for a ball lying on a grid point. With the first end infinite, the
    // plain formula would divide infinity by infinity and give NaN, so q is expected; with the
    // second infinite, the fraction is 0.4 / infinity = 0, which gives p.
    const Case cases[] = {
        {"quarter of the way", 0.75f, 1.0f, 0.0f, {2.5f, -5.0f, 1.0f}},
        {"three quarters", 0.25f, 1.0f, 0.0f, {7.5f, -15.0f, 3.0f}},
        {"rising values", 0.5f, 0.0f, 2.0f, {2.5f, -5.0f, 1.0f}},
        {"first end at iso", 0.5f, 0.5f, 0.1f, p},
        {"first end within 0.00001", 0.5f, 0.500005f, 0.1f, p},
        {"second end at iso", 0.5f, 0.9f, 0.5f, q},
        {"ends almost equal", 0.5f, 0.300001f, 0.300002f, p},
        {"first end infinite", 0.5f, inf, 0.1f, q},
        {"second end infinite", 0.5f, 0.1f, inf, p},
    };
    for (const Case& c : cases) {
        const Vec3 r = MetaballField::interpolateEdge(c.iso, p, q, c.fp, c.fq);
        EXPECT_FLOAT_EQ(r.x, c.expected.x) << c.name;
        EXPECT_FLOAT_EQ(r.y, c.expected.y) << c.name;
        EXPECT_FLOAT_EQ(r.z, c.expected.z) << c.name;
    }
}

}  // namespace
