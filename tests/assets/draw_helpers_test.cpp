// The sprite square and the glow band, checked through read-back pixels.
#include "render/draw_helpers.h"

#include "render/view.h"
#include "support/gl_context.h"

#include <gtest/gtest.h>

#include <GL/gl.h>

#include <cmath>

namespace {

constexpr int kWidth = 640;
constexpr int kHeight = 480;

class DrawHelpersGl : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(testgl::ensureContext());
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_LIGHTING);
        glDisable(GL_CULL_FACE);
        glDisable(GL_BLEND);
        glDisable(GL_TEXTURE_2D);
        glDisable(GL_SCISSOR_TEST);
        glShadeModel(GL_SMOOTH);
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glColor4f(1, 1, 1, 1);
    }
    void TearDown() override {
        glDisable(GL_TEXTURE_2D);
        glDisable(GL_CULL_FACE);
        glDisable(GL_BLEND);
        if (texture_ != 0) glDeleteTextures(1, &texture_);
    }

    // Identity projection and model-view: the band's 2 x 2 square fills the view.
    static void identityView() {
        glViewport(0, 0, kWidth, kHeight);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
    }

    // Number of non-black pixels along a row or a column through the centre.
    static int litAlong(const testgl::Frame& frame, bool vertical) {
        int lit = 0;
        const int n = vertical ? kHeight : kWidth;
        for (int i = 0; i < n; ++i) {
            const testgl::Rgb p = vertical ? frame.at(kWidth / 2, i) : frame.at(i, kHeight / 2);
            if (p.r > 0 || p.g > 0 || p.b > 0) ++lit;
        }
        return lit;
    }

    // Binds a 2x2 nearest texture: row 0 red, green; row 1 blue, white.
    void useQuadrantTexture() {
        const unsigned char texels[2 * 2 * 3] = {255, 0, 0, 0, 255, 0, 0, 0, 255, 255, 255, 255};
        texture_ = testgl::makeNearestTexture2x2(texels);
    }

    GLuint texture_ = 0;
};

// At depth 10 under the 45-degree start-up projection the view spans
// +-10 tan(22.5 deg) = +-4.14 vertically, so a half size of 2 covers 2/4.14 of
// the view's height, and as many pixels across (square pixels).
TEST_F(DrawHelpersGl, QuadCoversItsShareOfTheView) {
    resizeView(kWidth, kHeight);
    glLoadIdentity();
    glTranslatef(0, 0, -10);
    drawQuad(0, 0, 0, 2);
    const testgl::Frame frame(kWidth, kHeight);
    const double expected = kHeight * 2.0 / (10.0 * std::tan(22.5 * M_PI / 180.0));
    EXPECT_NEAR(litAlong(frame, true), expected, 2.0);
    EXPECT_NEAR(litAlong(frame, false), expected, 2.0);
    EXPECT_EQ(frame.at(kWidth / 2, kHeight / 2), (testgl::Rgb{255, 255, 255}));
}

// The quad is centred on (x, y, z): offset by (1, 0.5) in a unit view.
TEST_F(DrawHelpersGl, QuadIsCentredOnItsPoint) {
    identityView();
    drawQuad(0.5f, -0.25f, 0, 0.25f);
    const testgl::Frame frame(kWidth, kHeight);
    // x from 0.25 to 0.75 -> columns 400..560; y from -0.5 to 0 -> rows 240..360 from the top.
    EXPECT_EQ(frame.at(480, 300), (testgl::Rgb{255, 255, 255}));
    EXPECT_EQ(frame.at(390, 300), (testgl::Rgb{0, 0, 0}));
    EXPECT_EQ(frame.at(570, 300), (testgl::Rgb{0, 0, 0}));
    EXPECT_EQ(frame.at(480, 230), (testgl::Rgb{0, 0, 0}));
    EXPECT_EQ(frame.at(480, 370), (testgl::Rgb{0, 0, 0}));
}

