// Reference smooth normals for checking computeVertexNormals: every vertex
// compared with every corner of every face, positions compared exactly. Slow
// (vertices x faces) but plainly right.
#pragma once

#include "assets/model3ds.h"

#include <vector>

namespace reference {

// True when two positions compare equal coordinate by coordinate.
inline bool samePosition(const Vec3& p, const Vec3& q) { return p.x == q.x && p.y == q.y && p.z == q.z; }

// Fills object.normals (sized by the caller) from the face normals.
inline void bruteForceVertexNormals(Object3ds& object) {
    for (int32_t i = 0; i < object.vertexCount; ++i) {
        const Vec3& position = object.vertices[i];
        Vec3 sum{0.0f, 0.0f, 0.0f};
        for (int32_t f = 0; f < object.faceCount; ++f) {
            const Face3ds& face = object.faces[f];
            if (samePosition(object.vertices[face.a], position) || samePosition(object.vertices[face.b], position) ||
                samePosition(object.vertices[face.c], position)) {
                sum.x += face.normal.x;
                sum.y += face.normal.y;
                sum.z += face.normal.z;
            }
        }
        normalize(sum);
        object.normals[i] = sum;
    }
}

// An object whose arrays live in vectors, for tests and benchmarks that build
// geometry without a file.
struct OwnedObject {
    std::vector<Vec3> vertices;
    std::vector<Vec3> normals;
    std::vector<Face3ds> faces;
    Object3ds object;

    // Points the Object3ds at the vectors (normals sized to the vertices).
    Object3ds& bind() {
        normals.assign(vertices.size(), Vec3{});
        object.vertexCount = static_cast<int32_t>(vertices.size());
        object.faceCount = static_cast<int32_t>(faces.size());
        object.vertices = vertices.data();
        object.normals = normals.data();
        object.faces = faces.data();
        return object;
    }
};

// A w x h grid of quads in the x-z plane with heights from a function, as the
// terrain builds it; every cell has its own four vertices (duplicated at the
// seams, as texture-mapped grids are stored) when splitCells is set. Call
// bind() on the result before use.
template <class Height>
OwnedObject heightGrid(int w, int h, bool splitCells, Height height) {
    OwnedObject grid;
    auto vertexAt = [&](int x, int z) { return Vec3{float(x), height(x, z), float(z)}; };
    auto addFace = [&](int a, int b, int c) {
        Face3ds face;
        face.a = a;
        face.b = b;
        face.c = c;
        grid.faces.push_back(face);
    };
    if (!splitCells) {
        for (int z = 0; z <= h; ++z)
            for (int x = 0; x <= w; ++x) grid.vertices.push_back(vertexAt(x, z));
        for (int z = 0; z < h; ++z) {
            for (int x = 0; x < w; ++x) {
                const int i = z * (w + 1) + x;
                addFace(i, i + w + 1, i + 1);
                addFace(i + 1, i + w + 1, i + w + 2);
            }
        }
    } else {
        for (int z = 0; z < h; ++z) {
            for (int x = 0; x < w; ++x) {
                const int i = static_cast<int>(grid.vertices.size());
                grid.vertices.push_back(vertexAt(x, z));
                grid.vertices.push_back(vertexAt(x + 1, z));
                grid.vertices.push_back(vertexAt(x, z + 1));
                grid.vertices.push_back(vertexAt(x + 1, z + 1));
                addFace(i, i + 2, i + 1);
                addFace(i + 1, i + 2, i + 3);
            }
        }
    }
    return grid;
}

}  // namespace reference
