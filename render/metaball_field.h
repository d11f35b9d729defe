// A blob surface around moving points: the field sum of 1 / squared distance
// sampled on a fixed grid, its iso surface found by marching cubes that trace
// the surface from each ball instead of scanning every cell.
#pragma once

#include "core/shared.h"

#include <cstdint>
#include <vector>

// One surface triangle: positions then the matching vertex normals. Seen from
// outside the blob the positions run counter-clockwise.
struct MetaTriangle {
    Vec3 positions[3];
    Vec3 normals[3];
};

class MetaballField {
public:
    // ballCount balls at the origin; nx * ny * nz grid points spanning the
    // full extents size (world units, centred on the origin); every buffer is
    // sized here for the worst case, so update never allocates.
    MetaballField(int ballCount, int nx, int ny, int nz, int sizeX, int sizeY, int sizeZ, float iso);

    // Sets the centre of ball index; an index outside [0, ballCount) is ignored.
    void setBall(int index, float x, float y, float z);

    // Recomputes the field, traces the surface at iso and its normals.
    void update(float iso);

    // The stored triangles as one GL_TRIANGLES batch: per vertex its normal,
    // then its position. Sets no other state.
    void draw() const;

    // Frees every buffer; afterwards update and draw do nothing.
    void release();

    // The point where the field crosses iso on the edge from p (value fp) to
    // q (value fq); an end whose value is within 0.00001 of iso is returned as
    // is. An infinite end value (a ball exactly on a grid point) gives the
    // other end, the limit of the linear interpolation.
    static Vec3 interpolateEdge(float iso, const Vec3& p, const Vec3& q, float fp, float fq);

    // Read access for drawing elsewhere, tests and measurements.
    int storedTriangleCount() const { return static_cast<int>(triangles.size()); }
    const MetaTriangle* storedTriangles() const { return triangles.data(); }
    int triangleCapacity() const { return static_cast<int>(triangles.capacity()); }
    int pointsX() const { return nx; }
    int pointsY() const { return ny; }
    int pointsZ() const { return nz; }
    // Grid point (i, j, k): its position and its field value after update.
    const Vec3& gridPoint(int i, int j, int k) const { return gridPoints[pointIndex(i, j, k)]; }
    float fieldValue(int i, int j, int k) const { return field[pointIndex(i, j, k)]; }

private:
    int pointIndex(int i, int j, int k) const { return i + j * nx + k * planeSize; }
    bool isValidCell(int x, int y, int z) const;
    void computeField();
    void polygonise(float iso);
    void seekSurface(int x, int y, int z, float iso);
    void floodSurface(int x, int y, int z, float iso);
    int polygoniseCell(int x, int y, int z, float iso, bool store);
    void computeBallNormals();

    int nx = 0, ny = 0, nz = 0;
    int planeSize = 0;
    int pointCount = 0;
    int halfX = 0, halfY = 0, halfZ = 0;
    float cellX = 0.0f, cellY = 0.0f, cellZ = 0.0f;
    int ballCount = 0;
    std::vector<Vec3> balls;
    std::vector<Vec3> gridPoints;
    std::vector<float> field;
    std::vector<uint8_t> visited;
    bool entryPermit = false;
    std::vector<MetaTriangle> triangles;
    // Cells still to enter during one flood (the flood's explicit stack).
    std::vector<int> floodStack;
};