// Texture row 0 (the bottom row of a bottom-up picture) shows at the bottom,
// column 0 on the left, seen from +z.
TEST_F(DrawHelpersGl, QuadShowsTheTextureUpright) {
    identityView();
    useQuadrantTexture();
    drawQuad(0, 0, 0, 0.5f);
    const testgl::Frame frame(kWidth, kHeight);
    EXPECT_EQ(frame.at(240, 300), (testgl::Rgb{255, 0, 0}));      // bottom left
    EXPECT_EQ(frame.at(400, 300), (testgl::Rgb{0, 255, 0}));      // bottom right
    EXPECT_EQ(frame.at(240, 180), (testgl::Rgb{0, 0, 255}));      // top left
    EXPECT_EQ(frame.at(400, 180), (testgl::Rgb{255, 255, 255}));  // top right
}

// An inset square covers the middle of the whole square and samples the
// texture there as the whole square does; the border it leaves is not drawn.
TEST_F(DrawHelpersGl, InsetQuadKeepsTheWholeQuadsTexelsInItsMiddle) {
    identityView();
    useQuadrantTexture();
    drawQuad(0, 0, 0, 0.5f);
    const testgl::Frame whole(kWidth, kHeight);
    glClear(GL_COLOR_BUFFER_BIT);
    // A quarter of the side off each border: x and y from -0.25 to 0.25, that
    // is columns 240..400 and rows 180..300 of the whole square's 160..480 and
    // 120..360.
    drawQuad(0, 0, 0, 0.5f, 0.25f);
    const testgl::Frame inset(kWidth, kHeight);
    for (int y = 182; y < 298; y += 5) {
        for (int x = 242; x < 398; x += 5) {
            EXPECT_EQ(inset.at(x, y), whole.at(x, y)) << x << ", " << y;
        }
    }
    EXPECT_EQ(inset.at(250, 290), (testgl::Rgb{255, 0, 0}));
    EXPECT_EQ(inset.at(390, 190), (testgl::Rgb{255, 255, 255}));
    // In the whole square's border, not in the inset one's.
    struct Pixel { int x, y; };
    for (const Pixel p : {Pixel{200, 240}, Pixel{440, 240}, Pixel{320, 150}, Pixel{320, 330}}) {
        EXPECT_FALSE(whole.at(p.x, p.y) == (testgl::Rgb{0, 0, 0})) << p.x << ", " << p.y;
        EXPECT_EQ(inset.at(p.x, p.y), (testgl::Rgb{0, 0, 0})) << p.x << ", " << p.y;
    }
}

// A square turned in a batch lands where glRotatef about z puts drawQuad's,
// with the same texels: the two frames differ at most along a few edge pixels.
TEST_F(DrawHelpersGl, TurnedQuadMatchesTheRotatedQuad) {
    identityView();
    useQuadrantTexture();
    const ZTurn quarter = zTurn(90.0f);
    EXPECT_NEAR(quarter.c, 0.0f, 1e-6f);
    EXPECT_NEAR(quarter.s, 1.0f, 1e-6f);
    for (float degrees : {30.0f, -75.0f, 12345.6f}) {
        glClear(GL_COLOR_BUFFER_BIT);
        glPushMatrix();
        glTranslatef(0.1f, -0.2f, 0.0f);
        glRotatef(degrees, 0.0f, 0.0f, 1.0f);
        drawQuad(0, 0, 0, 0.4f, 0.1f);
        glPopMatrix();
        const testgl::Frame rotated(kWidth, kHeight);
        glClear(GL_COLOR_BUFFER_BIT);
        glBegin(GL_QUADS);
        addTurnedQuadVertices(0.1f, -0.2f, 0.0f, 0.4f, zTurn(degrees), 0.1f);
        glEnd();
        const testgl::Frame turned(kWidth, kHeight);
        int differing = 0, lit = 0;
        for (int y = 0; y < kHeight; ++y) {
            for (int x = 0; x < kWidth; ++x) {
                differing += turned.at(x, y) == rotated.at(x, y) ? 0 : 1;
                lit += rotated.at(x, y) == testgl::Rgb{0, 0, 0} ? 0 : 1;
            }
        }
        EXPECT_GT(lit, 10000) << degrees;
        EXPECT_LE(differing, 8) << degrees;
    }
}

