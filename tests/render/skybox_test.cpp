// The skybox drawn around the eye: each face on the side its name says, seen
// through read-back pixels.
#include "render/skybox.h"

#include "support/gl_context.h"

#include <GL/gl.h>
#include <GL/glu.h>
#include <gtest/gtest.h>

namespace {

constexpr int kWidth = 640;
constexpr int kHeight = 480;

// A 2 x 2 texture of one colour, nearest filtering, no mipmaps.
GLuint solidTexture(testgl::Rgb colour) {
    GLuint name = 0;
    glGenTextures(1, &name);
    glBindTexture(GL_TEXTURE_2D, name);
    const unsigned char texels[12] = {colour.r, colour.g, colour.b, colour.r, colour.g, colour.b,
                                      colour.r, colour.g, colour.b, colour.r, colour.g, colour.b};
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, 2, 2, 0, GL_RGB, GL_UNSIGNED_BYTE, texels);
    return name;
}

class SkyboxView : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(testgl::ensureContext());
        for (int i = 0; i < 6; ++i) {
            textures[i] = solidTexture(colours[i]);
        }
    }
    void TearDown() override { glDeleteTextures(6, textures); }

    // Clears to grey, looks from the origin along direction with the given up
    // vector, draws the box and reads the centre pixel.
    testgl::Rgb centreSeen(const Skybox& box, float dx, float dy, float dz, float ux, float uy, float uz,
                           float farPlane = 100.0f) {
        glViewport(0, 0, kWidth, kHeight);
        glDisable(GL_SCISSOR_TEST);
        glClearColor(0.5f, 0.5f, 0.5f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        gluPerspective(60.0, static_cast<double>(kWidth) / kHeight, 1.0, farPlane);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        gluLookAt(0, 0, 0, dx, dy, dz, ux, uy, uz);
        glDisable(GL_LIGHTING);
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_CULL_FACE);
        glDisable(GL_BLEND);
        glDisable(GL_FOG);
        glEnable(GL_TEXTURE_2D);
        glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
        box.drawSkybox();
        glDisable(GL_TEXTURE_2D);
        glFinish();
        return testgl::Frame(kWidth, kHeight).at(kWidth / 2, kHeight / 2);
    }

    // Face colours in constructor order: back, down, front, left, right, up.
    const testgl::Rgb colours[6] = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {255, 255, 0}, {0, 255, 255}, {255, 0, 255}};
    GLuint textures[6] = {};
    Skybox box() const {
        return Skybox(10.0f, textures[0], textures[1], textures[2], textures[3], textures[4], textures[5]);
    }
};

TEST_F(SkyboxView, EachSideShowsTheFaceNamedForIt) {
    struct Case {
        const char* side;
        float dx, dy, dz, ux, uy, uz;
        int face;  // index into colours
    };
    const Case cases[] = {
        {"+z is back", 0, 0, 1, 0, 1, 0, 0},   {"-y is down", 0, -1, 0, 0, 0, 1, 1},
        {"-z is front", 0, 0, -1, 0, 1, 0, 2}, {"-x is left", -1, 0, 0, 0, 1, 0, 3},
        {"+x is right", 1, 0, 0, 0, 1, 0, 4},  {"+y is up", 0, 1, 0, 0, 0, 1, 5},
    };
    const Skybox sky = box();
    for (const Case& c : cases) {
        EXPECT_EQ(centreSeen(sky, c.dx, c.dy, c.dz, c.ux, c.uy, c.uz), colours[c.face]) << c.side;
    }
}

TEST_F(SkyboxView, SameTextureOnEveryFace) {
    const Skybox sky(10.0f, textures[2], textures[2], textures[2], textures[2], textures[2], textures[2]);
    const float directions[6][3] = {{1, 0, 0}, {-1, 0, 0}, {0, 0, 1}, {0, 0, -1}, {0, 1, 0.01f}, {0, -1, 0.01f}};
    for (const auto& d : directions) {
        EXPECT_EQ(centreSeen(sky, d[0], d[1], d[2], 0, 1, 0), colours[2]);
    }
}

