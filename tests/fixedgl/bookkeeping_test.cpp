// The layer's bookkeeping without a GPU: matrix stacks and their errors, the
// attribute stack, GLU's matrices and box filter, shader keys and the program
// cache, on a counting stand-in ES context.
#include "fake_es.h"

#include "fixedgl/mipmap.h"
#include "fixedgl/program_cache.h"
#include "fixedgl/shader_key.h"
#include "fixedgl/state.h"

#include <GL/gl.h>
#include <GL/glu.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <string>
#include <vector>

namespace {

class FixedGl : public ::testing::Test {
protected:
    void SetUp() override { fakees::startLayer(); }
};

std::array<float, 16> currentMatrix(GLenum which) {
    std::array<float, 16> m{};
    glGetFloatv(which, m.data());
    return m;
}

void expectMatrixNear(const std::array<float, 16>& got, const std::array<float, 16>& want) {
    for (int i = 0; i < 16; ++i) {
        EXPECT_NEAR(got[static_cast<size_t>(i)], want[static_cast<size_t>(i)], 1e-6f) << "element " << i;
    }
}

// ---------------------------------------------------------------------------
// Matrix stacks
// ---------------------------------------------------------------------------

struct StackCase {
    GLenum mode;
    GLenum depthQuery;
    GLenum matrixQuery;
    int maxDepth;
};

class MatrixStacks : public FixedGl, public ::testing::WithParamInterface<StackCase> {};

// Pushing past the stack's depth gives GL_STACK_OVERFLOW and changes
// nothing; popping the last matrix gives GL_STACK_UNDERFLOW; a pop restores
// the matrix the push saved.
TEST_P(MatrixStacks, OverflowAndUnderflowAreErrorsNotCrashes) {
    const StackCase c = GetParam();
    glMatrixMode(c.mode);
    glTranslatef(1.0f, 2.0f, 3.0f);
    const auto saved = currentMatrix(c.matrixQuery);
    for (int i = 1; i < c.maxDepth; ++i) {
        glPushMatrix();
        glScalef(2.0f, 2.0f, 2.0f);
    }
    EXPECT_EQ(glGetError(), GL_NO_ERROR);
    GLint depth = 0;
    glGetIntegerv(c.depthQuery, &depth);
    EXPECT_EQ(depth, c.maxDepth);
    glPushMatrix();
    EXPECT_EQ(glGetError(), GL_STACK_OVERFLOW);
    glGetIntegerv(c.depthQuery, &depth);
    EXPECT_EQ(depth, c.maxDepth);
    for (int i = 1; i < c.maxDepth; ++i) {
        glPopMatrix();
    }
    EXPECT_EQ(glGetError(), GL_NO_ERROR);
    expectMatrixNear(currentMatrix(c.matrixQuery), saved);
    glPopMatrix();
    EXPECT_EQ(glGetError(), GL_STACK_UNDERFLOW);
    expectMatrixNear(currentMatrix(c.matrixQuery), saved);
}

INSTANTIATE_TEST_SUITE_P(EachMode, MatrixStacks,
                         ::testing::Values(StackCase{GL_MODELVIEW, GL_MODELVIEW_STACK_DEPTH, GL_MODELVIEW_MATRIX, 32},
                                           StackCase{GL_PROJECTION, GL_PROJECTION_STACK_DEPTH, GL_PROJECTION_MATRIX, 32},
                                           StackCase{GL_TEXTURE, GL_TEXTURE_STACK_DEPTH, GL_TEXTURE_MATRIX, 10}),
                         [](const ::testing::TestParamInfo<StackCase>& caseInfo) {
                             return caseInfo.param.mode == GL_MODELVIEW    ? std::string("modelview")
                                    : caseInfo.param.mode == GL_PROJECTION ? std::string("projection")
                                                                       : std::string("texture");
                         });

// Transforms compose on the right: translate then rotate 90 degrees about z
// carries (1, 0, 0) to (tx, ty + 1, tz).
TEST_F(FixedGl, TransformsComposeOnTheRight) {
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glTranslatef(5.0f, 6.0f, 7.0f);
    glRotatef(90.0f, 0.0f, 0.0f, 2.0f);  // the axis is normalised
    glScalef(2.0f, 1.0f, 1.0f);
    const auto m = currentMatrix(GL_MODELVIEW_MATRIX);
    const auto p = fixedgl::transformPoint(m, 1.0f, 0.0f, 0.0f, 1.0f);
    EXPECT_NEAR(p[0], 5.0f, 1e-5f);
    EXPECT_NEAR(p[1], 8.0f, 1e-5f);
    EXPECT_NEAR(p[2], 7.0f, 1e-5f);
    EXPECT_FLOAT_EQ(p[3], 1.0f);
}

// gluPerspective(90, 1, 1, 3) and gluLookAt from (0, 0, 5) at the origin,
// worked out by hand.
TEST_F(FixedGl, GluMatricesMatchTheirDefinitions) {
    glMatrixMode(GL_PROJECTION);
    gluPerspective(90.0, 1.0, 1.0, 3.0);
    expectMatrixNear(currentMatrix(GL_PROJECTION_MATRIX), {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, -2, -1, 0, 0, -3, 0});
    glMatrixMode(GL_MODELVIEW);
    gluLookAt(0.0, 0.0, 5.0, 0.0, 0.0, 0.0, 0.0, 1.0, 0.0);
    expectMatrixNear(currentMatrix(GL_MODELVIEW_MATRIX), {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, -5, 1});
    // Looking down -x from (3, 0, 0): the world's -x is the eye's -z.
    glLoadIdentity();
    gluLookAt(3.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 1.0, 0.0);
    const auto p = fixedgl::transformPoint(currentMatrix(GL_MODELVIEW_MATRIX), -1.0f, 0.0f, 0.0f, 1.0f);
    EXPECT_NEAR(p[0], 0.0f, 1e-6f);
    EXPECT_NEAR(p[2], -4.0f, 1e-6f);
}

// The normal matrix of a non-uniform scale keeps normals perpendicular to
// the scaled surface: the inverse transpose scales by the reciprocals.
TEST(NormalMatrix, IsTheInverseTransposeOfTheUpperThreeByThree) {
    const fixedgl::Matrix4 scaleAndShift = fixedgl::multiply(fixedgl::translationMatrix(9.0f, 9.0f, 9.0f),
                                                             fixedgl::scaleMatrix(2.0f, 4.0f, 0.5f));
    const fixedgl::Matrix3 n = fixedgl::normalMatrix(scaleAndShift);
    const float want[9] = {0.5f, 0, 0, 0, 0.25f, 0, 0, 0, 2.0f};
    for (int i = 0; i < 9; ++i) {
        EXPECT_NEAR(n[static_cast<size_t>(i)], want[i], 1e-6f) << "element " << i;
    }
}

// ---------------------------------------------------------------------------
// The attribute stack
// ---------------------------------------------------------------------------

// Everything a scene changes between push and pop comes back, including the
// state ES keeps (sent to ES again) and the matrix mode.
TEST_F(FixedGl, PopAttribPutsBackEveryPieceOfState) {
    glColor4f(0.1f, 0.2f, 0.3f, 0.4f);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE);
    glViewport(0, 40, 640, 400);
    glPushAttrib(GL_ALL_ATTRIB_BITS);
    const fixedgl::AttribState before = fixedgl::layer.current;

    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    glEnable(GL_LIGHTING);
    glEnable(GL_LIGHT1);
    glEnable(GL_FOG);
    glFogf(GL_FOG_END, 99.0f);
    glEnable(GL_TEXTURE_GEN_S);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    glViewport(1, 2, 3, 4);
    glMatrixMode(GL_TEXTURE);
    const float position[4] = {1, 2, 3, 0};
    glLightfv(GL_LIGHT0, GL_POSITION, position);
    fakees::calls["glBlendFunc"] = 0;