// Both helpers face +z: drawn with back faces culled, gone when turned round.
TEST_F(DrawHelpersGl, BothFacePlusZ) {
    identityView();
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glFrontFace(GL_CCW);
    for (bool band : {false, true}) {
        for (bool turned : {false, true}) {
            glClear(GL_COLOR_BUFFER_BIT);
            glLoadIdentity();
            if (turned) glRotatef(180, 0, 1, 0);
            glColor4f(1, 1, 1, 1);
            if (band) {
                // Quarter height off the centre line: lit from both halves.
                drawGlowBand(1, 1);
            } else {
                drawQuad(0, 0, 0, 0.5f);
            }
            const testgl::Frame frame(kWidth, kHeight);
            const int lit = litAlong(frame, true);
            if (turned) {
                EXPECT_EQ(lit, 0) << (band ? "band" : "quad") << " seen from behind";
            } else {
                EXPECT_GT(lit, kHeight / 3) << (band ? "band" : "quad") << " seen from the front";
            }
        }
    }
}

// The band is the centre colour on y = 0 and fades linearly to the edge
// colour at y = +-1, alike above and below.
TEST_F(DrawHelpersGl, GlowBandFadesFromCentreToEdges) {
    identityView();
    drawGlowBand(0.5f, 0.0f);
    const testgl::Frame frame(kWidth, kHeight);
    const double centre[3] = {0.74 * 255, 0.86 * 255, 0.98 * 255};
    struct Probe {
        int row;
        double weight;  // share of the centre colour at the row's y
    };
    for (const Probe probe : {Probe{240, 1.0}, Probe{239, 1.0}, Probe{120, 0.5}, Probe{360, 0.5}, Probe{60, 0.25},
                              Probe{420, 0.25}, Probe{0, 0.0}, Probe{479, 0.0}}) {
        const testgl::Rgb p = frame.at(kWidth / 2, probe.row);
        EXPECT_NEAR(p.r, centre[0] * probe.weight, 3.0) << "row " << probe.row;
        EXPECT_NEAR(p.g, centre[1] * probe.weight, 3.0) << "row " << probe.row;
        EXPECT_NEAR(p.b, centre[2] * probe.weight, 3.0) << "row " << probe.row;
    }
    // The band spans the whole width.
    EXPECT_EQ(frame.at(1, 240), frame.at(kWidth / 2, 240));
    EXPECT_EQ(frame.at(kWidth - 2, 240), frame.at(kWidth / 2, 240));
}

// The alphas ride with the colours: additive blending over black gives the
// centre colour times centreAlpha; the edge colour stays current afterwards.
TEST_F(DrawHelpersGl, GlowBandAlphasAndFinalColour) {
    identityView();
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE);
    drawGlowBand(0.5f, 0.25f);
    const testgl::Rgb p = testgl::Frame(kWidth, kHeight).at(kWidth / 2, 240);
    EXPECT_NEAR(p.r, 0.74 * 255 * 0.5, 2.0);
    EXPECT_NEAR(p.g, 0.86 * 255 * 0.5, 2.0);
    EXPECT_NEAR(p.b, 0.98 * 255 * 0.5, 2.0);
    GLfloat current[4];
    glGetFloatv(GL_CURRENT_COLOR, current);
    EXPECT_FLOAT_EQ(current[0], 0.0f);
    EXPECT_FLOAT_EQ(current[1], 0.0f);
    EXPECT_FLOAT_EQ(current[2], 0.0f);
    EXPECT_FLOAT_EQ(current[3], 0.25f);
}

}  // namespace
