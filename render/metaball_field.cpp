#include "render/metaball_field.h"

#include "render/marching_tables.h"

#include <GL/gl.h>

#include <algorithm>
#include <cmath>

namespace {

// Grid offsets (dx, dy, dz) of the cube corners 0..7 from the cell's lowest
// corner. This is the mirror image of the tables' usual corner layout, which
// is why the triangles are stored with their second and third edges swapped.
constexpr int kCornerOffsets[8][3] = {
    {0, 1, 1}, {1, 1, 1}, {1, 1, 0}, {0, 1, 0}, {0, 0, 1}, {1, 0, 1}, {1, 0, 0}, {0, 0, 0},
};

// The two corners joined by each cube edge; the first is the edge's start.
constexpr int kEdgeCorners[12][2] = {
    {0, 1}, {1, 2}, {2, 3}, {3, 0}, {4, 5}, {5, 6}, {6, 7}, {7, 4}, {0, 4}, {1, 5}, {2, 6}, {3, 7},
};

// Per-axis start cell of a ball: (half extent + coordinate) / spacing,
// truncated toward zero. -1 (invalid) when the result lies outside the cells,
// so no out-of-range float is ever converted to int.
int startCell(int half, float coordinate, float spacing, int points) {
    const float position = (static_cast<float>(half) + coordinate) / spacing;
    if (!(position > -1.0f && position < static_cast<float>(points - 1))) {
        return -1;
    }
    return static_cast<int>(position);
}

}  // namespace

// Grid, balls at the origin and every buffer, sized once for the worst case.
MetaballField::MetaballField(int ballCountIn, int nxIn, int nyIn, int nzIn, int sizeX, int sizeY, int sizeZ,
                             float iso)
    : nx(nxIn),
      ny(nyIn),
      nz(nzIn),
      planeSize(nxIn * nyIn),
      pointCount(nxIn * nyIn * nzIn),
      halfX(sizeX / 2),
      halfY(sizeY / 2),
      halfZ(sizeZ / 2),
      cellX(2.0f * static_cast<float>(sizeX / 2) / static_cast<float>(nxIn)),
      cellY(2.0f * static_cast<float>(sizeY / 2) / static_cast<float>(nyIn)),
      cellZ(2.0f * static_cast<float>(sizeZ / 2) / static_cast<float>(nzIn)),
      ballCount(ballCountIn) {
    gridPoints.resize(pointCount);
    for (int k = 0; k < nz; ++k) {
        for (int j = 0; j < ny; ++j) {
            for (int i = 0; i < nx; ++i) {
                Vec3& p = gridPoints[pointIndex(i, j, k)];
                p.x = static_cast<float>(i) * cellX - static_cast<float>(halfX);
                p.y = static_cast<float>(j) * cellY - static_cast<float>(halfY);
                p.z = static_cast<float>(k) * cellZ - static_cast<float>(halfZ);
            }
        }
    }
    balls.assign(ballCount, Vec3{});
    field.assign(pointCount, 0.0f);
    visited.assign(pointCount, 0);
    // Each cell is polygonised at most once per update and gives at most five
    // triangles; there are fewer cells than points. Reserved, not filled: the
    // worst case is megabytes that a frame never reaches, and zeroing it cost
    // every start-up its page faults.
    triangles.reserve(static_cast<size_t>(pointCount) * 5);
    // Each cell the flood enters pushes at most its six neighbours.
    const int cellCount = (nx > 1 && ny > 1 && nz > 1) ? (nx - 1) * (ny - 1) * (nz - 1) : 0;
    floodStack.resize(static_cast<size_t>(cellCount) * 6 + 1);
    polygonise(iso);
    computeBallNormals();
}

// Moves one ball; indices outside the balls are ignored.
void MetaballField::setBall(int index, float x, float y, float z) {
    if (index < 0 || index >= ballCount) {
        return;
    }
    balls[index] = Vec3{x, y, z};
}

// Field, traced surface and normals for the current balls.
void MetaballField::update(float iso) {
    if (gridPoints.empty()) {
        return;
    }
    computeField();
    polygonise(iso);
    computeBallNormals();
}

// The stored triangles with their vertex normals, one batch.
void MetaballField::draw() const {
    glBegin(GL_TRIANGLES);
    for (const MetaTriangle& triangle : triangles) {
        for (int v = 0; v < 3; ++v) {
            glNormal3f(triangle.normals[v].x, triangle.normals[v].y, triangle.normals[v].z);
            glVertex3f(triangle.positions[v].x, triangle.positions[v].y, triangle.positions[v].z);
        }
    }
    glEnd();
}

// Frees every buffer at teardown.
void MetaballField::release() {
    std::vector<MetaTriangle>().swap(triangles);
    std::vector<uint8_t>().swap(visited);
    std::vector<float>().swap(field);
    std::vector<Vec3>().swap(balls);
    std::vector<Vec3>().swap(gridPoints);
    std::vector<int>().swap(floodStack);
    ballCount = 0;
}

// Where the field crosses iso between two grid points.
Vec3 MetaballField::interpolateEdge(float iso, const Vec3& p, const Vec3& q, float fp, float fq) {
    if (std::fabs(iso - fp) < 0.00001f) {
        return p;
    }
    if (std::fabs(iso - fq) < 0.00001f) {
        return q;
    }
    if (std::fabs(fp - fq) < 0.00001f) {
        return p;
    }
    // A ball exactly on a grid point makes that value infinite; the linear
    // formula would give inf / inf there, the limit is the other end.
    if (std::isinf(fp)) {
        return q;
    }
    if (std::isinf(fq)) {
        return p;
    }
    const float mu = (iso - fp) / (fq - fp);
    return Vec3{p.x + mu * (q.x - p.x), p.y + mu * (q.y - p.y), p.z + mu * (q.z - p.z)};
}