    glPopAttrib();
    const fixedgl::AttribState& after = fixedgl::layer.current;
    EXPECT_EQ(after.color, before.color);
    EXPECT_FALSE(after.lighting);
    EXPECT_FALSE(after.lightEnabled[1]);
    EXPECT_FALSE(after.fog);
    EXPECT_EQ(after.fogParameters->end, before.fogParameters->end);
    EXPECT_FALSE(after.texGenS);
    EXPECT_TRUE(after.depthMask);
    EXPECT_EQ(after.matrixMode, static_cast<GLenum>(GL_MODELVIEW));
    EXPECT_EQ(after.lights->each[0].position, before.lights->each[0].position);
    // ES has its own copy of blending and the viewport: it gets them back.
    EXPECT_EQ(fakees::calls["glBlendFunc"], 1);
    EXPECT_EQ(fakees::lastBlendSource, static_cast<GLenum>(GL_SRC_ALPHA));
    EXPECT_EQ(fakees::lastBlendDestination, static_cast<GLenum>(GL_ONE));
    EXPECT_EQ(fakees::lastViewport[1], 40);
    EXPECT_EQ(glGetError(), GL_NO_ERROR);
}

TEST_F(FixedGl, AttribStackOverflowAndUnderflowAreErrors) {
    for (int i = 0; i < fixedgl::kAttribStackDepth; ++i) {
        glPushAttrib(GL_ALL_ATTRIB_BITS);
    }
    EXPECT_EQ(glGetError(), GL_NO_ERROR);
    glPushAttrib(GL_ALL_ATTRIB_BITS);
    EXPECT_EQ(glGetError(), GL_STACK_OVERFLOW);
    for (int i = 0; i < fixedgl::kAttribStackDepth; ++i) {
        glPopAttrib();
    }
    EXPECT_EQ(glGetError(), GL_NO_ERROR);
    glPopAttrib();
    EXPECT_EQ(glGetError(), GL_STACK_UNDERFLOW);
}

