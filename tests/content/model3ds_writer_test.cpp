// The generator's 3DS writer against the program's 3DS reader.
#include "content/art/mesh.h"
#include "content/art/model3ds_writer.h"

#include "assets/model3ds.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// A little fixture: two objects with hand-picked positions, faces and
// coordinates, one of them with a material that scales and offsets its map.
art::ModelSpec twoObjects() {
    art::ModelSpec spec;
    spec.materials.push_back({"plain"});
    // The four numbers are uScale, vScale, uOffset and vOffset. They all differ, so a mix-up
    // between two of them changes the mapped coordinates expected below.
    spec.materials.push_back({"stretched", 2.0f, 4.0f, 0.5f, -0.25f});
    art::Mesh a;
    a.name = "first";
    a.material = "plain";
    // The last vertex has three different non-zero coordinates with mixed signs, so a swapped axis
    // or a lost minus shows. The values are exact in binary, which lets the tests compare with
    // EXPECT_EQ.
    a.vertices = {{{0, 0, 0}, 0.0f, 0.0f}, {{1, 0, 0}, 1.0f, 0.0f}, {{0, 1, 0}, 0.0f, 1.0f}, {{1.5f, -2.25f, 3.0f}, 0.75f, 0.125f}};
    a.faces = {{0, 1, 2}, {1, 3, 2}};
    art::Mesh b;
    b.name = "second";
    b.material = "stretched";
    b.vertices = {{{10, 20, 30}, 0.25f, 0.5f}, {{-1, -2, -3}, 1.0f, 0.0f}, {{7, 8, 9}, 0.0f, 0.25f}};
    b.faces = {{2, 1, 0}};
    spec.objects = {a, b};
    return spec;
}

// Parses in the constructor and hands the model to freeModel3ds in the destructor, so it is
// released even when the parse fails or an ASSERT leaves the test early. Check ok before reading
// the model.
struct Parsed {
    Model3ds* model = new Model3ds;
    bool ok = false;
    explicit Parsed(const std::vector<uint8_t>& bytes) { ok = parseModel3ds(bytes.data(), bytes.size(), model); }
    ~Parsed() { freeModel3ds(model); }
};

}  // namespace

// Encodes the fixture, parses the bytes and compares object k with object k of the spec, so a
// changed order fails as well as a changed value. The axis turn only swaps and negates
// coordinates, so nothing is rounded; a zero that comes back as -0 still compares equal.
TEST(Model3dsWriter, PositionsFacesAndOrderSurviveTheReader) {
    art::ModelSpec spec = twoObjects();
    std::vector<uint8_t> bytes;
    std::string reason;
    ASSERT_TRUE(art::encodeModel3ds(spec, bytes, reason)) << reason;
    Parsed parsed(bytes);
    ASSERT_TRUE(parsed.ok);
    ASSERT_EQ(parsed.model->objectCount, 2);
    ASSERT_EQ(parsed.model->materialCount, 2);
    for (int k = 0; k < 2; ++k) {
        const art::Mesh& want = spec.objects[k];
        const Object3ds& got = parsed.model->objects[k];
        SCOPED_TRACE(want.name);
        EXPECT_STREQ(got.materialName, want.material.c_str());
        // The counts are ASSERTs because the loops after them index the parsed arrays by the
        // spec's sizes.
        ASSERT_EQ(got.vertexCount, static_cast<int>(want.vertices.size()));
        for (size_t v = 0; v < want.vertices.size(); ++v) {
            EXPECT_EQ(got.vertices[v].x, want.vertices[v].p.x);
            EXPECT_EQ(got.vertices[v].y, want.vertices[v].p.y);
            EXPECT_EQ(got.vertices[v].z, want.vertices[v].p.z);
        }
        ASSERT_EQ(got.faceCount, static_cast<int>(want.faces.size()));
        for (size_t f = 0; f < want.faces.size(); ++f) {
            EXPECT_EQ(got.faces[f].a, static_cast<int>(want.faces[f][0]));
            EXPECT_EQ(got.faces[f].b, static_cast<int>(want.faces[f][1]));
            EXPECT_EQ(got.faces[f].c, static_cast<int>(want.faces[f][2]));
        }
    }
}

// Texture coordinates come back exactly; the material's map turns them into
// (u + uOffset) * uScale, (v + vOffset) * vScale, worked out here by hand.
TEST(Model3dsWriter, TextureCoordinatesAndMaterialMappingSurvive) {
    std::vector<uint8_t> bytes;
    std::string reason;
    ASSERT_TRUE(art::encodeModel3ds(twoObjects(), bytes, reason));
    Parsed parsed(bytes);
    ASSERT_TRUE(parsed.ok);
    const Object3ds& plain = parsed.model->objects[0];
    ASSERT_EQ(plain.hasTexcoords, 1);
    // The plain material keeps its default map, so these are the fixture's own coordinates,
    // unchanged.
    const float plainUv[4][2] = {{0, 0}, {1, 0}, {0, 1}, {0.75f, 0.125f}};
    for (int k = 0; k < 4; ++k) {
        EXPECT_EQ(plain.texcoords[k].u, plainUv[k][0]);
        EXPECT_EQ(plain.texcoords[k].v, plainUv[k][1]);
    }
    const Object3ds& stretched = parsed.model->objects[1];
    // (0.25 + 0.5) * 2 = 1.5, (0.5 - 0.25) * 4 = 1; (1 + 0.5) * 2 = 3, (0 - 0.25) * 4 = -1;
    // (0 + 0.5) * 2 = 1, (0.25 - 0.25) * 4 = 0.
    const float mapped[3][2] = {{1.5f, 1.0f}, {3.0f, -1.0f}, {1.0f, 0.0f}};
    for (int k = 0; k < 3; ++k) {
        EXPECT_EQ(stretched.texcoords[k].u, mapped[k][0]);
        EXPECT_EQ(stretched.texcoords[k].v, mapped[k][1]);
    }
    EXPECT_STREQ(parsed.model->materials[1].name, "stretched");
    // vScale and uOffset are not read here; the mapped coordinates above already depend on them.
    EXPECT_EQ(parsed.model->materials[1].uScale, 2.0f);
    EXPECT_EQ(parsed.model->materials[1].vOffset, -0.25f);
}

