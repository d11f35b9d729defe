// Fixture files for the asset tests: JPEG pictures written with libjpeg's
// compressor, 3DS files assembled chunk by chunk, and a scratch directory.
#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "support/test_files.h"

namespace fixtures {

using Bytes = std::vector<unsigned char>;

// A fresh path in the test scratch directory (tests/support/test_files.h).
using testfiles::scratchPath;

// Writes bytes to a file; true on success.
bool writeFile(const std::string& path, const Bytes& bytes);

// Reads a whole file.
Bytes readFile(const std::string& path);

// JPEG pictures written pixel by pixel (tests/support/test_files.h).
using testfiles::PixelFunction;
using testfiles::writeJpeg;

// A flat-colour JPEG (grey uses only the first value).
bool writeFlatJpeg(const std::string& path, int width, int height, int components, unsigned char r = 200,
                   unsigned char g = 120, unsigned char b = 40);

// Little-endian pieces of a 3DS file.
Bytes u16(uint16_t value);
Bytes u32(uint32_t value);
Bytes f32(float value);
Bytes cstr(const std::string& text);  // the text and its zero byte
Bytes cat(std::initializer_list<Bytes> parts);

// A chunk: id, length (6 + payload), payload.
Bytes chunk(uint16_t id, const Bytes& payload);
// A chunk whose length field is given explicitly (for malformed files).
Bytes chunkWithLength(uint16_t id, uint32_t length, const Bytes& payload);

struct FileVertex {
    float x, y, z;
};
struct FileFace {
    uint16_t a, b, c, flags;
};
struct FileUv {
    float u, v;
};

// Common chunks, nested the way a 3DS writer nests them.
Bytes mainChunk(const Bytes& children);
Bytes editorChunk(const Bytes& children);
Bytes objectChunk(const std::string& name, const Bytes& children);
Bytes meshChunk(const Bytes& children);
Bytes vertexChunk(const std::vector<FileVertex>& vertices);
Bytes faceChunk(const std::vector<FileFace>& faces, const Bytes& children = {});
Bytes faceMaterialChunk(const std::string& name);
Bytes texcoordChunk(const std::vector<FileUv>& uvs);
Bytes materialChunk(const std::string& name, const Bytes& textureMapChildren = {});
Bytes floatChunk(uint16_t id, float value);

// A file with one editor section holding the given chunks.
Bytes modelFile(const Bytes& editorChildren);

}  // namespace fixtures
