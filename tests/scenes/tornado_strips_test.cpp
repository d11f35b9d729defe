// The tornado's strips drawn with only the triangles the row test keeps must
// give the same pixels as strips drawn with the whole sphere, on the real
// renderer: the test must never drop a triangle that reaches a strip's rows.
#include "assets/array_mesh.h"
#include "assets/model3ds.h"
#include "render/view.h"
#include "scenes/tornado_math.h"
#include "support/gl_context.h"

#include <GL/gl.h>
#include <GL/glu.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kWidth = 640;
constexpr int kHeight = 480;

// The sphere the show stretches into the column, with a light so that every
// triangle's shading differs.
class TornadoStripPixels : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(testgl::ensureContext());
        Model3ds* model = new Model3ds;
        ASSERT_TRUE(loadModel3ds("data/sphere.3ds", model)) << "is data/ generated?";
        ASSERT_GE(model->objectCount, 1);
        mesh = std::make_unique<ArrayMesh>(model->objects[0]);
        freeModel3ds(model);
        // Prepared once and picked from strip after strip, as the scene does.
        pick = prepareRowPick(mesh->vertices, mesh->vertexFloatCount / 3, mesh->indices, mesh->indexCount);

        glPushAttrib(GL_ALL_ATTRIB_BITS);
        glPushClientAttrib(GL_CLIENT_ALL_ATTRIB_BITS);
        glMatrixMode(GL_PROJECTION);
        glPushMatrix();
        glMatrixMode(GL_MODELVIEW);
        glPushMatrix();
        glViewport(0, 0, kWidth, kHeight);
        setPerspective(45.0f, 5.0f, 1000.0f);
        glDisable(GL_TEXTURE_2D);
        glDisable(GL_BLEND);
        glDisable(GL_FOG);
        glEnable(GL_LIGHTING);
        glEnable(GL_LIGHT0);
        glEnable(GL_COLOR_MATERIAL);
        glEnable(GL_NORMALIZE);
        glEnable(GL_CULL_FACE);
        glEnable(GL_DEPTH_TEST);
        glEnable(GL_SCISSOR_TEST);
        enableMeshArrays();
    }

    void TearDown() override {
        glMatrixMode(GL_PROJECTION);
        glPopMatrix();
        glMatrixMode(GL_MODELVIEW);
        glPopMatrix();
        glPopClientAttrib();
        glPopAttrib();
    }

    // Every strip of the frame at scene time s, each with the whole mesh or
    // with the triangles the row test keeps (told, or not, that back faces
    // are culled); the picture read back.
    std::vector<uint8_t> drawStrips(float s, bool selected, bool cullsBackFaces = false) {
        glDisable(GL_SCISSOR_TEST);
        glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glEnable(GL_SCISSOR_TEST);
        glLoadIdentity();
        const GLfloat light[4] = {0.3f, 0.5f, 1.0f, 0.0f};
        glLightfv(GL_LIGHT0, GL_POSITION, light);
        const TornadoView view = tornadoViewAt(s);
        gluLookAt(view.eye.x, view.eye.y, view.eye.z, view.centre.x, view.centre.y, view.centre.z, 0.0, 1.0, 0.0);
        float projection[16];
        glGetFloatv(GL_PROJECTION_MATRIX, projection);
        glColor4f(0.8f, 0.7f, 1.0f, 1.0f);
        std::vector<uint32_t> kept;
        for (int k = 0; k < tornadoStripCount(kHeight); ++k) {
            const StripPose pose = tornadoStripPose(tornadoStripQ(k, kHeight), s);
            const int row = tornadoStripRow(k);
            glPushMatrix();
            glScissor(0, row, kWidth, 2);
            glRotatef(pose.turn, 0.0f, 1.0f, 0.0f);
            glScalef(pose.scaleX, 5.0f, pose.scaleZ);
            if (!selected) {
                drawArrayMesh(*mesh);
            } else {
                RowWindow window;
                float modelView[16];
                glGetFloatv(GL_MODELVIEW_MATRIX, modelView);
                multiplyMatrices(projection, modelView, window.matrix);
                window.viewportY = 0;
                window.viewportWidth = kWidth;
                window.viewportHeight = kHeight;
                window.cullsBackFaces = cullsBackFaces;
                window.rowLow = row;
                window.rowHigh = row + 2;
                kept.clear();
                selectTrianglesInRows(pick, window, kept);
                keptTriangles += kept.size() / 3;
                allTriangles += mesh->indexCount / 3;
                glVertexPointer(3, GL_FLOAT, 0, mesh->vertices);
                glNormalPointer(GL_FLOAT, 0, mesh->normals);
                glTexCoordPointer(2, GL_FLOAT, 0, mesh->texcoords);
                if (!kept.empty()) {
                    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(kept.size()), GL_UNSIGNED_INT, kept.data());
                }
            }
            glPopMatrix();
        }
        std::vector<uint8_t> pixels(static_cast<size_t>(kWidth) * kHeight * 3);
        glFinish();
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, kWidth, kHeight, GL_RGB, GL_UNSIGNED_BYTE, pixels.data());
        return pixels;
    }

    std::unique_ptr<ArrayMesh> mesh;
    RowPickMesh pick;
    size_t keptTriangles = 0;
    size_t allTriangles = 0;
};

TEST_F(TornadoStripPixels, SelectedTrianglesDrawTheSamePixelsAsTheWholeSphere) {
    struct Case { const char* name; float s; };
    const Case cases[] = {
        {"scene start, level camera", 0.0f},
        {"camera high, behind", 1.7f},
        {"camera furthest back", 3.14159f},
        {"camera low", 4.9f},
        {"late, fast twist", 27.3f},
    };
    size_t keptByRows = 0;
    for (bool cullsBackFaces : {false, true}) {
        keptTriangles = 0;
        allTriangles = 0;
        for (const Case& c : cases) {
            const std::string where = std::string(c.name) + (cullsBackFaces ? ", back faces left out" : "");
            const std::vector<uint8_t> whole = drawStrips(c.s, false);
            const std::vector<uint8_t> selected = drawStrips(c.s, true, cullsBackFaces);
            size_t differing = 0, lit = 0;
            for (size_t i = 0; i < whole.size(); ++i) {
                differing += whole[i] != selected[i] ? 1 : 0;
                lit += whole[i] != 0 ? 1 : 0;
            }
            EXPECT_EQ(differing, 0u) << where;
            EXPECT_GT(lit, whole.size() / 20) << where << ": the column should fill part of the picture";
        }
        // The test is only worth its cost if it drops most of the sphere, and
        // the facing test only if it drops a good share of what is left.
        EXPECT_LT(keptTriangles * 5, allTriangles);
        if (!cullsBackFaces) {
            keptByRows = keptTriangles;
        } else {
            EXPECT_LT(keptTriangles * 10, keptByRows * 7);
        }
    }
}

}  // namespace
