// A square landscape grid whose heights come from the red channel of a JPEG
// heightmap, built as an ordinary 3DS object (positions, tiled texture
// coordinates, two triangles per cell, face and vertex normals).
#pragma once

#include "assets/model3ds.h"

class HeightTerrain {
public:
    // Builds a gridSize x gridSize grid, spacing apart, centred on the origin,
    // its texture repeating textureRepeat times across, and lifts every vertex
    // by heightScale times the red value sampled from the picture at path.
    // The picture must be a readable colour JPEG, square and at least gridSize
    // wide; otherwise the grid stays flat and isLoaded() is false.
    HeightTerrain(int32_t gridSize, float spacing, float textureRepeat, float heightScale, const char* path);

    // Releases the object's arrays and the object.
    ~HeightTerrain();

    HeightTerrain(const HeightTerrain&) = delete;
    HeightTerrain& operator=(const HeightTerrain&) = delete;

    // True when the heights were read from the heightmap.
    bool isLoaded() const { return heightsLoaded; }

    // The grid: vertex (row i, column j) is entry i * gridSize + j.
    Object3ds* object = nullptr;

private:
    // Creates the flat grid with its texture coordinates and faces.
    void buildGrid(int32_t gridSize, float spacing, float textureRepeat);
    // Sets every vertex height from the heightmap; false (nothing changed)
    // when the picture is unusable.
    bool readHeights(int32_t gridSize, float heightScale, const char* path);

    bool heightsLoaded = false;
};
