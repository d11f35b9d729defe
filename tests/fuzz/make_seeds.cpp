// Writes the fuzzers' seed corpus: small 3DS files built chunk by chunk and
// small JPEG pictures written with libjpeg (colour, grey, progressive, with
// restart markers). Usage: make_seeds DIR (creates DIR/3ds and DIR/jpeg).
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <sys/stat.h>
#include <vector>

#include <jpeglib.h>  // after <cstdio>: it needs FILE and size_t

namespace {

using Bytes = std::vector<unsigned char>;

// Low byte first, whatever the host's own order: 0x1234 is written as 34 12.
void put16(Bytes& b, uint16_t v) {
    b.push_back(v & 0xFF);
    b.push_back(v >> 8);
}
void put32(Bytes& b, uint32_t v) {
    for (int i = 0; i < 4; ++i) b.push_back((v >> (8 * i)) & 0xFF);
}
void putFloat(Bytes& b, float f) {
    // Copying the bits avoids a conversion to an integer value: 1.0f is 0x3F800000 and is written
    // as 00 00 80 3F.
    uint32_t bits;
    std::memcpy(&bits, &f, 4);
    put32(b, bits);
}
// The + 1 takes in the terminating zero, which is what ends a name in the file, so "Wood" takes 5
// bytes.
void putName(Bytes& b, const char* s) { b.insert(b.end(), s, s + std::strlen(s) + 1); }

// A chunk around a payload.
Bytes chunk(uint16_t id, const Bytes& payload) {
    // The length counts the chunk's own header, 2 bytes of id and 4 of length, so an empty payload
    // gives 6. Nested chunks are built from the inside out, which makes each payload's size known
    // before its header is written.
    Bytes b;
    put16(b, id);
    put32(b, static_cast<uint32_t>(payload.size() + 6));
    b.insert(b.end(), payload.begin(), payload.end());
    return b;
}
Bytes join(std::initializer_list<Bytes> parts) {
    Bytes b;
    for (const Bytes& p : parts) b.insert(b.end(), p.begin(), p.end());
    return b;
}

// A mesh object: a quad of two triangles with mapping and a face material.
Bytes quadObject(const char* name, const char* material) {
    Bytes vertices, faces, uvs, materialName, objectName;
    // Each list starts with a 16-bit count that must agree with the entries after it: 4 vertices
    // make a payload of 2 + 48 bytes.
    put16(vertices, 4);
    const float corners[4][3] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
    for (const auto& c : corners)
        for (float f : c) putFloat(vertices, f);
    put16(uvs, 4);
    for (const auto& c : corners) {
        putFloat(uvs, c[0]);
        putFloat(uvs, c[1]);
    }
    putName(materialName, material);
    // Two faces use this material, numbers 0 and 1 of the face list below.
    put16(materialName, 2);
    put16(materialName, 0);
    put16(materialName, 1);
    put16(faces, 2);
    // Each face takes four values: three corner indices and a fourth word, here 7.
    for (uint16_t v : {0, 1, 2, 7, 0, 2, 3, 7}) put16(faces, v);
    // The sub-chunks sit inside the face chunk, straight after the raw faces. Bytes(8, 1) is eight
    // bytes of value 1, four per face; braces would make it two bytes, 8 and 1.
    faces = join({faces, chunk(0x4130, materialName), chunk(0x4150, Bytes(8, 1))});
    putName(objectName, name);
    return chunk(0x4000, join({objectName, chunk(0x4100, join({chunk(0x4110, vertices), chunk(0x4140, uvs),
                                                               chunk(0x4120, faces)}))}));
}

// A material with a texture map's scale and offset.
Bytes material(const char* name) {
    // The name must equal the one given to quadObject for its faces to refer to this material. The
    // picture file is only named; this program does not write it.
    Bytes n, u, v, uo, vo;
    putName(n, name);
    putFloat(u, 2.0f);
    putFloat(v, 0.5f);
    putFloat(uo, 0.25f);
    putFloat(vo, -1.0f);
    Bytes file;
    putName(file, "wood.jpg");
    return chunk(0xAFFF, join({chunk(0xA000, n), chunk(0xA200, join({chunk(0xA300, file), chunk(0xA354, u),
                                                                      chunk(0xA356, v), chunk(0xA358, uo),
                                                                      chunk(0xA35A, vo)}))}));
}

// A light object (no mesh).
Bytes lightObject() {
    // The object has the same 0x4000 wrapper as a mesh but no 0x4100 chunk inside, so a reader
    // meets an object without vertices or faces.
    Bytes payload;
    putName(payload, "Light01");
    Bytes position;
    for (float f : {1.0f, 2.0f, 3.0f}) putFloat(position, f);
    return chunk(0x4000, join({payload, chunk(0x4600, position)}));
}

bool writeBytes(const std::string& path, const Bytes& b) {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    std::fwrite(b.data(), 1, b.size(), f);
    // Buffered bytes may reach the disk only at the close, so its result counts.
    return std::fclose(f) == 0;
}

// A small JPEG with a pattern; progressive and restart options vary the
// decoder's paths.
bool writeJpeg(const std::string& path, int w, int h, int components, bool progressive, int restartRows) {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    jpeg_compress_struct c;
    jpeg_error_mgr e;
    // The error manager has to be in place before jpeg_create_compress, which may already report
    // through it. The standard one ends the program on a fatal error, so no failure returns here.
    c.err = jpeg_std_error(&e);
    jpeg_create_compress(&c);
    jpeg_stdio_dest(&c, f);
    c.image_width = w;
    c.image_height = h;
    c.input_components = components;
    c.in_color_space = components == 1 ? JCS_GRAYSCALE : JCS_RGB;
    // The defaults depend on the colour space set above, and they reset quality, scan script and
    // restart interval, so those are set afterwards.
    jpeg_set_defaults(&c);
    jpeg_set_quality(&c, 75, TRUE);
    if (progressive) jpeg_simple_progression(&c);
    c.restart_in_rows = restartRows;
    jpeg_start_compress(&c, TRUE);
    std::vector<unsigned char> row(static_cast<size_t>(w) * components);
    for (int y = 0; y < h; ++y) {
        // The pattern wraps at 256: byte 0 of row 1 is 13, byte 1 is 20.
        for (size_t i = 0; i < row.size(); ++i) row[i] = static_cast<unsigned char>((i * 7 + y * 13) & 0xFF);
        JSAMPROW rows[1] = {row.data()};
        jpeg_write_scanlines(&c, rows, 1);
    }
    // Finishing writes the last data to f, so it must come before the file is closed.
    jpeg_finish_compress(&c);
    jpeg_destroy_compress(&c);
    return std::fclose(f) == 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_seeds DIR\n");
        return 2;
    }
    const std::string dir = argv[1];
    // An existing directory is fine, so the results are ignored; a directory that could not be
    // made shows up as a failed write below. Parent directories are not created.
    mkdir(dir.c_str(), 0755);
    mkdir((dir + "/3ds").c_str(), 0755);
    mkdir((dir + "/jpeg").c_str(), 0755);
    Bytes version;
    put32(version, 3);
    // The &= runs every write even after one has failed, and a single failure makes the exit code
    // 1.
    bool ok = true;
    // Just a 6-byte header with nothing in it.
    ok &= writeBytes(dir + "/3ds/empty.3ds", chunk(0x4D4D, {}));
    ok &= writeBytes(dir + "/3ds/quad.3ds",
                     chunk(0x4D4D, join({chunk(0x0002, version), chunk(0x3D3D, join({material("Wood"),
                                                                                     quadObject("Quad", "Wood")}))})));
    // No version chunk this time, a light between the two meshes, and a second top-level section
    // holding ten zero bytes.
    ok &= writeBytes(dir + "/3ds/scene.3ds",
                     chunk(0x4D4D, join({chunk(0x3D3D, join({material("A"), material("B"), quadObject("One", "A"),
                                                             lightObject(), quadObject("Two", "B")})),
                                         chunk(0xB000, chunk(0xB002, Bytes(10, 0)))})));
    ok &= writeJpeg(dir + "/jpeg/colour.jpg", 16, 16, 3, false, 0);
    // Nine pixels by one: neither side fills a whole number of 8 x 8 blocks.
    ok &= writeJpeg(dir + "/jpeg/grey_row.jpg", 9, 1, 1, false, 0);
    ok &= writeJpeg(dir + "/jpeg/progressive.jpg", 24, 8, 3, true, 0);
    // With libjpeg's default chroma subsampling a block row is 16 lines high, so 24 lines make two
    // of them, with a restart marker between.
    ok &= writeJpeg(dir + "/jpeg/restarts.jpg", 8, 24, 3, false, 1);
    return ok ? 0 : 1;
}
