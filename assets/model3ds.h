// 3D Studio (.3ds) model files: triangle-mesh objects with positions (turned
// to Y-up), triangles, mapping coordinates and face/vertex normals.
#pragma once

#include "core/shared.h"

#include <cstddef>
#include <cstdint>
#include <string>

// One triangle: corner indices in file order, edge flags, unit face normal.
struct Face3ds {
    int32_t a = 0, b = 0, c = 0;
    unsigned char edgeFlags[3] = {0, 0, 0};  // flag word & 4, & 2, & 1
    Vec3 normal;
};

// One mapping coordinate.
struct Texcoord3ds {
    float u = 0.0f, v = 0.0f;
};

// One object of the file. The arrays are std::malloc blocks.
struct Object3ds {
    int32_t vertexCount = 0;   // entries in vertices and normals
    int32_t texcoordCount = 0;
    int32_t faceCount = 0;
    unsigned char hasTexcoords = 0;
    char materialName[32] = {};  // material of the object's faces; empty if none
    Vec3* vertices = nullptr;
    Vec3* normals = nullptr;
    Texcoord3ds* texcoords = nullptr;
    Face3ds* faces = nullptr;
};

// The texture-map scale and offset of one material.
struct Material3ds {
    char name[32] = {};
    float uScale = 1.0f;
    float vScale = 1.0f;
    float uOffset = 0.0f;
    float vOffset = 0.0f;
};

// A whole file. Create the record with `new Model3ds`; freeModel3ds releases
// the arrays (std::malloc blocks) and deletes the record.
struct Model3ds {
    int32_t objectCount = 0;
    int32_t materialCount = 0;
    Object3ds* objects = nullptr;
    Material3ds* materials = nullptr;
};

// Reads a .3ds file into model (reset first). Fails on a missing file, a file
// that is not a 3DS main chunk, a name of 32 or more characters and any input
// that breaks the chunk structure. On failure the model keeps what was read;
// freeModel3ds releases it. When reason is given it receives why a load failed.
bool loadModel3ds(const char* path, Model3ds* model, std::string* reason = nullptr);

// As loadModel3ds, from a file's bytes already in memory.
bool parseModel3ds(const unsigned char* data, size_t size, Model3ds* model, std::string* reason = nullptr);

// Releases every array of every object, the object and material arrays, and
// the record. Accepts a null model.
void freeModel3ds(Model3ds* model);

// Fills the unit normal of every face (zero for a face of no area or with a
// corner that is not finite). Corner indices must be below vertexCount.
void computeFaceNormals(Object3ds& object);

// Fills normals (already sized to vertexCount) with the normalised sum of the
// normals of every face that has a corner at exactly the vertex's position,
// each face counted once: a unit vector, or (0, 0, 0) for untouched vertices
// and sums that cancel exactly. Runs in time linear in vertices + faces.
void computeVertexNormals(Object3ds& object);