// True for a cell whose eight corners are all grid points.
bool MetaballField::isValidCell(int x, int y, int z) const {
    return x >= 0 && x < nx - 1 && y >= 0 && y < ny - 1 && z >= 0 && z < nz - 1;
}

// Sum over the balls of 1 / squared distance at every grid point; a point on
// a ball gets +infinity, which counts as inside.
void MetaballField::computeField() {
    for (int p = 0; p < pointCount; ++p) {
        const Vec3& g = gridPoints[p];
        float sum = 0.0f;
        for (const Vec3& b : balls) {
            const float dx = g.x - b.x, dy = g.y - b.y, dz = g.z - b.z;
            sum += 1.0f / (dx * dx + dy * dy + dz * dz);
        }
        field[p] = sum;
    }
}

// Traces the surface from every ball's cell in ball order.
void MetaballField::polygonise(float iso) {
    triangles.clear();
    std::fill(visited.begin(), visited.end(), 0);
    for (const Vec3& b : balls) {
        const int x = startCell(halfX, b.x, cellX, nx);
        const int y = startCell(halfY, b.y, cellY, ny);
        const int z = startCell(halfZ, b.z, cellZ, nz);
        entryPermit = true;
        seekSurface(x, y, z, iso);
    }
}

// Walks along +x from the ball's cell to the first cell the surface crosses
// and floods from there; stops at the grid's end or at a cell already taken.
void MetaballField::seekSurface(int x, int y, int z, float iso) {
    for (; isValidCell(x, y, z); ++x) {
        uint8_t& mark = visited[pointIndex(x, y, z)];
        if (mark) {
            return;
        }
        mark = 1;
        if (polygoniseCell(x, y, z, iso, false) != 0) {
            floodSurface(x, y, z, iso);
            return;
        }
    }
}

// Depth-first flood over the cells the surface crosses, neighbours in the
// order +x, -x, +y, -y, +z, -z. The explicit stack holds cells in reverse
// order and checks each when it is taken, so cells are entered exactly as a
// recursive flood would enter them. Out-of-range neighbours are never pushed:
// entering them would return at once.
void MetaballField::floodSurface(int x, int y, int z, float iso) {
    size_t top = 0;
    floodStack[top++] = pointIndex(x, y, z);
    while (top > 0) {
        const int cell = floodStack[--top];
        uint8_t& mark = visited[cell];
        if (mark && !entryPermit) {
            continue;
        }
        entryPermit = false;
        mark = 1;
        const int cx = cell % nx;
        const int cy = (cell / nx) % ny;
        const int cz = cell / planeSize;
        if (polygoniseCell(cx, cy, cz, iso, true) == 0) {
            continue;
        }
        const int neighbours[6][3] = {
            {cx, cy, cz - 1}, {cx, cy, cz + 1}, {cx, cy - 1, cz},
            {cx, cy + 1, cz}, {cx - 1, cy, cz}, {cx + 1, cy, cz},
        };
        for (const auto& n : neighbours) {
            if (isValidCell(n[0], n[1], n[2])) {
                floodStack[top++] = pointIndex(n[0], n[1], n[2]);
            }
        }
    }
}

// Classifies the cell against iso and returns its cut-edge mask; with store
// set, appends its triangles (counter-clockwise seen from outside).
int MetaballField::polygoniseCell(int x, int y, int z, float iso, bool store) {
    int corner[8];
    int configuration = 0;
    for (int c = 0; c < 8; ++c) {
        corner[c] = pointIndex(x + kCornerOffsets[c][0], y + kCornerOffsets[c][1], z + kCornerOffsets[c][2]);
        if (field[corner[c]] < iso) {
            configuration |= 1 << c;
        }
    }
    const int mask = marchingEdgeTable[configuration];
    if (!store || mask == 0) {
        return mask;
    }

    Vec3 edgePoints[12];
    for (int e = 0; e < 12; ++e) {
        if (mask & (1 << e)) {
            const int p = corner[kEdgeCorners[e][0]];
            const int q = corner[kEdgeCorners[e][1]];
            edgePoints[e] = interpolateEdge(iso, gridPoints[p], gridPoints[q], field[p], field[q]);
        }
    }
    const int* row = marchingTriangleTable[configuration];
    for (int i = 0; row[i] != -1; i += 3) {
        MetaTriangle& triangle = triangles.emplace_back();
        triangle.positions[0] = edgePoints[row[i]];
        triangle.positions[1] = edgePoints[row[i + 2]];
        triangle.positions[2] = edgePoints[row[i + 1]];
    }
    return mask;
}

// Vertex normal: the sum over the balls of (v - b) / |v - b|^4, normalised;
// it points away from the balls, out of the blob.
void MetaballField::computeBallNormals() {
    for (MetaTriangle& triangle : triangles) {
        for (int v = 0; v < 3; ++v) {
            const Vec3& p = triangle.positions[v];
            Vec3 n;
            for (const Vec3& b : balls) {
                const float dx = p.x - b.x, dy = p.y - b.y, dz = p.z - b.z;
                const float squared = dx * dx + dy * dy + dz * dz;
                if (squared == 0.0f) {
                    continue;  // a ball on the vertex has no direction
                }
                const float weight = 1.0f / (squared * squared);
                n.x += dx * weight;
                n.y += dy * weight;
                n.z += dz * weight;
            }
            normalize(n);
            triangle.normals[v] = n;
        }
    }
}