// The faces lie at the half size: beyond the far plane they are clipped away
// and the clear colour shows; a smaller box comes back into view.
TEST_F(SkyboxView, HalfSizeMovesTheFaces) {
    Skybox sky = box();
    const testgl::Rgb clearGrey{128, 128, 128};
    struct Case {
        float halfSize, farPlane;
        bool visible;
    };
    const Case cases[] = {{10.0f, 100.0f, true}, {10.0f, 9.0f, false}, {500.0f, 100.0f, false}, {50.0f, 100.0f, true}};
    for (const Case& c : cases) {
        sky.setHalfSize(c.halfSize);
        const testgl::Rgb seen = centreSeen(sky, 0, 0, -1, 0, 1, 0, c.farPlane);
        if (c.visible) {
            EXPECT_EQ(seen, colours[2]) << c.halfSize << " / " << c.farPlane;
        } else {
            EXPECT_FALSE(seen == colours[2]) << c.halfSize << " / " << c.farPlane;
            EXPECT_NEAR(seen.r, clearGrey.r, 1) << c.halfSize << " / " << c.farPlane;
        }
    }
    EXPECT_EQ(sky.front, static_cast<TextureId>(textures[2]));
}

// Texture orientation on every face, with a 2 x 2 texture whose texels are
// red (s low, t low), green (s high, t low), blue (s low, t high) and white
// (s high, t high). Worked by hand from the face table and the 180-degree turn
// about x: on the four sides and the down face (looked at with +z up) s grows
// to the left and t upwards; on the up face (looked at with +z up) s grows to
// the right and t downwards.
TEST_F(SkyboxView, FaceTexturesAreOrientedAsLaidOut) {
    GLuint quadrants = 0;
    glGenTextures(1, &quadrants);
    glBindTexture(GL_TEXTURE_2D, quadrants);
    const unsigned char texels[12] = {255, 0, 0, 0, 255, 0, 0, 0, 255, 255, 255, 255};
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, 2, 2, 0, GL_RGB, GL_UNSIGNED_BYTE, texels);
    const TextureId q = static_cast<TextureId>(quadrants);
    const Skybox sky(10.0f, q, q, q, q, q, q);

    const testgl::Rgb red{255, 0, 0}, green{0, 255, 0}, blue{0, 0, 255}, white{255, 255, 255};
    struct Case {
        const char* view;
        float dx, dy, dz, ux, uy, uz;
        testgl::Rgb topLeft, topRight, bottomLeft, bottomRight;
    };
    const Case cases[] = {
        {"front (-z)", 0, 0, -1, 0, 1, 0, white, blue, green, red},
        {"back (+z)", 0, 0, 1, 0, 1, 0, white, blue, green, red},
        {"right (+x)", 1, 0, 0, 0, 1, 0, white, blue, green, red},
        {"left (-x)", -1, 0, 0, 0, 1, 0, white, blue, green, red},
        {"down (-y)", 0, -1, 0, 0, 0, 1, white, blue, green, red},
        {"up (+y)", 0, 1, 0, 0, 0, 1, red, green, blue, white},
    };
    for (const Case& c : cases) {
        centreSeen(sky, c.dx, c.dy, c.dz, c.ux, c.uy, c.uz);
        const testgl::Frame frame(kWidth, kHeight);
        const int cx = kWidth / 2, cy = kHeight / 2;
        EXPECT_EQ(frame.at(cx - 60, cy - 60), c.topLeft) << c.view << " top left";
        EXPECT_EQ(frame.at(cx + 60, cy - 60), c.topRight) << c.view << " top right";
        EXPECT_EQ(frame.at(cx - 60, cy + 60), c.bottomLeft) << c.view << " bottom left";
        EXPECT_EQ(frame.at(cx + 60, cy + 60), c.bottomRight) << c.view << " bottom right";
    }
    glDeleteTextures(1, &quadrants);
}

// Leaves the down face's texture bound, sets no colour and restores the matrix.
TEST_F(SkyboxView, LeavesDownTextureBoundColourAndMatrixUntouched) {
    glColor4f(0.25f, 0.5f, 0.75f, 1.0f);
    const Skybox sky = box();
    centreSeen(sky, 0, 0, -1, 0, 1, 0);
    GLint bound = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    EXPECT_EQ(static_cast<GLuint>(bound), textures[1]);
    GLfloat colour[4];
    glGetFloatv(GL_CURRENT_COLOR, colour);
    EXPECT_FLOAT_EQ(colour[0], 0.25f);
    EXPECT_FLOAT_EQ(colour[1], 0.5f);
    EXPECT_FLOAT_EQ(colour[2], 0.75f);
    GLfloat matrix[16];
    glGetFloatv(GL_MODELVIEW_MATRIX, matrix);
    // gluLookAt along -z with y up is the identity.
    for (int i = 0; i < 16; ++i) {
        EXPECT_FLOAT_EQ(matrix[i], (i % 5 == 0) ? 1.0f : 0.0f) << i;
    }
}

}  // namespace