// GL keeps the first error until it is read.
TEST_F(FixedGl, TheFirstErrorIsKeptUntilRead) {
    glMatrixMode(0x1234);
    glPopMatrix();
    EXPECT_EQ(glGetError(), GL_INVALID_ENUM);
    EXPECT_EQ(glGetError(), GL_NO_ERROR);
}

// Colour material: enabling it copies the current colour into the material
// at once, later colours follow while it is on, and the material stays when
// it goes off.
TEST_F(FixedGl, ColorMaterialTracksTheCurrentColourWhileOn) {
    glColor4f(0.5f, 0.25f, 0.125f, 1.0f);
    EXPECT_EQ(fixedgl::layer.current.material->diffuse, (fixedgl::Color{0.8f, 0.8f, 0.8f, 1.0f}));
    glEnable(GL_COLOR_MATERIAL);
    EXPECT_EQ(fixedgl::layer.current.material->diffuse, (fixedgl::Color{0.5f, 0.25f, 0.125f, 1.0f}));
    glColor4f(0.0f, 1.0f, 0.0f, 0.5f);
    glDisable(GL_COLOR_MATERIAL);
    glColor4f(1.0f, 0.0f, 0.0f, 1.0f);
    EXPECT_EQ(fixedgl::layer.current.material->ambient, (fixedgl::Color{0.0f, 1.0f, 0.0f, 0.5f}));
    EXPECT_EQ(fixedgl::layer.current.material->diffuse, (fixedgl::Color{0.0f, 1.0f, 0.0f, 0.5f}));
}

// ---------------------------------------------------------------------------
// Shader keys and the program cache
// ---------------------------------------------------------------------------

// Draws one immediate-mode triangle.
void drawTriangle() {
    glBegin(GL_TRIANGLES);
    glVertex3f(0, 0, 0);
    glVertex3f(1, 0, 0);
    glVertex3f(0, 1, 0);
    glEnd();
}

// One compile per new state key, none for a state drawn before, none for a
// change that cannot show (a light switched on with lighting off).
TEST_F(FixedGl, AProgramIsCompiledOncePerStateKey) {
    drawTriangle();
    EXPECT_EQ(fixedgl::programCache.compileCount(), 1);
    drawTriangle();
    glEnable(GL_LIGHT1);
    glEnable(GL_NORMALIZE);
    drawTriangle();
    EXPECT_EQ(fixedgl::programCache.compileCount(), 1);
    EXPECT_EQ(fakees::calls["glCompileShader"], 2);
    // The three triangles, one state, went to ES as one draw.
    glFinish();
    EXPECT_EQ(fakees::drawArrays, (std::vector<std::pair<int, int>>{{0, 9}}));

    glEnable(GL_LIGHTING);
    drawTriangle();
    EXPECT_EQ(fixedgl::programCache.compileCount(), 2);
    glDisable(GL_LIGHTING);
    drawTriangle();
    glEnable(GL_LIGHTING);
    drawTriangle();
    EXPECT_EQ(fixedgl::programCache.compileCount(), 2);
    EXPECT_EQ(fakees::calls["glCompileShader"], 4);
    // The vertices went through the one reused stream buffer.
    EXPECT_EQ(fakees::calls["glGenBuffers"], 1);
}

// The vertices a glDrawArrays drew: those of the last array buffer upload,
// from its first vertex on.
std::vector<fixedgl::Vertex> drawnVertices() {
    std::vector<fixedgl::Vertex> vertices;
    if (fakees::arrayBufferData.empty() || fakees::drawArrays.empty()) {
        return vertices;
    }
    const std::vector<unsigned char>& bytes = fakees::arrayBufferData.back();
    const auto [first, count] = fakees::drawArrays.back();
    vertices.resize(static_cast<size_t>(count));
    const size_t wanted = static_cast<size_t>(first + count) * sizeof(fixedgl::Vertex);
    if (bytes.size() < wanted) {
        ADD_FAILURE() << "the upload holds " << bytes.size() << " bytes, the draw reads " << wanted;
        return {};
    }
    std::memcpy(vertices.data(), bytes.data() + static_cast<size_t>(first) * sizeof(fixedgl::Vertex),
                static_cast<size_t>(count) * sizeof(fixedgl::Vertex));
    return vertices;
}

