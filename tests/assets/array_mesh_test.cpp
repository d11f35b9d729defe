// Array meshes: counts, copied values and index order, padding of missing
// texture coordinates, sets in model order, and drawing through GL.
#include "assets/array_mesh.h"

#include "normals_reference.h"
#include "support/gl_context.h"

#include <gtest/gtest.h>

#include <GL/gl.h>

#include <vector>

namespace {

// An object with n vertices (x = i), t texture coordinates (u = 10 + i) and
// f faces (i, i+1, i+2 modulo n), arrays owned by vectors.
struct TestObject {
    reference::OwnedObject owned;
    std::vector<Texcoord3ds> texcoords;
    Object3ds object;

    TestObject(int n, int t, int f) {
        for (int i = 0; i < n; ++i) owned.vertices.push_back({float(i), float(i) + 0.5f, -float(i)});
        for (int i = 0; i < f; ++i) {
            Face3ds face;
            face.a = i % n;
            face.b = (i + 1) % n;
            face.c = (i + 2) % n;
            owned.faces.push_back(face);
        }
        for (int i = 0; i < t; ++i) texcoords.push_back({10.0f + i, 20.0f + i});
        object = owned.bind();
        for (int i = 0; i < n; ++i) owned.normals[i] = {0.0f, 1.0f, float(i)};
        object.texcoords = texcoords.empty() ? nullptr : texcoords.data();
        object.texcoordCount = t;
        object.hasTexcoords = t > 0;
    }
};

struct CountCase {
    const char* name;
    int vertices, texcoords, faces;
    int vertexFloats, normalFloats, texcoordFloats, indices;
};

class ArrayMeshCounts : public testing::TestWithParam<CountCase> {};

// Float and index counts; texture coordinates padded to one pair per vertex.
TEST_P(ArrayMeshCounts, FollowTheObject) {
    const CountCase c = GetParam();
    TestObject source(c.vertices, c.texcoords, c.faces);
    const ArrayMesh mesh(source.object);
    EXPECT_EQ(mesh.vertexFloatCount, c.vertexFloats);
    EXPECT_EQ(mesh.normalFloatCount, c.normalFloats);
    EXPECT_EQ(mesh.texcoordFloatCount, c.texcoordFloats);
    EXPECT_EQ(mesh.indexCount, c.indices);
}

INSTANTIATE_TEST_SUITE_P(Objects, ArrayMeshCounts,
                         testing::Values(CountCase{"quad", 4, 4, 2, 12, 12, 8, 6},
                                         CountCase{"light", 0, 0, 0, 0, 0, 0, 0},
                                         CountCase{"no_mapping", 3, 0, 1, 9, 9, 6, 3},
                                         CountCase{"short_mapping", 5, 2, 3, 15, 15, 10, 9},
                                         CountCase{"more_mapping_than_vertices", 2, 5, 0, 6, 6, 10, 0}),
                         [](const testing::TestParamInfo<CountCase>& testInfo) { return std::string(testInfo.param.name); });

// Positions, normals and coordinates are copied in order; each triangle keeps
// the file's a, b, c order; missing coordinates are zeros.
TEST(ArrayMeshValues, CopiedInOrder) {
    TestObject source(5, 2, 3);
    const ArrayMesh mesh(source.object);
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(mesh.vertices[3 * i], float(i));
        EXPECT_EQ(mesh.vertices[3 * i + 1], float(i) + 0.5f);
        EXPECT_EQ(mesh.vertices[3 * i + 2], -float(i));
        EXPECT_EQ(mesh.normals[3 * i + 1], 1.0f);
        EXPECT_EQ(mesh.normals[3 * i + 2], float(i));
    }
    EXPECT_EQ(std::vector<float>(mesh.texcoords, mesh.texcoords + 10),
              (std::vector<float>{10, 20, 11, 21, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(std::vector<uint32_t>(mesh.indices, mesh.indices + 9), (std::vector<uint32_t>{0, 1, 2, 1, 2, 3, 2, 3, 4}));
}

// An object without computed normals gives zero normals, not a crash.
TEST(ArrayMeshValues, MissingNormalsAreZero) {
    TestObject source(3, 3, 1);
    source.object.normals = nullptr;
    const ArrayMesh mesh(source.object);
    EXPECT_EQ(std::vector<float>(mesh.normals, mesh.normals + 9), std::vector<float>(9, 0.0f));
}

// A set has one mesh per object, in the model's order.
TEST(ArrayMeshSetBuild, OneMeshPerObjectInOrder) {
    TestObject first(3, 3, 1), light(0, 0, 0), third(6, 0, 4);
    Object3ds objects[3] = {first.object, light.object, third.object};
    Model3ds model;
    model.objectCount = 3;
    model.objects = objects;
    const ArrayMeshSet set(model);
    ASSERT_EQ(set.count, 3);
    EXPECT_EQ(set.meshes[0].indexCount, 3);
    EXPECT_EQ(set.meshes[1].indexCount, 0);
    EXPECT_EQ(set.meshes[1].vertices, nullptr);
    EXPECT_EQ(set.meshes[1].indices, nullptr);
    EXPECT_EQ(set.meshes[2].indexCount, 12);
    EXPECT_EQ(set.meshes[2].vertexFloatCount, 18);
    model.objects = nullptr;
}

class ArrayMeshGl : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(testgl::ensureContext());
        glViewport(0, 0, 640, 480);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_LIGHTING);
        glDisable(GL_CULL_FACE);
        glDisable(GL_BLEND);
        glDisable(GL_SCISSOR_TEST);
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        // A 2x2 texture: left column red, right column green.
        const unsigned char texels[2 * 2 * 3] = {255, 0, 0, 0, 255, 0, 255, 0, 0, 0, 255, 0};
        texture_ = testgl::makeNearestTexture2x2(texels);
    }
    void TearDown() override {
        disableMeshArrays();
        glDisable(GL_TEXTURE_2D);
        glDeleteTextures(1, &texture_);
    }

