/*
 * Turns a ModelSpec into the bytes of a .3ds file and writes them to disk. encodeModel3ds checks
 * the limits first, then walks the materials and objects through a ChunkWriter, which appends to
 * one byte vector and fills in each chunk's length when it closes. The low-level writers check
 * nothing, so they depend on those earlier tests. writeModel3ds opens the file only after encoding
 * has succeeded, so a refused model leaves an existing file untouched.
 */
#include "content/art/model3ds_writer.h"

#include <cstdio>
#include <cstring>

namespace art {

namespace {

// Little-endian byte sink with chunk bookkeeping: begin() writes a header with
// a placeholder length, end() patches the length once the contents are known.
class ChunkWriter {
public:
    explicit ChunkWriter(std::vector<uint8_t>& out) : out_(out) {}

    // Bits above the low 16 are dropped silently; the size tests in encodeModel3ds keep counts and
    // indices within range.
    void u16(uint32_t v) {
        out_.push_back(static_cast<uint8_t>(v & 0xFF));
        out_.push_back(static_cast<uint8_t>((v >> 8) & 0xFF));
    }
    void u32(uint32_t v) {
        for (int k = 0; k < 4; ++k) {
            out_.push_back(static_cast<uint8_t>((v >> (8 * k)) & 0xFF));
        }
    }
    // Copies the bit pattern, which u32 then splits by shifting, so the order does not depend on
    // the machine: 1.0 is 0x3F800000 and is written as 00 00 80 3F.
    void f32(float f) {
        uint32_t bits;
        std::memcpy(&bits, &f, 4);
        u32(bits);
    }
    void name(const std::string& s) {
        out_.insert(out_.end(), s.begin(), s.end());
        out_.push_back(0);
    }
    void begin(uint16_t id) {
        starts_.push_back(out_.size());
        u16(id);
        u32(0);
    }
    // Closes the innermost open chunk, so each begin needs exactly one end. The length covers the
    // 6-byte header and all nested chunks: a chunk holding one u32 is 10 bytes long.
    void end() {
        size_t start = starts_.back();
        starts_.pop_back();
        uint32_t length = static_cast<uint32_t>(out_.size() - start);
        for (int k = 0; k < 4; ++k) {
            out_[start + 2 + k] = static_cast<uint8_t>((length >> (8 * k)) & 0xFF);
        }
    }

private:
    std::vector<uint8_t>& out_;
    // Offsets rather than pointers, because the vector may move its storage as it grows.
    std::vector<size_t> starts_;
};

// For the name "tor" the name chunk takes 10 bytes, the map chunk 6 + 14 + 4 * 10 = 60, and the
// whole material 6 + 10 + 60 = 76.
void writeMaterial(ChunkWriter& w, const MaterialSpec& m) {
    w.begin(0xAFFF);
    w.begin(0xA000);
    w.name(m.name);
    w.end();
    w.begin(0xA200);
    w.begin(0xA300);  // map file name: the show binds its own textures
    w.name(m.name + ".jpg");
    w.end();
    w.begin(0xA354);
    w.f32(m.uScale);
    w.end();
    w.begin(0xA356);
    w.f32(m.vScale);
    w.end();
    w.begin(0xA358);
    w.f32(m.uOffset);
    w.end();
    w.begin(0xA35A);
    w.f32(m.vOffset);
    w.end();
    w.end();
    w.end();
}

void writeObject(ChunkWriter& w, const Mesh& mesh) {
    w.begin(0x4000);
    w.name(mesh.name);
    w.begin(0x4100);

    w.begin(0x4110);
    w.u16(static_cast<uint32_t>(mesh.vertices.size()));
    for (const MeshVertex& v : mesh.vertices) {
        // Demo space (X, Y, Z) -> file (X, -Z, Y).
        w.f32(v.p.x);
        // This is a quarter turn about X, not a mirroring, so the faces below can keep their index
        // order. Up, (0, 1, 0), becomes (0, 0, 1).
        w.f32(-v.p.z);
        w.f32(v.p.y);
    }
    w.end();

    w.begin(0x4140);
    w.u16(static_cast<uint32_t>(mesh.vertices.size()));
    // Has to follow the same order as the positions, since the two lists are matched by index
    // alone.
    for (const MeshVertex& v : mesh.vertices) {
        w.f32(v.u);
        w.f32(v.v);
    }
    w.end();

    w.begin(0x4120);
    w.u16(static_cast<uint32_t>(mesh.faces.size()));
    for (const auto& f : mesh.faces) {
        w.u16(f[0]);
        w.u16(f[1]);
        w.u16(f[2]);
        w.u16(0x0007);  // all three edges visible
    }
    // Nested inside the face chunk, after its list. A mesh has one material, so every face number
    // is listed; with no material the chunk is left out.
    if (!mesh.material.empty()) {
        w.begin(0x4130);
        w.name(mesh.material);
        w.u16(static_cast<uint32_t>(mesh.faces.size()));
        for (size_t k = 0; k < mesh.faces.size(); ++k) {
            w.u16(static_cast<uint32_t>(k));
        }
        w.end();
    }
    w.end();

    w.end();
    w.end();
}

}  // namespace

bool encodeModel3ds(const ModelSpec& model, std::vector<uint8_t>& bytes, std::string& reason) {
    for (const MaterialSpec& m : model.materials) {
        if (m.name.size() > 31) {
            reason = "material name longer than 31 characters: " + m.name;
            return false;
        }
    }
    for (const Mesh& mesh : model.objects) {
        if (mesh.vertices.size() > 0xFFFF || mesh.faces.size() > 0xFFFF) {
            reason = "object " + mesh.name + " has more than 65535 vertices or faces";
            return false;
        }
        if (mesh.material.size() > 31) {
            reason = "material name longer than 31 characters: " + mesh.material;
            return false;
        }
        for (const auto& f : mesh.faces) {
            // Together with the vertex limit this also guarantees that each index fits into 16
            // bits.
            if (f[0] >= mesh.vertices.size() || f[1] >= mesh.vertices.size() || f[2] >= mesh.vertices.size()) {
                reason = "object " + mesh.name + " has a face index out of range";
                return false;
            }
        }
    }
    // Cleared only once all tests have passed: on failure the caller's bytes stay as they were.
    bytes.clear();
    ChunkWriter w(bytes);
    w.begin(0x4D4D);
    w.begin(0x0002);  // file format version
    w.u32(3);
    w.end();
    w.begin(0x3D3D);
    w.begin(0x3D3E);  // mesh version
    w.u32(3);
    w.end();
    for (const MaterialSpec& m : model.materials) {
        writeMaterial(w, m);
    }
    for (const Mesh& mesh : model.objects) {
        writeObject(w, mesh);
    }
    w.end();
    w.end();
    return true;
}

bool writeModel3ds(const std::string& path, const ModelSpec& model) {
    std::vector<uint8_t> bytes;
    std::string reason;
    if (!encodeModel3ds(model, bytes, reason)) {
        std::fprintf(stderr, "%s: %s\n", path.c_str(), reason.c_str());
        return false;
    }
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) {
        std::fprintf(stderr, "cannot write %s\n", path.c_str());
        return false;
    }
    bool ok = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    // fclose comes first in the expression so that it runs even after a short write. It also
    // flushes the buffer, so a full disk may show up only here.
    ok = (std::fclose(file) == 0) && ok;
    if (!ok) {
        std::fprintf(stderr, "cannot write %s\n", path.c_str());
    }
    return ok;
}

}  // namespace art
