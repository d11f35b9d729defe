// Meshes as flat vertex arrays, drawn with one glDrawElements call each.
#pragma once

#include "assets/model3ds.h"

#include <cstdint>

// One object's geometry: positions, normals, texture coordinates and triangle
// indices, copied from an Object3ds so the model can be released after.
// Texture coordinates are padded with zeros to one pair per vertex, so a draw
// with GL_TEXTURE_COORD_ARRAY enabled never reads past the array.
class ArrayMesh {
public:
    ArrayMesh() = default;
    explicit ArrayMesh(const Object3ds& object);
    ~ArrayMesh();
    ArrayMesh(ArrayMesh&& other) noexcept;
    ArrayMesh& operator=(ArrayMesh&& other) noexcept;
    ArrayMesh(const ArrayMesh&) = delete;
    ArrayMesh& operator=(const ArrayMesh&) = delete;

    int32_t vertexFloatCount = 0;    // vertexCount * 3
    int32_t normalFloatCount = 0;    // vertexCount * 3
    int32_t texcoordFloatCount = 0;  // max(texcoordCount, vertexCount) * 2
    int32_t indexCount = 0;          // faceCount * 3
    float* vertices = nullptr;
    float* normals = nullptr;
    float* texcoords = nullptr;
    uint32_t* indices = nullptr;

private:
    void release();
};

// One mesh per object of a model, in the model's object order.
class ArrayMeshSet {
public:
    explicit ArrayMeshSet(const Model3ds& model);
    ~ArrayMeshSet();
    ArrayMeshSet(const ArrayMeshSet&) = delete;
    ArrayMeshSet& operator=(const ArrayMeshSet&) = delete;

    int32_t count = 0;
    ArrayMesh* meshes = nullptr;
};

// Points the vertex, normal and texture-coordinate arrays at the mesh and
// draws its triangles. The three client arrays must be enabled.
void drawArrayMesh(const ArrayMesh& mesh);

// Draws meshes 0 .. count - 1 in order.
void drawArrayMeshSet(const ArrayMeshSet& set);

// Enables the vertex, normal and texture-coordinate client arrays.
void enableMeshArrays();

// Disables the same three client arrays.
void disableMeshArrays();
