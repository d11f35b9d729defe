#include "render/height_terrain.h"

#include "assets/jpeg_reader.h"

#include <cstdlib>

// Grid, heights from the heightmap, face and vertex normals.
HeightTerrain::HeightTerrain(int32_t gridSize, float spacing, float textureRepeat, float heightScale,
                             const char* path) {
    buildGrid(gridSize, spacing, textureRepeat);
    heightsLoaded = readHeights(gridSize, heightScale, path);
    computeFaceNormals(*object);
    object->normals = static_cast<Vec3*>(std::calloc(object->vertexCount, sizeof(Vec3)));
    computeVertexNormals(*object);
}

// Frees the grid's arrays and the object.
HeightTerrain::~HeightTerrain() {
    std::free(object->texcoords);
    std::free(object->normals);
    std::free(object->vertices);
    std::free(object->faces);
    delete object;
}

// The flat grid: positions, texture coordinates, two triangles per cell.
void HeightTerrain::buildGrid(int32_t gridSize, float spacing, float textureRepeat) {
    const int32_t n = gridSize;
    const int32_t half = n / 2;
    object = new Object3ds;
    object->faceCount = 2 * (n - 1) * (n - 1);
    object->vertexCount = n * n;

    // Row i runs along x; rows step towards -z.
    object->vertices = static_cast<Vec3*>(std::calloc(object->vertexCount, sizeof(Vec3)));
    for (int32_t i = 0; i < n; ++i) {
        for (int32_t j = 0; j < n; ++j) {
            Vec3& v = object->vertices[i * n + j];
            v.x = static_cast<float>(j - half) * spacing;
            v.y = 0.0f;
            v.z = static_cast<float>(half - i) * spacing;
        }
    }

    // The texture repeats textureRepeat times; the last row and column stop
    // one step short of the full repeat.
    object->texcoordCount = object->vertexCount;
    object->hasTexcoords = 1;
    object->texcoords = static_cast<Texcoord3ds*>(std::calloc(object->texcoordCount, sizeof(Texcoord3ds)));
    for (int32_t i = 0; i < n; ++i) {
        for (int32_t j = 0; j < n; ++j) {
            Texcoord3ds& t = object->texcoords[i * n + j];
            t.u = static_cast<float>(j) / static_cast<float>(n) * textureRepeat;
            t.v = static_cast<float>(i) / static_cast<float>(n) * textureRepeat;
        }
    }

    // Two triangles per cell, rows outer, columns inner.
    object->faces = static_cast<Face3ds*>(std::calloc(object->faceCount, sizeof(Face3ds)));
    Face3ds* face = object->faces;
    for (int32_t r = 0; r + 1 < n; ++r) {
        for (int32_t c = 0; c + 1 < n; ++c) {
            const int32_t v00 = r * n + c, v01 = r * n + c + 1;
            const int32_t v10 = (r + 1) * n + c, v11 = (r + 1) * n + c + 1;
            const int32_t corners[2][3] = {{v00, v11, v10}, {v00, v01, v11}};
            for (const auto& tri : corners) {
                face->a = tri[0];
                face->b = tri[1];
                face->c = tri[2];
                face->edgeFlags[0] = face->edgeFlags[1] = face->edgeFlags[2] = 1;
                ++face;
            }
        }
    }
}

// Vertex heights from the red channel; false for an unusable picture.
bool HeightTerrain::readHeights(int32_t gridSize, float heightScale, const char* path) {
    Image image;
    if (!readJpegRgb(path, image)) {
        return false;
    }
    const int32_t width = image.width;
    // A square picture at least as wide as the grid keeps every sample inside.
    if (image.height != width || width < gridSize || gridSize < 1) {
        releaseImage(image);
        return false;
    }
    const long long byteCount = static_cast<long long>(width) * width * 3;
    const float ratio = static_cast<float>(width) / static_cast<float>(gridSize);
    for (int32_t i = 0; i < gridSize; ++i) {
        for (int32_t j = 0; j < gridSize; ++j) {
            // Red byte of picture row ratio * i, column ratio * j.
            const long long k = static_cast<long long>(
                static_cast<float>(static_cast<long long>(width) * i + j) * ratio * 3.0f);
            if (k < 0 || k >= byteCount) {
                continue;  // not reached for a valid picture; no sample may leave it
            }
            object->vertices[i * gridSize + j].y = static_cast<float>(image.pixels[k]) * heightScale;
        }
    }
    releaseImage(image);
    return true;
}