// Quads become two triangles each, split along the 0-2 diagonal, each vertex
// with its own colour; a quad left incomplete is dropped; a mode the show
// does not draw is an error.
TEST_F(FixedGl, QuadsAreDrawnAsTrianglePairs) {
    glBegin(GL_QUADS);
    for (int i = 0; i < 9; ++i) {
        glColor4f(static_cast<float>(i) / 10.0f, 0.0f, 0.0f, 1.0f);
        glVertex2f(static_cast<float>(i), static_cast<float>(i * i));
    }
    glEnd();
    glFinish();
    EXPECT_EQ(fixedgl::layer.gathered.size(), 0u);
    EXPECT_EQ(fakees::calls["glDrawArrays"], 1);
    const std::vector<fixedgl::Vertex> drawn = drawnVertices();
    const int corners[] = {0, 1, 2, 0, 2, 3, 4, 5, 6, 4, 6, 7};
    ASSERT_EQ(drawn.size(), std::size(corners));
    for (size_t v = 0; v < drawn.size(); ++v) {
        const float i = static_cast<float>(corners[v]);
        EXPECT_EQ(drawn[v].position[0], i) << "vertex " << v;
        EXPECT_EQ(drawn[v].position[1], i * i) << "vertex " << v;
        EXPECT_EQ(drawn[v].position[2], 0.0f) << "vertex " << v;
        EXPECT_FLOAT_EQ(drawn[v].color[0], i / 10.0f) << "vertex " << v;
    }
    glBegin(0x0005);  // GL_TRIANGLE_STRIP
    EXPECT_EQ(glGetError(), GL_INVALID_ENUM);
}

// ---------------------------------------------------------------------------
// Held and joined immediate-mode draws
// ---------------------------------------------------------------------------

// A triangle at x offset `x`, coloured `red`.
void drawTriangleAt(float x, float red) {
    glColor4f(red, 0.0f, 0.0f, 1.0f);
    glBegin(GL_TRIANGLES);
    glVertex3f(x, 0, 0);
    glVertex3f(x + 1, 0, 0);
    glVertex3f(x, 1, 0);
    glEnd();
}

// The calls named in `names`, in the order ES got them.
std::vector<std::string> callsAmong(const std::vector<std::string>& names) {
    std::vector<std::string> order;
    for (const std::string& call : fakees::callOrder) {
        if (std::find(names.begin(), names.end(), call) != names.end()) {
            order.push_back(call);
        }
    }
    return order;
}

// Draws in one state, whatever the current colour, go to ES as one upload
// and one draw, their triangles in the order drawn; nothing reaches ES
// before a call that needs it.
TEST_F(FixedGl, DrawsInOneStateAreJoined) {
    for (int i = 0; i < 4; ++i) {
        drawTriangleAt(static_cast<float>(i * 10), static_cast<float>(i) / 4.0f);
    }
    EXPECT_EQ(fakees::calls["glDrawArrays"], 0);
    glFlush();
    EXPECT_EQ(fakees::calls["glBufferData"], 1);
    ASSERT_EQ(fakees::drawArrays, (std::vector<std::pair<int, int>>{{0, 12}}));
    const std::vector<fixedgl::Vertex> drawn = drawnVertices();
    for (size_t v = 0; v < drawn.size(); ++v) {
        const size_t triangle = v / 3;
        EXPECT_EQ(drawn[v].position[0], static_cast<float>(triangle * 10 + (v % 3 == 1 ? 1 : 0))) << v;
        EXPECT_EQ(drawn[v].color[0], static_cast<float>(triangle) / 4.0f) << v;
    }
}

struct SplitCase {
    const char* name;
    void (*between)();
    const char* esCall;  // the ES call the change makes, between the two draws
};