// The file itself holds (X, -Z, Y) for a demo-space (X, Y, Z): read the first
// vertex of the vertex chunk straight from the bytes.
TEST(Model3dsWriter, FileStoresTheInverseOfTheReadersAxisTurn) {
    art::ModelSpec spec;
    art::Mesh m;
    m.name = "one";
    m.vertices = {{{1.0f, 2.0f, 3.0f}, 0, 0}, {{0, 0, 0}, 0, 0}, {{0, 1, 0}, 0, 0}};
    m.faces = {{0, 1, 2}};
    spec.objects = {m};
    std::vector<uint8_t> bytes;
    std::string reason;
    ASSERT_TRUE(art::encodeModel3ds(spec, bytes, reason));
    size_t at = 0;
    // Looks for the chunk id 0x4110, stored low byte first. This is a byte scan, not a walk
    // through the chunks, so it relies on the first such pair being the id; the count of 3 checked
    // below backs that up. The bound adds to at because subtracting from an unsigned size could
    // wrap.
    for (; at + 6 < bytes.size(); ++at) {
        if (bytes[at] == 0x10 && bytes[at + 1] == 0x41) {
            break;
        }
    }
    // Six bytes of chunk header, two of count and twelve for the first vertex. If the scan found
    // nothing, at stops too near the end and this fails before any read.
    ASSERT_LT(at + 6 + 2 + 12, bytes.size());
    EXPECT_EQ(bytes[at + 6] | (bytes[at + 7] << 8), 3);  // 16-bit count
    float xyz[3];
    // Copied because the floats may lie at an unaligned offset; the bytes are taken in the
    // machine's own order, so this expects a little-endian one.
    std::memcpy(xyz, &bytes[at + 8], 12);
    EXPECT_EQ(xyz[0], 1.0f);
    EXPECT_EQ(xyz[1], -3.0f);
    EXPECT_EQ(xyz[2], 2.0f);
}

// A triangle wound counter-clockwise seen from +z in demo space keeps the
// face normal +z through the writer and the reader.
TEST(Model3dsWriter, WindingSurvivesTheAxisTurn) {
    art::ModelSpec spec;
    art::Mesh m;
    m.name = "tri";
    m.vertices = {{{0, 0, 0}, 0, 0}, {{1, 0, 0}, 0, 0}, {{0, 1, 0}, 0, 0}};
    m.faces = {{0, 1, 2}};
    spec.objects = {m};
    std::vector<uint8_t> bytes;
    std::string reason;
    ASSERT_TRUE(art::encodeModel3ds(spec, bytes, reason));
    Parsed parsed(bytes);
    ASSERT_TRUE(parsed.ok);
    // The spec carries no normals, so this one comes from the reader. Edges (1, 0, 0) and (0, 1,
    // 0) have the cross product (0, 0, 1); swapping two corners would give -1 in z.
    const Vec3& n = parsed.model->objects[0].faces[0].normal;
    EXPECT_FLOAT_EQ(n.x, 0.0f);
    EXPECT_FLOAT_EQ(n.y, 0.0f);
    EXPECT_FLOAT_EQ(n.z, 1.0f);
}

// Spoils one thing at a time in a fresh fixture. Each spec must encode before it is spoiled, so
// the refusal can only come from that change, and a refusal must also give a reason.
TEST(Model3dsWriter, RefusesWhatTheFormatCannotHold) {
    const struct {
        const char* what;
        std::function<void(art::ModelSpec&)> spoil;
    } cases[] = {
        {"65536 vertices", [](art::ModelSpec& s) { s.objects[0].vertices.resize(65536); }},
        {"65536 faces", [](art::ModelSpec& s) { s.objects[0].faces.assign(65536, {0, 1, 2}); }},
        {"32-character material", [](art::ModelSpec& s) { s.materials[0].name = std::string(32, 'm'); }},
        {"32-character face material", [](art::ModelSpec& s) { s.objects[0].material = std::string(32, 'm'); }},
        {"index past the vertices", [](art::ModelSpec& s) { s.objects[0].faces[0] = {0, 1, 4}; }},
    };
    for (const auto& c : cases) {
        art::ModelSpec spec = twoObjects();
        std::vector<uint8_t> bytes;
        std::string reason;
        ASSERT_TRUE(art::encodeModel3ds(spec, bytes, reason));
        c.spoil(spec);
        EXPECT_FALSE(art::encodeModel3ds(spec, bytes, reason)) << c.what;
        EXPECT_FALSE(reason.empty()) << c.what;
    }
    // 65535 is still fine, and a 31-character name too.
    art::ModelSpec spec = twoObjects();
    // The added vertices are used by no face, and the existing indices 0 to 3 stay valid.
    spec.objects[0].vertices.resize(65535);
    spec.materials[0].name = std::string(31, 'm');
    // Objects refer to materials by name, so both names change together.
    spec.objects[0].material = spec.materials[0].name;
    std::vector<uint8_t> bytes;
    std::string reason;
    ASSERT_TRUE(art::encodeModel3ds(spec, bytes, reason)) << reason;
    Parsed parsed(bytes);
    ASSERT_TRUE(parsed.ok);
    // A count read as signed 16-bit would come back as -1 here.
    EXPECT_EQ(parsed.model->objects[0].vertexCount, 65535);
}
