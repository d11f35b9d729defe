// Fixture writers for the asset tests.
#include "asset_fixtures.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>

#include <unistd.h>

namespace fixtures {

// Writes bytes to a file.
bool writeFile(const std::string& path, const Bytes& bytes) {
    // Binary mode keeps the bytes exactly as given, and an existing file at this path is emptied
    // first.
    FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) return false;
    // An empty vector's data() may be null, so fwrite is skipped. The file is still created, with
    // zero bytes.
    const size_t written = bytes.empty() ? 0 : std::fwrite(bytes.data(), 1, bytes.size(), file);
    // fclose comes first in the test so that the file is closed even after a short write. It also
    // flushes buffered bytes, so its failure counts as a failed write.
    return std::fclose(file) == 0 && written == bytes.size();
}

// Reads a whole file.
Bytes readFile(const std::string& path) {
    Bytes bytes;
    FILE* file = std::fopen(path.c_str(), "rb");
    // A file that can't be opened gives the same empty result as an empty file.
    if (file == nullptr) return bytes;
    // An int, so that EOF stays distinct from the byte 0xFF.
    int c;
    while ((c = std::fgetc(file)) != EOF) bytes.push_back(static_cast<unsigned char>(c));
    std::fclose(file);
    return bytes;
}

// A picture of one colour.
bool writeFlatJpeg(const std::string& path, int width, int height, int components, unsigned char r, unsigned char g,
                   unsigned char b) {
    return writeJpeg(path, width, height, components, [=](int, int, unsigned char* p) {
        p[0] = r;
        if (components == 3) {
            p[1] = g;
            p[2] = b;
        }
    });
}

// Shifts put the low byte first whatever the host's byte order: 0x4110 becomes 10 41.
Bytes u16(uint16_t value) { return {static_cast<unsigned char>(value), static_cast<unsigned char>(value >> 8)}; }

Bytes u32(uint32_t value) {
    return {static_cast<unsigned char>(value), static_cast<unsigned char>(value >> 8),
            static_cast<unsigned char>(value >> 16), static_cast<unsigned char>(value >> 24)};
}

Bytes f32(float value) {
    uint32_t bits;
    // Copies the bit pattern instead of converting the value: 1.0f is 0x3F800000, written 00 00 80
    // 3F.
    std::memcpy(&bits, &value, sizeof bits);
    return u32(bits);
}

Bytes cstr(const std::string& text) {
    Bytes bytes(text.begin(), text.end());
    bytes.push_back(0);
    return bytes;
}

Bytes cat(std::initializer_list<Bytes> parts) {
    Bytes bytes;
    for (const Bytes& part : parts) bytes.insert(bytes.end(), part.begin(), part.end());
    return bytes;
}

// The length is written as given and never compared with the payload, so a test can make the two
// disagree.
Bytes chunkWithLength(uint16_t id, uint32_t length, const Bytes& payload) { return cat({u16(id), u32(length), payload}); }

Bytes chunk(uint16_t id, const Bytes& payload) {
    // The 6 is the header, a 2-byte id and a 4-byte length. A payload of cstr("Skin"), 5 bytes,
    // gives length 11.
    return chunkWithLength(id, static_cast<uint32_t>(payload.size() + 6), payload);
}

// Children arrive as finished bytes, so each enclosing length covers everything nested inside it.
Bytes mainChunk(const Bytes& children) { return chunk(0x4D4D, children); }
Bytes editorChunk(const Bytes& children) { return chunk(0x3D3D, children); }
Bytes objectChunk(const std::string& name, const Bytes& children) { return chunk(0x4000, cat({cstr(name), children})); }
Bytes meshChunk(const Bytes& children) { return chunk(0x4100, children); }

Bytes vertexChunk(const std::vector<FileVertex>& vertices) {
    // The count field has 16 bits, so a list must stay at or below 65535 entries to match it.
    Bytes payload = u16(static_cast<uint16_t>(vertices.size()));
    for (const FileVertex& v : vertices) payload = cat({payload, f32(v.x), f32(v.y), f32(v.z)});
    return chunk(0x4110, payload);
}

Bytes faceChunk(const std::vector<FileFace>& faces, const Bytes& children) {
    Bytes payload = u16(static_cast<uint16_t>(faces.size()));
    for (const FileFace& f : faces) payload = cat({payload, u16(f.a), u16(f.b), u16(f.c), u16(f.flags)});
    // The children follow the 8-byte face records inside the same chunk, so its length counts
    // both.
    return chunk(0x4120, cat({payload, children}));
}

// The material name, then a face list the reader does not read.
Bytes faceMaterialChunk(const std::string& name) { return chunk(0x4130, cat({cstr(name), u16(1), u16(0)})); }

Bytes texcoordChunk(const std::vector<FileUv>& uvs) {
    Bytes payload = u16(static_cast<uint16_t>(uvs.size()));
    for (const FileUv& t : uvs) payload = cat({payload, f32(t.u), f32(t.v)});
    return chunk(0x4140, payload);
}

Bytes materialChunk(const std::string& name, const Bytes& textureMapChildren) {
    Bytes payload = chunk(0xA000, cstr(name));
    // Empty children mean no 0xA200 chunk at all, not an empty one.
    if (!textureMapChildren.empty()) payload = cat({payload, chunk(0xA200, textureMapChildren)});
    return chunk(0xAFFF, payload);
}

Bytes floatChunk(uint16_t id, float value) { return chunk(id, f32(value)); }

Bytes modelFile(const Bytes& editorChildren) { return mainChunk(editorChunk(editorChildren)); }

}  // namespace fixtures