// A change between two draws that ES or the uniforms carry sends the first
// draw before it: the second draws in the new state, the first in the old.
TEST_F(FixedGl, AChangeBetweenDrawsSendsTheFirstBeforeIt) {
    const SplitCase cases[] = {
        {"blending on", [] { glEnable(GL_BLEND); }, "glEnable"},
        {"another blend function", [] { glBlendFunc(GL_SRC_ALPHA, GL_ONE); }, "glBlendFunc"},
        {"the depth mask", [] { glDepthMask(GL_FALSE); }, "glDepthMask"},
        {"the depth function", [] { glDepthFunc(GL_ALWAYS); }, "glDepthFunc"},
        {"the scissor box", [] { glScissor(1, 2, 3, 4); }, "glScissor"},
        {"a clear", [] { glClear(GL_COLOR_BUFFER_BIT); }, "glClear"},
        {"another texture bound", [] { glBindTexture(GL_TEXTURE_2D, 9); }, "glBindTexture"},
        {"a read-back",
         [] {
             unsigned char pixel[4];
             glReadPixels(0, 0, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
         },
         "glReadPixels"},
        {"a pop of the attributes", [] { glPopAttrib(); }, "glBlendFunc"},
        {"the modelview matrix", [] { glTranslatef(0, 0, 1); }, "glUniformMatrix3fv"},
        {"lighting on", [] { glEnable(GL_LIGHTING); }, "glUseProgram"},
    };
    for (const SplitCase& c : cases) {
        fakees::startLayer();
        glPushAttrib(GL_ALL_ATTRIB_BITS);
        drawTriangleAt(0, 0.5f);
        fakees::callOrder.clear();
        c.between();
        drawTriangleAt(10, 0.5f);
        glFinish();
        EXPECT_EQ(fakees::drawArrays.size(), 2u) << c.name;
        EXPECT_EQ(callsAmong({"glDrawArrays", c.esCall}),
                  (std::vector<std::string>{"glDrawArrays", c.esCall, "glDrawArrays"}))
            << c.name;
        EXPECT_EQ(glGetError(), GL_NO_ERROR) << c.name;
    }
}

// A glDrawElements between immediate-mode draws keeps its place.
TEST_F(FixedGl, ArrayDrawsKeepTheirPlaceAmongHeldDraws) {
    const float positions[] = {0, 0, 0, 1, 0, 0, 0, 1, 0};
    const uint32_t indices[] = {0, 1, 2};
    drawTriangleAt(0, 0.5f);
    glEnableClientState(GL_VERTEX_ARRAY);
    glVertexPointer(3, GL_FLOAT, 0, positions);
    glDrawElements(GL_TRIANGLES, 3, GL_UNSIGNED_INT, indices);
    glDisableClientState(GL_VERTEX_ARRAY);
    drawTriangleAt(10, 0.5f);
    glFinish();
    EXPECT_EQ(callsAmong({"glDrawArrays", "glDrawElements"}),
              (std::vector<std::string>{"glDrawArrays", "glDrawElements", "glDrawArrays"}));
    // The immediate-mode attributes were set up again after the arrays':
    // the position points into another buffer and back, the other three
    // (fed one value by the array draw) are enabled again, their pointers
    // still in place.
    EXPECT_EQ(fakees::calls["glVertexAttribPointer"], 4 + 1 + 1);
    EXPECT_EQ(fakees::calls["glDisableVertexAttribArray"], 3);
    EXPECT_EQ(fakees::calls["glEnableVertexAttribArray"], 4 + 3);
}

// Client arrays whose bytes a buffer holds already upload nothing: a mesh
// drawn again (after another) reuses its buffers; changed bytes upload.
TEST_F(FixedGl, ArrayDataIsUploadedOncePerContent) {
    float first[] = {0, 0, 0, 1, 0, 0, 0, 1, 0};
    const float second[] = {5, 0, 0, 6, 0, 0, 5, 1, 0};
    const uint32_t indices[] = {0, 1, 2};
    glEnableClientState(GL_VERTEX_ARRAY);
    auto draw = [&indices](const float* positions) {
        glVertexPointer(3, GL_FLOAT, 0, positions);
        glDrawElements(GL_TRIANGLES, 3, GL_UNSIGNED_INT, indices);
    };
    draw(first);
    draw(second);
    draw(first);
    draw(second);
    EXPECT_EQ(fakees::calls["glDrawElements"], 4);
    EXPECT_EQ(fakees::arrayBufferData.size(), 2u);  // each mesh once
    EXPECT_EQ(fakees::calls["glBufferData"], 3);    // and the indices once
    first[0] = 0.5f;
    draw(first);
    ASSERT_EQ(fakees::arrayBufferData.size(), 3u);
    float uploaded = 0;
    std::memcpy(&uploaded, fakees::arrayBufferData.back().data(), sizeof uploaded);
    EXPECT_EQ(uploaded, 0.5f);
}

// What ES holds already is not sent again: the program in use, the
// attributes' setup, the buffer binding, a capability or function as it is.
TEST_F(FixedGl, WhatEsHoldsIsNotSentAgain) {
    drawTriangleAt(0, 0.5f);
    glFlush();
    glEnable(GL_BLEND);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE);
    glBindTexture(GL_TEXTURE_2D, 0);
    drawTriangleAt(10, 0.5f);
    glFlush();
    EXPECT_EQ(fakees::calls["glDrawArrays"], 2);
    EXPECT_EQ(fakees::calls["glUseProgram"], 1);
    EXPECT_EQ(fakees::calls["glBindBuffer"], 1);
    EXPECT_EQ(fakees::calls["glEnableVertexAttribArray"], 4);
    EXPECT_EQ(fakees::calls["glVertexAttribPointer"], 4);
    EXPECT_EQ(fakees::calls["glEnable"], 1);
    EXPECT_EQ(fakees::calls["glBlendFunc"], 2);  // one at start, one change
}

// ---------------------------------------------------------------------------
// Uniforms follow the state
// ---------------------------------------------------------------------------

