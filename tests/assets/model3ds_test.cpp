// The 3DS reader: chunk rules, axis conversion, names, material mapping,
// malformed files, real files from other tools, and face/vertex normals.
#include "assets/model3ds.h"

#include "asset_fixtures.h"
#include "normals_reference.h"
#include "support/vec_expect.h"

#include <gtest/gtest.h>

#include <array>
#include <cctype>
#include <cmath>
#include <cstring>
#include <functional>
#include <memory>
#include <random>
#include <sys/stat.h>

using namespace fixtures;

namespace {

// A model loaded from bytes written to a scratch file; released on scope exit.
struct LoadedModel {
    // This object owns the model. The loader fills it in place, and a failed load may leave it
    // partly filled.
    Model3ds* model = new Model3ds;
    bool loaded = false;
    std::string reason;

    // The write is checked with EXPECT because a fatal ASSERT returns from its function, which
    // does not compile in a constructor. The outcome of the load is only stored here, so the same
    // helper serves tests that want success and tests that want failure.
    explicit LoadedModel(const Bytes& bytes) {
        const std::string path = scratchPath("model.3ds");
        EXPECT_TRUE(writeFile(path, bytes));
        loaded = loadModel3ds(path.c_str(), model, &reason);
    }
    // Runs for failed loads too, so objects read before a fault are released, also when an ASSERT
    // leaves the test early.
    ~LoadedModel() { freeModel3ds(model); }
    // A copy would hold the same raw pointer, and both destructors would free it.
    LoadedModel(const LoadedModel&) = delete;
    LoadedModel& operator=(const LoadedModel&) = delete;
};

// Expects a Vec3 to be within 1e-6 of the given coordinates.
void expectVec(const Vec3& actual, float x, float y, float z, const std::string& what) {
    testvec::expectNear(actual, x, y, z, 1e-6f, what);
}

// Stored (Y-up) (0,0,0), (1,0,0), (0,1,0) as file (Z-up) coordinates: the
// reader stores file (x, y, z) as (x, z, -y).
const std::vector<FileVertex> kTriangle = {{0, 0, 0}, {1, 0, 0}, {0, 0, 1}};

// A one-triangle object with texture coordinates and a face material.
Bytes triangleObject(const std::string& name, const std::string& material, const Bytes& extraMeshChildren = {}) {
    // The material name is a child of the face list, so it reaches the object through the face
    // chunk. Edge flags of 7 set all three edge bits. The extra children follow the face list, and
    // an empty default adds no bytes.
    return objectChunk(name, meshChunk(cat({vertexChunk(kTriangle), texcoordChunk({{0.25f, 0.5f}, {1, 0}, {0, 1}}),
                                            faceChunk({{0, 1, 2, 7}}, faceMaterialChunk(material)),
                                            extraMeshChildren})));
}

// A material with U scale 2, U offset 0.5, V scale 4, V offset -0.25.
Bytes scaledMaterial(const std::string& name, const Bytes& extraMapChildren = {}) {
    // The four values differ, so mixing up two chunk ids shows in the result. With the two scales
    // swapped, u = 0.25 would become (0.25 + 0.5) * 4 = 3 instead of 1.5.
    return materialChunk(name, cat({floatChunk(0xA354, 2.0f), floatChunk(0xA358, 0.5f), floatChunk(0xA356, 4.0f),
                                    floatChunk(0xA35A, -0.25f), extraMapChildren}));
}

// Checks a model made of triangleObject("tri", "Skin") and scaledMaterial("Skin").
void expectMappedTriangle(const Model3ds& model) {
    // Three cases share this check: material before the object, material after it, and unknown
    // chunks around everything. In the last one, more triangle objects sit inside a 0x7777 chunk
    // and a 0xB000 chunk, so a count of 1 shows that neither was entered. These counts are fatal
    // because the lines below index the arrays.
    ASSERT_EQ(model.objectCount, 1);
    ASSERT_EQ(model.materialCount, 1);
    const Object3ds& object = model.objects[0];
    ASSERT_EQ(object.vertexCount, 3);
    ASSERT_EQ(object.faceCount, 1);
    ASSERT_EQ(object.texcoordCount, 3);
    EXPECT_STREQ(object.materialName, "Skin");
    EXPECT_STREQ(model.materials[0].name, "Skin");
    // File vertex (0, 0, 1) is stored as (0, 1, 0), up to the sign of the last zero.
    expectVec(object.vertices[2], 0, 1, 0, "vertex 2");
    // (0.25 + 0.5) * 2 and (0.5 - 0.25) * 4.
    EXPECT_FLOAT_EQ(object.texcoords[0].u, 1.5f);
    EXPECT_FLOAT_EQ(object.texcoords[0].v, 1.0f);
    // (1 + 0.5) * 2 and (0 - 0.25) * 4.
    EXPECT_FLOAT_EQ(object.texcoords[1].u, 3.0f);
    EXPECT_FLOAT_EQ(object.texcoords[1].v, -1.0f);
    // In stored axes (1,0,0) x (0,1,0) = (0,0,1). In file axes the cross product is (0,-1,0),
    // which converts to the same vector, so the axis change keeps the winding of the faces.
    expectVec(object.faces[0].normal, 0, 0, 1, "face normal");
    for (int i = 0; i < 3; ++i) expectVec(object.normals[i], 0, 0, 1, "vertex normal " + std::to_string(i));
}

// One good file and what must hold after loading it. The name becomes part of the test name, so it
// must be unique in the table and use only letters, digits and underscores.
struct ValidCase {
    const char* name;
    Bytes bytes;
    // Called only after the load has succeeded.
    std::function<void(const Model3ds&)> check;
};

class Model3dsValid : public testing::TestWithParam<ValidCase> {};

// Files that follow the chunk rules load, with what the bytes say.
TEST_P(Model3dsValid, LoadsWhatTheFileHolds) {
    const ValidCase& c = GetParam();
    LoadedModel loaded(c.bytes);
    // Fatal, because the check indexes into arrays that a failed load may not have filled. The
    // reader's reason is printed with the failure.
    ASSERT_TRUE(loaded.loaded) << loaded.reason;
    c.check(*loaded.model);
}

// 31 characters is the longest name the reader accepts. k32 is one longer and appears in the
// malformed cases for both materials and face materials.
const std::string k31 = "abcdefghijklmnopqrstuvwxyz01234";   // 31 characters
const std::string k32 = "abcdefghijklmnopqrstuvwxyz012345";  // 32 characters

// Wraps bytes in n levels of an unknown chunk id.
Bytes nestedUnknown(int levels, const Bytes& inner) {
    // Each pass wraps the result of the one before, and zero levels give the bytes back unchanged.
    // With 6 header bytes per level, the 2000-level case adds 12,000 bytes around an empty main
    // chunk, and only the triangle object beside it may be counted.
    Bytes bytes = inner;
    for (int i = 0; i < levels; ++i) bytes = chunk(0x7777, bytes);
    return bytes;
}

// The entries are built during static initialisation and use kTriangle and k31. Objects in one
// source file are initialised in order of definition, so those constants must stay above this
// table.
const ValidCase kValidCases[] = {
    {"main_chunk_only", mainChunk({}),
     [](const Model3ds& m) {
         // A main chunk with no children is a valid, empty model, not an error.
         EXPECT_EQ(m.objectCount, 0);
         EXPECT_EQ(m.materialCount, 0);
     }},
    {"light_gives_empty_object",
     modelFile(objectChunk("Light01", chunk(0x4600, cat({f32(1), f32(2), f32(3)})))),
     [](const Model3ds& m) {
         // An object chunk without a mesh still takes a slot in the object array, with zero counts
         // and an empty material name.
         ASSERT_EQ(m.objectCount, 1);
         const Object3ds& o = m.objects[0];
         EXPECT_EQ(o.vertexCount, 0);
         EXPECT_EQ(o.faceCount, 0);
         EXPECT_EQ(o.texcoordCount, 0);
         EXPECT_EQ(o.hasTexcoords, 0);
         EXPECT_STREQ(o.materialName, "");
     }},
    {"axis_conversion", modelFile(objectChunk("p", meshChunk(vertexChunk({{1, 2, 3}, {-4, 5, -6}})))),
     [](const Model3ds& m) {
         ASSERT_EQ(m.objectCount, 1);
         ASSERT_EQ(m.objects[0].vertexCount, 2);
         // The coordinates differ in size and sign, so a wrong axis order or a missing negation
         // shows. File (-4, 5, -6) keeps x, moves -6 to y and negates 5 into z, giving (-4, -6,
         // -5).
         expectVec(m.objects[0].vertices[0], 1, 3, -2, "(1,2,3)");
         expectVec(m.objects[0].vertices[1], -4, -6, -5, "(-4,5,-6)");
         // A mesh without a texture coordinate chunk, and here without faces too, still loads, and
         // the flag stays 0.
         EXPECT_EQ(m.objects[0].hasTexcoords, 0);
     }},
    {"material_mapping", modelFile(cat({scaledMaterial("Skin"), triangleObject("tri", "Skin")})), expectMappedTriangle},
    {"material_after_object", modelFile(cat({triangleObject("tri", "Skin"), scaledMaterial("Skin")})),
     expectMappedTriangle},
    {"unknown_chunks_at_every_depth",
     mainChunk(cat({chunk(0x0002, u32(3)),
                    editorChunk(cat({chunk(0x0100, f32(1)),
                                     scaledMaterial("Skin", chunk(0xA300, cstr("skin.jpg"))),
                                     objectChunk("tri", cat({chunk(0x4160, Bytes(48, 0)),
                                                             meshChunk(cat({chunk(0x4150, u32(1)),
                                                                            vertexChunk(kTriangle),
                                                                            texcoordChunk({{0.25f, 0.5f}, {1, 0}, {0, 1}}),
                                                                            faceChunk({{0, 1, 2, 7}},
                                                                                      cat({faceMaterialChunk("Skin"),
                                                                                           chunk(0x4150, u32(1))}))}))})),
                                     nestedUnknown(3, triangleObject("hidden", "Skin"))})),
                    chunk(0xB000, triangleObject("keyframer", "Skin"))})),
     expectMappedTriangle},
    {"unmatched_material_keeps_coordinates", modelFile(cat({scaledMaterial("Skin"), triangleObject("tri", "Bark")})),
     [](const Model3ds& m) {
         ASSERT_EQ(m.objectCount, 1);
         // No material is called "Bark", so the scale and offset of "Skin" must not be applied. If
         // they were, u would be 1.5 here.
         EXPECT_FLOAT_EQ(m.objects[0].texcoords[0].u, 0.25f);
         EXPECT_FLOAT_EQ(m.objects[0].texcoords[0].v, 0.5f);
     }},
    {"names_of_31_characters", modelFile(cat({materialChunk(k31), triangleObject("tri", k31)})),
     [](const Model3ds& m) {
         ASSERT_EQ(m.materialCount, 1);
         // Both names are kept whole, so the object and the material can still be matched at the
         // longest length.
         EXPECT_EQ(std::string(m.materials[0].name), k31);
         EXPECT_EQ(std::string(m.objects[0].materialName), k31);
         // Default map: scale 1, offset 0 leaves the coordinates as read.
         EXPECT_FLOAT_EQ(m.objects[0].texcoords[0].u, 0.25f);
     }},
    {"later_list_replaces_earlier",
     modelFile(objectChunk("o", meshChunk(cat({vertexChunk({{9, 9, 9}}), vertexChunk({{1, 0, 0}, {2, 0, 0}}),
                                                texcoordChunk({{5, 5}}), texcoordChunk({{1, 2}, {3, 4}})})))),
     [](const Model3ds& m) {
         const Object3ds& o = m.objects[0];
         // The lists hold one vertex and then two. Appending would give 3, and keeping the first
         // would give 1.
         ASSERT_EQ(o.vertexCount, 2);
         expectVec(o.vertices[1], 2, 0, 0, "second list");
         ASSERT_EQ(o.texcoordCount, 2);
         EXPECT_FLOAT_EQ(o.texcoords[1].u, 3.0f);
     }},
    {"faces_before_vertices",
     modelFile(objectChunk("o", meshChunk(cat({faceChunk({{0, 1, 2, 0}}), vertexChunk(kTriangle)})))),
     [](const Model3ds& m) {
         // The indices arrive before there are any vertices to check them against. The range check
         // and the normals therefore have to wait until the whole mesh has been read.
         ASSERT_EQ(m.objects[0].faceCount, 1);
         expectVec(m.objects[0].faces[0].normal, 0, 0, 1, "face normal");
     }},
    {"edge_flags_masked",
     modelFile(objectChunk("o", meshChunk(cat({vertexChunk(kTriangle),
                                               faceChunk({{0, 1, 2, 7}, {0, 1, 2, 5}, {0, 1, 2, 0xFFF8}})})))),
     [](const Model3ds& m) {
         const Face3ds* f = m.objects[0].faces;
         ASSERT_EQ(m.objects[0].faceCount, 3);
         // Each entry holds the masked bit itself, highest bit first, not 0 or 1. So 7 gives 4, 2,
         // 1 and 5 gives 4, 0, 1, while 0xFFF8 has none of the low three bits and gives zeros.
         EXPECT_EQ(std::vector<int>(f[0].edgeFlags, f[0].edgeFlags + 3), (std::vector<int>{4, 2, 1}));
         EXPECT_EQ(std::vector<int>(f[1].edgeFlags, f[1].edgeFlags + 3), (std::vector<int>{4, 0, 1}));
         EXPECT_EQ(std::vector<int>(f[2].edgeFlags, f[2].edgeFlags + 3), (std::vector<int>{0, 0, 0}));
     }},
    {"objects_and_materials_in_file_order",
     modelFile(cat({materialChunk("m0"), triangleObject("a", "m1"), materialChunk("m1"),
                    objectChunk("cam", chunk(0x4700, Bytes(32, 0))), triangleObject("b", "m0"), materialChunk("m2")})),
     [](const Model3ds& m) {
         // Objects and materials are numbered separately, however they are mixed in the file. The
         // 0x4700 object has no mesh but still takes index 1, which puts "b" at index 2.
         ASSERT_EQ(m.objectCount, 3);
         ASSERT_EQ(m.materialCount, 3);
         EXPECT_STREQ(m.objects[0].materialName, "m1");
         EXPECT_EQ(m.objects[1].vertexCount, 0);
         EXPECT_STREQ(m.objects[2].materialName, "m0");
         EXPECT_STREQ(m.materials[2].name, "m2");
     }},
    {"deep_nesting_of_unknown_chunks", modelFile(cat({nestedUnknown(2000, mainChunk({})), triangleObject("t", "x")})),
     [](const Model3ds& m) { EXPECT_EQ(m.objectCount, 1); }},
};

// The lambda names each test after its table entry, so a failure shows the case name instead of an
// index.
INSTANTIATE_TEST_SUITE_P(Files, Model3dsValid, testing::ValuesIn(kValidCases),
                         [](const testing::TestParamInfo<ValidCase>& testInfo) { return std::string(testInfo.param.name); });

// One broken file and a phrase from the message it must produce.
struct MalformedCase {
    const char* name;
    Bytes bytes;
    const char* reason;  // part of the reason the reader must give
};

class Model3dsMalformed : public testing::TestWithParam<MalformedCase> {};

// Broken files fail the load for the right reason; what was read is released
// by freeModel3ds.
TEST_P(Model3dsMalformed, FailsTheLoad) {
    const MalformedCase& c = GetParam();
    LoadedModel loaded(c.bytes);
    EXPECT_FALSE(loaded.loaded);
    // Checking only for failure would let a file be refused for the wrong fault. The phrase may
    // stand anywhere in the message, but rewording that part of the reader's message means
    // updating the table as well.
    EXPECT_NE(loaded.reason.find(c.reason), std::string::npos) << "reason: " << loaded.reason;
}

// The stated count and the number of vertices written are independent, so the list can claim more
// than it holds. A count of 3 with 1 present claims 36 bytes of coordinates where there are 12.
Bytes verticesWithCount(uint16_t count, int present) {
    Bytes payload = u16(count);
    for (int i = 0; i < present; ++i) payload = cat({payload, f32(1), f32(2), f32(3)});
    return chunk(0x4110, payload);
}

// Everything except the face passed in is valid, so the load can fail only because of its indices.
Bytes oneTriangleWithFace(FileFace face) {
    return modelFile(objectChunk("o", meshChunk(cat({vertexChunk(kTriangle), faceChunk({face})}))));
}

// A chunk's length includes its own 6-byte header, so 0 and 5 are both too small, and a length of
// 0 would never move a reader forward. Lists are checked against their own chunk: 4 texture
// coordinates need 32 bytes and only 8 are present. With three vertices the highest valid index is
// 2, so 3 is the first bad one, and without vertices even index 0 is out of range.
const MalformedCase kMalformedCases[] = {
    {"empty_file", {}, "shorter than"},
    {"short_header", {0x4D, 0x4D, 6, 0}, "shorter than"},
    {"editor_without_main_chunk", editorChunk(triangleObject("t", "m")), "not a 3DS file"},
    {"main_length_below_6", chunkWithLength(0x4D4D, 5, {}), "below 6"},
    {"main_past_end_of_file", chunkWithLength(0x4D4D, 100, editorChunk({})), "past the end of the file"},
    {"child_length_zero", mainChunk(chunkWithLength(0x0002, 0, {})), "below 6"},
    {"nested_length_zero", modelFile(objectChunk("o", meshChunk(chunkWithLength(0x4150, 0, u32(0))))), "below 6"},
    {"nested_length_five", modelFile(chunkWithLength(0x1234, 5, {})), "below 6"},
    {"child_past_parent", modelFile(chunkWithLength(0x4000, 1000, cstr("o"))), "past its parent"},
    {"list_past_mesh", modelFile(objectChunk("o", meshChunk(chunkWithLength(0x4110, 200, verticesWithCount(1, 1))))),
     "past its parent"},
    {"truncated_child_header", mainChunk(cat({chunk(0x0002, u32(3)), Bytes{0x3D, 0x3D, 0x10}})),
     "header runs past its parent"},
    {"object_name_without_zero", modelFile(chunk(0x4000, Bytes{'a', 'b', 'c'})), "zero byte"},
    {"material_name_without_zero", modelFile(chunk(0xAFFF, chunk(0xA000, Bytes{'x', 'y'}))), "zero byte"},
    {"face_material_without_zero",
     modelFile(objectChunk("o", meshChunk(cat({vertexChunk(kTriangle),
                                              faceChunk({{0, 1, 2, 0}}, chunk(0x4130, Bytes{'m'}))})))),
     "zero byte"},
    {"material_name_of_32", modelFile(materialChunk(k32)), "32 or more"},
    {"face_material_name_of_32", modelFile(triangleObject("t", k32)), "32 or more"},
    {"vertex_count_past_chunk", modelFile(objectChunk("o", meshChunk(verticesWithCount(3, 1)))), "past its chunk"},
    {"vertex_count_missing", modelFile(objectChunk("o", meshChunk(chunk(0x4110, Bytes{1})))), "past its chunk"},
    {"face_count_past_chunk",
     modelFile(objectChunk("o", meshChunk(cat({vertexChunk(kTriangle), chunk(0x4120, cat({u16(2), u16(0), u16(1),
                                                                                          u16(2), u16(0)}))})))),
     "past its chunk"},
    {"texcoord_count_past_chunk",
     modelFile(objectChunk("o", meshChunk(chunk(0x4140, cat({u16(4), f32(0), f32(0)}))))), "past its chunk"},
    {"scale_without_its_float", modelFile(materialChunk("m", chunk(0xA354, Bytes{0, 0}))), "past its chunk"},
    {"face_index_equal_to_vertex_count", oneTriangleWithFace({0, 1, 3, 0}), "face index"},
    {"face_index_65535", oneTriangleWithFace({65535, 1, 2, 0}), "face index"},
    {"faces_without_vertices", modelFile(objectChunk("o", meshChunk(faceChunk({{0, 0, 0, 0}})))), "face index"},
};

INSTANTIATE_TEST_SUITE_P(Files, Model3dsMalformed, testing::ValuesIn(kMalformedCases),
                         [](const testing::TestParamInfo<MalformedCase>& testInfo) { return std::string(testInfo.param.name); });

// A failing load keeps what it read before the fault, for freeModel3ds.
TEST(Model3dsFailure, KeepsWhatWasReadBeforeTheFault) {
    // The first object is complete. The second has a name with no closing zero byte, which is
    // where the load stops.
    LoadedModel loaded(modelFile(cat({triangleObject("good", "m"), chunk(0x4000, Bytes{'b', 'a', 'd'})})));
    ASSERT_FALSE(loaded.loaded);
    // The object that failed is not counted, and the earlier one keeps its three vertices.
    ASSERT_EQ(loaded.model->objectCount, 1);
    EXPECT_EQ(loaded.model->objects[0].vertexCount, 3);
}

// A missing file fails; freeModel3ds takes a null model.
TEST(Model3dsFailure, MissingFileAndNullModel) {
    Model3ds* model = new Model3ds;
    // No test may write a scratch file of this name, or the load would find one. The reason
    // argument is left out here, as it is optional.
    EXPECT_FALSE(loadModel3ds(scratchPath("absent.3ds").c_str(), model));
    EXPECT_EQ(model->objectCount, 0);
    freeModel3ds(model);
    freeModel3ds(nullptr);
}

// Real files written by other tools. Counts per object were read from the
// files with an independent scan of their chunk ids (count_3ds_chunks.py).
struct CorpusCase {
    const char* file;
    std::vector<std::pair<int, int>> verticesAndFaces;  // per object
};

// The corpus folder, found from the source tree (see tests/CMakeLists.txt).
const char* const kCorpusDir = VELMORROW_3DS_CORPUS_DIR "/";

class Model3dsCorpus : public testing::TestWithParam<CorpusCase> {};

TEST_P(Model3dsCorpus, LoadsWithTheCountsTheFileHolds) {
    const CorpusCase& c = GetParam();
    const std::string path = std::string(kCorpusDir) + c.file;
    // The struct keyword is needed because stat is also the name of the function called below.
    struct stat info;
    if (stat(path.c_str(), &info) != 0) {
        // Leaves the test before a model is allocated, and reports it as skipped, not failed, when
        // the file is absent.
        GTEST_SKIP() << "corpus not present: " << path << " (shared/corpus/3ds beside the repository)";
    }
    Model3ds* model = new Model3ds;
    std::string reason;
    ASSERT_TRUE(loadModel3ds(path.c_str(), model, &reason)) << reason;
    // Fatal, because the loop below uses the same index for the model's objects and for the
    // expected pairs.
    ASSERT_EQ(model->objectCount, static_cast<int>(c.verticesAndFaces.size()));
    for (int i = 0; i < model->objectCount; ++i) {
        EXPECT_EQ(model->objects[i].vertexCount, c.verticesAndFaces[i].first) << "object " << i;
        EXPECT_EQ(model->objects[i].faceCount, c.verticesAndFaces[i].second) << "object " << i;
        // Every vertex of a face gets a unit normal.
        for (int f = 0; f < model->objects[i].faceCount; ++f) {
            // Looks up the normal of the face's corner a. The other two corners are not checked.
            const Vec3& n = model->objects[i].normals[model->objects[i].faces[f].a];
            // A degenerate face has a zero normal, and a vertex touched only by such faces has a
            // zero normal too, so these faces are passed over.
            if (vecLength(model->objects[i].faces[f].normal) > 0.0f) {
                EXPECT_NEAR(vecLength(n), 1.0f, 1e-4f) << "object " << i << " face " << f;
            }
        }
    }
    freeModel3ds(model);
}

// Twelve faces are two triangles for each of the six sides of a cube. Both vertex counts are above
// the 8 corners of a cube.
const std::pair<int, int> kCube26{26, 12};
const std::pair<int, int> kCube32{32, 12};
// An object without a mesh still counts as an object, so it needs its own entry.
const std::pair<int, int> kNone{0, 0};

INSTANTIATE_TEST_SUITE_P(
    Files, Model3dsCorpus,
    testing::Values(CorpusCase{"CameraRollAnim.3ds", {kCube26, kNone}},
                    CorpusCase{"CameraRollAnimWithChildObject.3ds", {kCube26, kNone, kCube26}},
                    CorpusCase{"RotatingCube.3DS", {kCube26}}, CorpusCase{"TargetCameraAnim.3ds", {kCube26, kNone}},
                    CorpusCase{"cube_with_diffuse_texture.3DS", {kCube32}},
                    CorpusCase{"cube_with_specular_texture.3DS", {kCube32}},
                    CorpusCase{"cubes_with_alpha.3DS", {kCube26, kCube26, kCube26, kCube26, kCube26}},
                    CorpusCase{"fels.3ds", {{386, 768}}},
                    CorpusCase{"test1.3ds",
                               {kCube32, kCube32, kCube32, kCube32, kCube32, kCube32, kCube32, kCube32, kCube32}}),
    [](const testing::TestParamInfo<CorpusCase>& testInfo) {
        std::string name = testInfo.param.file;
        for (char& ch : name) {
            // Test names may hold only letters, digits and underscores, so "fels.3ds" becomes
            // "fels_3ds". The cast matters because isalnum is undefined for negative char values.
            // Two files that differ only in punctuation would end up with the same name.
            if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
        }
        return name;
    });

// --- Normals ----------------------------------------------------------------

struct FaceNormalCase {
    const char* name;
    Vec3 a, b, c;
    Vec3 expected;
};

class FaceNormals : public testing::TestWithParam<FaceNormalCase> {};

// normalize((B - A) x (C - A)), zero for a degenerate triangle.
TEST_P(FaceNormals, AreUnitCrossProducts) {
    const FaceNormalCase& c = GetParam();
    reference::OwnedObject owned;
    owned.vertices = {c.a, c.b, c.c};
    Face3ds face;
    face.a = 0;
    face.b = 1;
    face.c = 2;
    owned.faces = {face};
    // The tests fill the vertices and faces first and bind afterwards, then work only through the
    // bound object.
    Object3ds& object = owned.bind();
    computeFaceNormals(object);
    expectVec(object.faces[0].normal, c.expected.x, c.expected.y, c.expected.z, c.name);
}

// Swapping two corners turns the normal round, as the first two cases show. For "tilted", (1,0,0)
// x (0,1,1) = (0,-1,1), which divided by the square root of 2 gives 0.7071 in size. Triangles
// without a usable direction, including those with NaN or infinite corners, must give zero and not
// NaN, since vertex normals are summed from these values.
INSTANTIATE_TEST_SUITE_P(
    Triangles, FaceNormals,
    testing::Values(FaceNormalCase{"ccw_in_xy", {0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}},
                    FaceNormalCase{"cw_in_xy", {0, 0, 0}, {0, 1, 0}, {1, 0, 0}, {0, 0, -1}},
                    FaceNormalCase{"large_in_xz", {0, 0, 0}, {0, 0, 50}, {50, 0, 0}, {0, 1, 0}},
                    FaceNormalCase{"tilted", {0, 0, 0}, {1, 0, 0}, {0, 1, 1}, {0, -0.70710678f, 0.70710678f}},
                    FaceNormalCase{"degenerate", {1, 1, 1}, {2, 2, 2}, {3, 3, 3}, {0, 0, 0}},
                    // Cross product 1e-40: its square is below float range.
                    FaceNormalCase{"tiny", {0, 0, 0}, {1e-20f, 0, 0}, {0, 1e-20f, 0}, {0, 0, 1}},
                    // Cross product 9e76: above float range.
                    FaceNormalCase{"huge", {0, 0, 0}, {3e38f, 0, 0}, {0, 3e38f, 0}, {0, 0, 1}},
                    // B - A = 6e38 overflows in float; the face has a direction.
                    FaceNormalCase{"corners_far_apart", {-3e38f, 0, 0}, {3e38f, 0, 0}, {0, 1, 0}, {0, 0, 1}},
                    FaceNormalCase{"nan_corner", {0, 0, 0}, {NAN, 0, 0}, {0, 1, 0}, {0, 0, 0}},
                    FaceNormalCase{"infinite_corner", {0, 0, 0}, {INFINITY, 0, 0}, {0, 1, 0}, {0, 0, 0}}),
    [](const testing::TestParamInfo<FaceNormalCase>& testInfo) { return std::string(testInfo.param.name); });

// Builds an object from positions and corner triples, with face normals.
reference::OwnedObject makeObject(const std::vector<Vec3>& positions, const std::vector<std::array<int, 3>>& corners) {
    // Only positions and corner indices are filled in here. The caller binds the object and then
    // computes or sets the face normals before asking for vertex normals.
    reference::OwnedObject owned;
    owned.vertices = positions;
    for (const auto& abc : corners) {
        Face3ds face;
        // The order of the corners decides which way the face normal points.
        face.a = abc[0];
        face.b = abc[1];
        face.c = abc[2];
        owned.faces.push_back(face);
    }
    return owned;
}

// Two faces meeting at positions that the file duplicates (one copy written
// as -0): every copy gets the same averaged normal; a vertex no face touches
// gets zero. Expected values worked out by hand: face 0 has normal (0,0,1),
// face 1 has normal (1,0,0).
TEST(VertexNormals, DuplicatedPositionsShareTheSmoothNormal) {
    // Vertices 0 and 3 share the origin, and 2 and 5 share (0,1,0). Face 1 has edges (0,0,-1) and
    // (0,1,0), whose cross product is (1,0,0). At a shared position the sum is (1,0,1), and its
    // unit vector has 0.7071 in x and z.
    reference::OwnedObject owned = makeObject(
        {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {-0.0f, 0, 0}, {0, 0, -1}, {0, 1, 0}, {5, 5, 5}}, {{0, 1, 2}, {3, 4, 5}});
    Object3ds& object = owned.bind();
    // Must come first, because the vertex normals are summed from the face normals stored here.
    computeFaceNormals(object);
    computeVertexNormals(object);
    const float h = 0.70710678f;
    expectVec(object.normals[0], h, 0, h, "origin");
    // 0 and -0 compare equal but have different bits, so grouping positions by their raw bytes
    // would leave this vertex with (1,0,0).
    expectVec(object.normals[3], h, 0, h, "origin written as -0");
    expectVec(object.normals[2], h, 0, h, "(0,1,0) of face 0");
    expectVec(object.normals[5], h, 0, h, "(0,1,0) of face 1");
    expectVec(object.normals[1], 0, 0, 1, "face 0 only");
    expectVec(object.normals[4], 1, 0, 0, "face 1 only");
    expectVec(object.normals[6], 0, 0, 0, "untouched");
}

// Face normals that cancel: exactly, or down to a few denormals (as two unit
// normals read from a file can), where float squares underflow. Worked out by
// hand: (1e-39, 1, 0) + (0, -1, 1e-39) points along (1, 0, 1).
TEST(VertexNormals, SumsThatCancelAreUnitOrZero) {
    struct Case {
        const char* name;
        Vec3 first, second;  // the two faces' normals, set directly
        Vec3 expected;
    };
    const float h = 0.70710678f;
    const Case cases[] = {
        {"exactly", {0, 1, 0}, {0, -1, 0}, {0, 0, 0}},
        {"to denormals", {1e-39f, 1, 0}, {0, -1, 1e-39f}, {h, 0, h}},
    };
    for (const Case& c : cases) {
        // Both faces use the same three vertices, so each vertex receives both normals and
        // checking one is enough.
        reference::OwnedObject owned = makeObject({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {{0, 1, 2}, {0, 2, 1}});
        Object3ds& object = owned.bind();
        // Replaces the face normals by hand. Calling computeFaceNormals after this would overwrite
        // them.
        object.faces[0].normal = c.first;
        object.faces[1].normal = c.second;
        computeVertexNormals(object);
        expectVec(object.normals[0], c.expected.x, c.expected.y, c.expected.z, c.name);
    }
}

// True when two floats have the same bits, or are both NaN.
bool sameFloat(float p, float q) {
    // Comparing bytes tells -0 from +0, which == does not. Any two NaNs match, whatever their
    // bits.
    return (std::isnan(p) && std::isnan(q)) || std::memcmp(&p, &q, sizeof p) == 0;
}

// Bitwise equality (NaN equal to NaN) between two normal arrays.
void expectSameNormals(const Object3ds& fast, const std::vector<Vec3>& slow, const std::string& what) {
    for (int i = 0; i < fast.vertexCount; ++i) {
        const Vec3& f = fast.normals[i];
        const Vec3& s = slow[i];
        // Float addition depends on its order, so changing the order in which computeVertexNormals
        // adds up faces can break this check even if the result is just as accurate. The first
        // mismatch ends this function, but not the test that called it.
        ASSERT_TRUE(sameFloat(f.x, s.x) && sameFloat(f.y, s.y) && sameFloat(f.z, s.z))
            << what << " vertex " << i << ": (" << f.x << ", " << f.y << ", " << f.z << ") vs (" << s.x << ", " << s.y
            << ", " << s.z << ")";
    }
}

// Runs both computations on an object and compares them.
void compareWithReference(reference::OwnedObject& owned, const std::string& what) {
    Object3ds& object = owned.bind();
    computeFaceNormals(object);
    computeVertexNormals(object);
    std::vector<Vec3> slow(owned.vertices.size());
    Object3ds copy = object;
    // The copy carries the face normals already computed, but its vertex normals go to a separate
    // array. Without this line the reference would write over the result it is compared with.
    copy.normals = slow.data();
    reference::bruteForceVertexNormals(copy);
    expectSameNormals(object, slow, what);
}

// Random meshes on a tiny lattice (many vertices share positions, -0 and +0
// both occur): the grouped computation equals the all-pairs one exactly.
TEST(VertexNormals, MatchTheAllPairsReferenceOnRandomMeshes) {
    // The fixed seed gives the same numbers on every run. The standard does not fix how
    // uniform_int_distribution maps them, so the meshes can differ between standard libraries.
    std::mt19937 generator(12345);
    // -0 and +0 count as one value when compared, which leaves 4 * 4 * 4 = 64 distinct positions.
    // The last trial has 3 + 39 * 5 = 198 vertices, so many of them must coincide.
    const float lattice[] = {-1.0f, -0.0f, 0.0f, 0.5f, 2.0f};
    std::uniform_int_distribution<int> coordinate(0, 4);
    for (int trial = 0; trial < 40; ++trial) {
        const int vertexCount = 3 + trial * 5;
        std::vector<Vec3> positions;
        for (int i = 0; i < vertexCount; ++i) {
            positions.push_back({lattice[coordinate(generator)], lattice[coordinate(generator)],
                                 lattice[coordinate(generator)]});
        }
        std::uniform_int_distribution<int> corner(0, vertexCount - 1);
        std::vector<std::array<int, 3>> faces;
        // Corners are drawn independently, so a face may use one vertex twice or join vertices at
        // the same position. Such degenerate faces are part of the test.
        for (int f = 0; f < vertexCount * 2; ++f) faces.push_back({corner(generator), corner(generator), corner(generator)});
        reference::OwnedObject owned = makeObject(positions, faces);
        compareWithReference(owned, "trial " + std::to_string(trial));
    }
}

// The terrain-sized grid, shared and split at the seams, and a grid with a NaN
// height (a NaN position equals nothing, not even itself).
TEST(VertexNormals, MatchTheAllPairsReferenceOnGrids) {
    auto rolling = [](int x, int z) { return std::sin(x * 0.3f) * 4.0f + std::cos(z * 0.2f) * 3.0f; };
    // 63 cells a side give 64 vertices a side when neighbouring cells share them, hence the label.
    reference::OwnedObject shared = reference::heightGrid(63, 63, false, rolling);
    compareWithReference(shared, "shared 64x64");
    reference::OwnedObject split = reference::heightGrid(20, 20, true, rolling);
    compareWithReference(split, "split 20x20");
    // One grid point has a NaN height. As in the nan_corner case, faces touching such a point
    // should get a zero normal, and the two computations must still agree on every vertex around
    // it.
    reference::OwnedObject holed = reference::heightGrid(6, 6, true, [](int x, int z) {
        return x == 3 && z == 3 ? std::nanf("") : float(x + z);
    });
    compareWithReference(holed, "NaN height");
}

}  // namespace
