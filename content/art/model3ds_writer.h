// Writes models as 3D Studio (.3ds) files: the main, editor, material
// (name, texture map with scale and offset), object, mesh, vertex, face,
// face-material and mapping chunks.
#pragma once

#include "content/art/mesh.h"

#include <cstdint>
#include <string>
#include <vector>

namespace art {

struct MaterialSpec {
    std::string name;  // at most 31 characters
    float uScale = 1.0f, vScale = 1.0f, uOffset = 0.0f, vOffset = 0.0f;
};

struct ModelSpec {
    std::vector<MaterialSpec> materials;
    std::vector<Mesh> objects;  // written in this order
};

// The file's bytes. A demo-space position (X, Y, Z) is stored as the file
// vector (X, -Z, Y), which the reader's (x, y, z) -> (x, z, -y) turns back.
// Fails (false, reason set) when an object has more than 65535 vertices or
// faces, or a name is too long for the reader.
bool encodeModel3ds(const ModelSpec& model, std::vector<uint8_t>& bytes, std::string& reason);

// encodeModel3ds and write the bytes to path.
bool writeModel3ds(const std::string& path, const ModelSpec& model);

}  // namespace art