// Draws a lit, fogged, textured (GL_CLAMP) triangle: every uniform in use.
void drawWithEveryUniform() {
    glEnable(GL_LIGHTING);
    glEnable(GL_LIGHT0);
    glEnable(GL_FOG);
    glFogi(GL_FOG_MODE, GL_LINEAR);
    glEnable(GL_TEXTURE_2D);
    drawTriangle();
    glFinish();
}

// A bound GL_CLAMP texture `name` with a size x size image.
void specifyClampedTexture(GLuint name, int size) {
    glBindTexture(GL_TEXTURE_2D, name);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    const std::vector<uint8_t> pixels(static_cast<size_t>(size * size * 4), 200);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, size, size, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
}

struct TextureChangeCase {
    const char* name;
    void (*change)();  // leaves texture 7 bound with a 16x16 image
};

// The clamp border's share needs the texture's size: a texture given a new
// image at another size, or a deleted name brought back with another, sends
// its new size, though the bound name is the same.
TEST_F(FixedGl, TheTextureSizeFollowsTheTexturesImage) {
    const TextureChangeCase cases[] = {
        {"a new image at another size", [] { specifyClampedTexture(7, 16); }},
        {"the name deleted and used again",
         [] {
             const GLuint name = 7;
             glDeleteTextures(1, &name);
             specifyClampedTexture(7, 16);
         }},
    };
    for (const TextureChangeCase& c : cases) {
        fakees::startLayer();
        specifyClampedTexture(7, 4);
        drawWithEveryUniform();
        EXPECT_EQ(fakees::uniforms["uTextureSize"].last, (std::vector<float>{4, 4})) << c.name;
        c.change();
        drawWithEveryUniform();
        EXPECT_EQ(fakees::uniforms["uTextureSize"].last, (std::vector<float>{16, 16})) << c.name;
        EXPECT_EQ(glGetError(), GL_NO_ERROR) << c.name;
    }
}

struct UniformCase {
    const char* name;
    void (*change)();
    std::vector<std::string> resent;  // of the uniforms below, exactly these
};

// Each change re-sends the uniforms that carry it and no others; nothing is
// re-sent when nothing changed, or when a pop brings back what the program
// holds.
TEST_F(FixedGl, EachChangeResendsItsUniformsOnly) {
    const std::vector<std::string> watched = {"uModelViewProjection", "uModelView",   "uNormalMatrix",
                                              "uTextureMatrix",       "uLightDiffuse0", "uMaterialDiffuse",
                                              "uFogEnd",              "uTextureSize"};
    const UniformCase cases[] = {
        {"nothing", [] {}, {}},
        {"translate the modelview",
         [] { glTranslatef(1, 2, 3); },
         {"uModelViewProjection", "uModelView", "uNormalMatrix"}},
        {"load the projection",
         [] {
             glMatrixMode(GL_PROJECTION);
             glLoadIdentity();
             glMatrixMode(GL_MODELVIEW);
         },
         {"uModelViewProjection"}},
        {"scale the texture matrix",
         [] {
             glMatrixMode(GL_TEXTURE);
             glScalef(2, 2, 2);
             glMatrixMode(GL_MODELVIEW);
         },
         {"uTextureMatrix"}},
        {"push, rotate, pop", [] {
             glPushMatrix();
             glRotatef(30, 0, 0, 1);
             glPopMatrix();
         }, {}},
        {"a light's colour",
         [] {
             const GLfloat green[4] = {0, 1, 0, 1};
             glLightfv(GL_LIGHT0, GL_DIFFUSE, green);
         },
         {"uLightDiffuse0"}},
        {"a material left by colour material",
         [] {
             glEnable(GL_COLOR_MATERIAL);
             glColor4f(0.5f, 0.5f, 0.5f, 1.0f);
             glDisable(GL_COLOR_MATERIAL);
         },
         {"uMaterialDiffuse"}},
        {"the fog's end", [] { glFogf(GL_FOG_END, 40.0f); }, {"uFogEnd"}},
        {"fog changed inside push and pop",
         [] {
             glPushAttrib(GL_ALL_ATTRIB_BITS);
             glFogf(GL_FOG_END, 40.0f);
             glPopAttrib();
         },
         {}},
        {"a new texture image", [] { specifyClampedTexture(7, 8); }, {"uTextureSize"}},
    };
    for (const UniformCase& c : cases) {
        fakees::startLayer();
        specifyClampedTexture(7, 4);
        drawWithEveryUniform();
        for (const std::string& name : watched) {
            EXPECT_EQ(fakees::uniforms[name].count, 1) << c.name << ": " << name << " on the first draw";
        }
        c.change();
        drawWithEveryUniform();
        for (const std::string& name : watched) {
            const bool wanted = std::find(c.resent.begin(), c.resent.end(), name) != c.resent.end();
            EXPECT_EQ(fakees::uniforms[name].count, wanted ? 2 : 1) << c.name << ": " << name;
        }
    }
}