    // A square over the middle of the view, every corner mapped to (u, 0.25).
    static TestObject square(float u, bool mapped = true) {
        TestObject object(4, mapped ? 4 : 0, 2);
        object.owned.vertices = {{-0.5f, -0.5f, 0}, {0.5f, -0.5f, 0}, {0.5f, 0.5f, 0}, {-0.5f, 0.5f, 0}};
        object.owned.faces[0].a = 0, object.owned.faces[0].b = 1, object.owned.faces[0].c = 2;
        object.owned.faces[1].a = 0, object.owned.faces[1].b = 2, object.owned.faces[1].c = 3;
        for (Texcoord3ds& t : object.texcoords) t = {u, 0.25f};
        object.object.vertices = object.owned.vertices.data();
        return object;
    }

    GLuint texture_ = 0;
};

// The set draws object 0 first: where both cover the view, the last object
// drawn (object 1) shows.
TEST_F(ArrayMeshGl, SetDrawsObjectsInModelOrder) {
    TestObject red = square(0.25f), green = square(0.75f);
    for (bool greenLast : {true, false}) {
        Object3ds objects[2] = {greenLast ? red.object : green.object, greenLast ? green.object : red.object};
        Model3ds model;
        model.objectCount = 2;
        model.objects = objects;
        const ArrayMeshSet set(model);
        glClear(GL_COLOR_BUFFER_BIT);
        enableMeshArrays();
        drawArrayMeshSet(set);
        const testgl::Rgb centre = testgl::Frame(640, 480).at(320, 240);
        EXPECT_EQ(centre, (greenLast ? testgl::Rgb{0, 255, 0} : testgl::Rgb{255, 0, 0})) << "green last " << greenLast;
        const testgl::Rgb corner = testgl::Frame(640, 480).at(10, 10);
        EXPECT_EQ(corner, (testgl::Rgb{0, 0, 0}));
        model.objects = nullptr;
    }
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

// A mesh saved without mapping draws with its zero coordinates (texel 0, red)
// while the coordinate array stays enabled; an empty mesh draws nothing.
TEST_F(ArrayMeshGl, UnmappedAndEmptyMeshesDraw) {
    TestObject unmapped = square(0.0f, false);
    const ArrayMesh mesh(unmapped.object);
    const ArrayMesh empty;
    enableMeshArrays();
    drawArrayMesh(empty);
    EXPECT_EQ(testgl::Frame(640, 480).at(320, 240), (testgl::Rgb{0, 0, 0}));
    drawArrayMesh(mesh);
    EXPECT_EQ(testgl::Frame(640, 480).at(320, 240), (testgl::Rgb{255, 0, 0}));
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

// enableMeshArrays and disableMeshArrays switch exactly the three arrays.
TEST_F(ArrayMeshGl, EnableAndDisableTheThreeArrays) {
    const GLenum arrays[] = {GL_VERTEX_ARRAY, GL_NORMAL_ARRAY, GL_TEXTURE_COORD_ARRAY};
    enableMeshArrays();
    for (GLenum a : arrays) EXPECT_TRUE(glIsEnabled(a)) << a;
    EXPECT_FALSE(glIsEnabled(GL_COLOR_ARRAY));
    disableMeshArrays();
    for (GLenum a : arrays) EXPECT_FALSE(glIsEnabled(a)) << a;
}

}  // namespace
