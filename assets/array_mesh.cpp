// Vertex-array meshes built from 3DS objects.
#include "assets/array_mesh.h"

#include <GL/gl.h>

#include <algorithm>
#include <utility>

namespace {

// A zero-filled array of n elements; no array for n = 0 (lights, cameras).
template <class T>
T* newArray(int32_t n) {
    return n > 0 ? new T[n]() : nullptr;
}

}  // namespace

// Copies positions, normals, texture coordinates and indices out of the object.
ArrayMesh::ArrayMesh(const Object3ds& object) {
    const int32_t vertexCount = std::max(object.vertexCount, 0);
    const int32_t texcoordPairs = std::max(object.texcoordCount, vertexCount);
    vertexFloatCount = vertexCount * 3;
    normalFloatCount = vertexCount * 3;
    texcoordFloatCount = texcoordPairs * 2;
    indexCount = std::max(object.faceCount, 0) * 3;
    vertices = newArray<float>(vertexFloatCount);
    normals = newArray<float>(normalFloatCount);
    texcoords = newArray<float>(texcoordFloatCount);
    indices = newArray<uint32_t>(indexCount);
    for (int32_t i = 0; i < vertexCount; ++i) {
        vertices[3 * i] = object.vertices[i].x;
        vertices[3 * i + 1] = object.vertices[i].y;
        vertices[3 * i + 2] = object.vertices[i].z;
        if (object.normals != nullptr) {
            normals[3 * i] = object.normals[i].x;
            normals[3 * i + 1] = object.normals[i].y;
            normals[3 * i + 2] = object.normals[i].z;
        }
    }
    for (int32_t i = 0; i < object.texcoordCount; ++i) {
        texcoords[2 * i] = object.texcoords[i].u;
        texcoords[2 * i + 1] = object.texcoords[i].v;
    }
    for (int32_t i = 0; i < object.faceCount; ++i) {
        indices[3 * i] = static_cast<uint32_t>(object.faces[i].a);
        indices[3 * i + 1] = static_cast<uint32_t>(object.faces[i].b);
        indices[3 * i + 2] = static_cast<uint32_t>(object.faces[i].c);
    }
}

// Releases the four arrays.
ArrayMesh::~ArrayMesh() { release(); }

// Takes over another mesh's arrays.
ArrayMesh::ArrayMesh(ArrayMesh&& other) noexcept { *this = std::move(other); }

// Releases this mesh's arrays and takes over another's.
ArrayMesh& ArrayMesh::operator=(ArrayMesh&& other) noexcept {
    if (this == &other) return *this;
    release();
    vertexFloatCount = std::exchange(other.vertexFloatCount, 0);
    normalFloatCount = std::exchange(other.normalFloatCount, 0);
    texcoordFloatCount = std::exchange(other.texcoordFloatCount, 0);
    indexCount = std::exchange(other.indexCount, 0);
    vertices = std::exchange(other.vertices, nullptr);
    normals = std::exchange(other.normals, nullptr);
    texcoords = std::exchange(other.texcoords, nullptr);
    indices = std::exchange(other.indices, nullptr);
    return *this;
}

// Frees the arrays and zeroes the counts.
void ArrayMesh::release() {
    delete[] vertices;
    delete[] normals;
    delete[] texcoords;
    delete[] indices;
    vertices = normals = texcoords = nullptr;
    indices = nullptr;
    vertexFloatCount = normalFloatCount = texcoordFloatCount = indexCount = 0;
}

// count default meshes, then mesh i built from object i.
ArrayMeshSet::ArrayMeshSet(const Model3ds& model) : count(std::max(model.objectCount, 0)) {
    meshes = new ArrayMesh[count];
    for (int32_t i = 0; i < count; ++i) {
        meshes[i] = ArrayMesh(model.objects[i]);
    }
}

// Destroys every mesh and the array.
ArrayMeshSet::~ArrayMeshSet() { delete[] meshes; }

// Draws one mesh with the arrays the caller enabled.
void drawArrayMesh(const ArrayMesh& mesh) {
    glVertexPointer(3, GL_FLOAT, 0, mesh.vertices);
    glNormalPointer(GL_FLOAT, 0, mesh.normals);
    glTexCoordPointer(2, GL_FLOAT, 0, mesh.texcoords);
    glDrawElements(GL_TRIANGLES, mesh.indexCount, GL_UNSIGNED_INT, mesh.indices);
}

// Draws every mesh of the set in order.
void drawArrayMeshSet(const ArrayMeshSet& set) {
    for (int32_t i = 0; i < set.count; ++i) {
        drawArrayMesh(set.meshes[i]);
    }
}

// Enables the three client arrays the meshes use.
void enableMeshArrays() {
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_NORMAL_ARRAY);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
}

// Disables the three client arrays.
void disableMeshArrays() {
    glDisableClientState(GL_VERTEX_ARRAY);
    glDisableClientState(GL_NORMAL_ARRAY);
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
}