// The uniform values that reach ES are the state's: the fog's end and scale
// after a pop bring back the values from before the push.
TEST_F(FixedGl, APopSendsBackTheValuesItRestores) {
    specifyClampedTexture(7, 4);
    glFogf(GL_FOG_START, 2.0f);
    glFogf(GL_FOG_END, 6.0f);
    drawWithEveryUniform();
    glPushAttrib(GL_ALL_ATTRIB_BITS);
    glFogf(GL_FOG_END, 10.0f);
    drawWithEveryUniform();
    EXPECT_EQ(fakees::uniforms["uFogEnd"].last, (std::vector<float>{10.0f}));
    glPopAttrib();
    drawWithEveryUniform();
    EXPECT_EQ(fakees::uniforms["uFogEnd"].last, (std::vector<float>{6.0f}));
    EXPECT_EQ(fakees::uniforms["uFogScale"].last, (std::vector<float>{0.25f}));
}

// A shader ES refuses ends the program, naming the state it was for.
TEST_F(FixedGl, ARefusedShaderEndsTheProgramNamingItsState) {
    glEnable(GL_LIGHTING);
    glEnable(GL_LIGHT0);
    glEnable(GL_FOG);
    glFogi(GL_FOG_MODE, GL_LINEAR);
    fakees::refuseShaders = true;
    EXPECT_EXIT(
        {
            drawTriangle();
            glFinish();
        },
        ::testing::ExitedWithCode(1), "refused the layer's vertex shader for the state \"lighting, light 0 directional, linear fog\"");
}

struct KeyCase {
    const char* name;
    void (*setUp)(fixedgl::AttribState&, fixedgl::TextureInfo&);
    uint32_t bits;  // the bits it must set beyond a textured, unlit state's
};

// Each piece of emulated state sets its own key bit and nothing else.
TEST(ShaderKey, EachEmulatedStateSetsItsBit) {
    const KeyCase cases[] = {
        {"lighting", [](fixedgl::AttribState& s, fixedgl::TextureInfo&) { s.lighting = true; },
         fixedgl::kKeyLighting},
        {"light1 at a point",
         [](fixedgl::AttribState& s, fixedgl::TextureInfo&) {
             s.lighting = true;
             s.lightEnabled[1] = true;
             s.lights.edit().each[1].position = {0, 0, 0, 1};
         },
         fixedgl::kKeyLighting | 1u << (fixedgl::kKeyLightEnabledShift + 1) |
             1u << (fixedgl::kKeyLightPositionalShift + 1)},
        {"colour material",
         [](fixedgl::AttribState& s, fixedgl::TextureInfo&) {
             s.lighting = true;
             s.colorMaterial = true;
         },
         fixedgl::kKeyLighting | fixedgl::kKeyColorMaterial},
        {"normalize with lighting",
         [](fixedgl::AttribState& s, fixedgl::TextureInfo&) {
             s.lighting = true;
             s.normalize = true;
         },
         fixedgl::kKeyLighting | fixedgl::kKeyNormalize},
        {"normalize alone", [](fixedgl::AttribState& s, fixedgl::TextureInfo&) { s.normalize = true; }, 0},
        {"sphere map s",
         [](fixedgl::AttribState& s, fixedgl::TextureInfo&) {
             s.texGenS = true;
             s.texGenModeS = GL_SPHERE_MAP;
         },
         fixedgl::kKeySphereMapS},
        {"clamp t", [](fixedgl::AttribState&, fixedgl::TextureInfo& t) { t.clampT = true; },
         fixedgl::kKeyClampBorderT},
        {"clamp with nearest magnification",
         [](fixedgl::AttribState&, fixedgl::TextureInfo& t) {
             t.clampS = true;
             t.linearMagnify = false;
         },
         0},
        {"linear fog",
         [](fixedgl::AttribState& s, fixedgl::TextureInfo&) {
             s.fog = true;
             s.fogMode = GL_LINEAR;
         },
         fixedgl::kKeyFogLinear},
    };
    for (const KeyCase& c : cases) {
        fixedgl::AttribState state;
        state.texture2D = true;
        fixedgl::TextureInfo texture;
        texture.hasImage = true;
        c.setUp(state, texture);
        bool unsupported = true;
        EXPECT_EQ(fixedgl::shaderKeyFor(state, &texture, unsupported), fixedgl::kKeyTexture | c.bits) << c.name;
        EXPECT_FALSE(unsupported) << c.name;
    }
}

