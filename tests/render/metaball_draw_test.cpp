// The metaball field's draw call, captured with GL feedback: one triangle per
// stored triangle, vertices in stored order.
#include "render/metaball_field.h"

#include "support/gl_context.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <vector>

namespace {

constexpr int kWidth = 640;
constexpr int kHeight = 480;

TEST(MetaballDraw, FeedsEveryStoredTriangleInOrder) {
    ASSERT_TRUE(testgl::ensureContext());
    MetaballField field(2, 28, 28, 28, 200, 200, 200, 0.0025f);
    field.setBall(0, -12.1f, 0.4f, 1.3f);
    field.setBall(1, 13.3f, -0.7f, 0.2f);
    field.update(0.0025f);
    const int count = field.storedTriangleCount();
    ASSERT_GT(count, 0);

    // World x, y in [-100, 100] map onto the whole viewport; nothing is clipped
    // or culled.
    glViewport(0, 0, kWidth, kHeight);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(-100, 100, -100, 100, -100, 100);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glDisable(GL_CULL_FACE);
    glDisable(GL_LIGHTING);

    std::vector<GLfloat> buffer(static_cast<size_t>(count) * 11 + 16);
    glFeedbackBuffer(static_cast<GLsizei>(buffer.size()), GL_3D, buffer.data());
    glRenderMode(GL_FEEDBACK);
    field.draw();
    const GLint used = glRenderMode(GL_RENDER);
    ASSERT_EQ(used, count * 11);

    auto windowX = [](float x) { return (x + 100.0f) / 200.0f * kWidth; };
    auto windowY = [](float y) { return (y + 100.0f) / 200.0f * kHeight; };
    for (int t = 0; t < count; ++t) {
        const GLfloat* entry = &buffer[static_cast<size_t>(t) * 11];
        ASSERT_EQ(entry[0], static_cast<GLfloat>(GL_POLYGON_TOKEN)) << t;
        ASSERT_EQ(entry[1], 3.0f) << t;
        const MetaTriangle& stored = field.storedTriangles()[t];
        for (int v = 0; v < 3; ++v) {
            EXPECT_NEAR(entry[2 + v * 3], windowX(stored.positions[v].x), 0.01f) << t << "/" << v;
            EXPECT_NEAR(entry[3 + v * 3], windowY(stored.positions[v].y), 0.01f) << t << "/" << v;
        }
    }
    // The normal of the last vertex is left current.
    GLfloat normal[3];
    glGetFloatv(GL_CURRENT_NORMAL, normal);
    const Vec3& last = field.storedTriangles()[count - 1].normals[2];
    EXPECT_FLOAT_EQ(normal[0], last.x);
    EXPECT_FLOAT_EQ(normal[1], last.y);
    EXPECT_FLOAT_EQ(normal[2], last.z);
}

}  // namespace