// A texture without an image does not texture (GL 1.1 treats the unit as
// off); fog in a mode the layer lacks is refused, not drawn wrongly.
TEST(ShaderKey, IncompleteTexturesAndUnsupportedModes) {
    fixedgl::AttribState state;
    state.texture2D = true;
    fixedgl::TextureInfo empty;
    bool unsupported = false;
    EXPECT_EQ(fixedgl::shaderKeyFor(state, &empty, unsupported), 0u);
    state.fog = true;  // GL 1.1 starts with GL_EXP
    fixedgl::shaderKeyFor(state, &empty, unsupported);
    EXPECT_TRUE(unsupported);
}

// The eye-space position and normal are made where a part of the shader
// first needs them, and only then. (What the shaders compute is held by the
// pixel fixtures, which draw each feature against the system's OpenGL.)
TEST(ShaderKey, EyeAndNormalAreMadeWhereFirstNeeded) {
    struct Case {
        const char* name;
        uint32_t key;
        bool eye;
        bool normal;
    };
    const uint32_t light0 = 1u << fixedgl::kKeyLightEnabledShift;
    const uint32_t point0 = 1u << fixedgl::kKeyLightPositionalShift;
    const Case cases[] = {
        {"unlit", 0, false, false},
        {"lighting with no light on", fixedgl::kKeyLighting, false, false},
        {"a directional light", fixedgl::kKeyLighting | light0, false, true},
        {"a light at a point", fixedgl::kKeyLighting | light0 | point0, true, true},
        {"fog", fixedgl::kKeyFogLinear, true, false},
        {"a sphere map", fixedgl::kKeyTexture | fixedgl::kKeySphereMapS, true, true},
        {"a texture", fixedgl::kKeyTexture, false, false},
    };
    for (const Case& c : cases) {
        const std::string source = fixedgl::vertexShaderSource(c.key);
        const size_t eyeMade = source.find("vec4 eye =");
        const size_t normalMade = source.find("vec3 normal =");
        EXPECT_EQ(eyeMade != std::string::npos, c.eye) << c.name;
        EXPECT_EQ(normalMade != std::string::npos, c.normal) << c.name;
        // Made before any use.
        if (c.eye) {
            EXPECT_LT(eyeMade, source.find("eye.")) << c.name;
        }
        if (c.normal) {
            EXPECT_LT(normalMade, source.find("normal,")) << c.name;
        }
    }
}

// ---------------------------------------------------------------------------
// The mipmap box filter
// ---------------------------------------------------------------------------

// Each byte of a level is its 2x2 block's mean rounded to nearest
// ((sum + 2) / 4), worked out by hand for a 4x2 RGB picture.
TEST(Mipmaps, HalvingAveragesTwoByTwoBlocksRoundedToNearest) {
    fixedgl::MipLevel level;
    level.width = 4;
    level.height = 2;
    level.pixels = {
        0, 10, 255, 1, 20, 255, 100, 0, 0, 200, 0, 0,  // row 0
        1, 30, 255, 0, 41, 254, 50, 0, 0, 51, 0, 0,     // row 1
    };
    const fixedgl::MipLevel half = fixedgl::halveLevel(level, 3);
    EXPECT_EQ(half.width, 2);
    EXPECT_EQ(half.height, 1);
    // (0+1+1+0+2)/4 = 1, (10+20+30+41+2)/4 = 25, (255+255+255+254+2)/4 = 255;
    // (100+200+50+51+2)/4 = 100, 0, 0.
    EXPECT_EQ(half.pixels, (std::vector<uint8_t>{1, 25, 255, 100, 0, 0}));
    const fixedgl::MipLevel quarter = fixedgl::halveLevel(half, 3);
    EXPECT_EQ(quarter.width, 1);
    EXPECT_EQ(quarter.pixels, (std::vector<uint8_t>{51, 13, 128}));
}

// gluBuild2DMipmaps uploads every level down to 1x1 and refuses pictures
// that are not a power of two.
TEST_F(FixedGl, Build2DMipmapsUploadsTheWholeChain) {
    GLuint name = 0;
    glGenTextures(1, &name);
    glBindTexture(GL_TEXTURE_2D, name);
    std::vector<uint8_t> picture(8 * 8 * 4, 128);
    EXPECT_EQ(gluBuild2DMipmaps(GL_TEXTURE_2D, 4, 8, 8, GL_RGBA, GL_UNSIGNED_BYTE, picture.data()), 0);
    EXPECT_EQ(fakees::calls["glTexImage2D"], 4);
    EXPECT_NE(gluBuild2DMipmaps(GL_TEXTURE_2D, 4, 6, 8, GL_RGBA, GL_UNSIGNED_BYTE, picture.data()), 0);
    EXPECT_EQ(fakees::calls["glTexImage2D"], 4);
    GLint alignment = 0;
    glGetIntegerv(GL_UNPACK_ALIGNMENT, &alignment);
    EXPECT_EQ(alignment, 4);
}

}  // namespace
