// Texture creation: accepted sizes, parameters in the caller's order, mipmap
// chains, pixel upload and the failures that leave GL untouched.
#include "assets/texture.h"

#include "asset_fixtures.h"
#include "support/gl_context.h"

#include <gtest/gtest.h>

#include <GL/gl.h>

#include <string>
#include <vector>

using fixtures::scratchPath;

namespace {

struct SizeCase {
    int width, height;
    bool valid;
};

// "256x128_refused", "minus2x_minus2_refused": the size and the verdict.
std::string sizeCaseName(const SizeCase& c) {
    auto side = [](int value) { return value < 0 ? "minus" + std::to_string(-value) : std::to_string(value); };
    return side(c.width) + "x" + (c.height < 0 ? "_" : "") + side(c.height) + (c.valid ? "_accepted" : "_refused");
}

class TextureSizes : public testing::TestWithParam<SizeCase> {};

// Square powers of two from 2 to 1024 only.
TEST_P(TextureSizes, AcceptsSquarePowersOfTwoFrom2To1024) {
    const SizeCase c = GetParam();
    EXPECT_EQ(isValidTextureSize(c.width, c.height), c.valid) << c.width << "x" << c.height;
}

INSTANTIATE_TEST_SUITE_P(
    Table, TextureSizes,
    testing::Values(SizeCase{2, 2, true}, SizeCase{4, 4, true}, SizeCase{8, 8, true}, SizeCase{16, 16, true},
                    SizeCase{32, 32, true}, SizeCase{64, 64, true}, SizeCase{128, 128, true},
                    SizeCase{256, 256, true}, SizeCase{512, 512, true}, SizeCase{1024, 1024, true},
                    SizeCase{0, 0, false}, SizeCase{1, 1, false}, SizeCase{3, 3, false}, SizeCase{300, 300, false},
                    SizeCase{2048, 2048, false}, SizeCase{256, 128, false}, SizeCase{128, 256, false},
                    SizeCase{-2, -2, false}, SizeCase{1023, 1023, false}, SizeCase{1025, 1025, false}),
    [](const testing::TestParamInfo<SizeCase>& testInfo) { return sizeCaseName(testInfo.param); });

class TextureGl : public testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(testgl::ensureContext()); }

    static GLint boundTexture() {
        GLint name = 0;
        glGetIntegerv(GL_TEXTURE_BINDING_2D, &name);
        return name;
    }
    static GLint parameter(GLenum which) {
        GLint value = 0;
        glGetTexParameteriv(GL_TEXTURE_2D, which, &value);
        return value;
    }
    static GLint levelWidth(GLint level) {
        GLint width = 0;
        glGetTexLevelParameteriv(GL_TEXTURE_2D, level, GL_TEXTURE_WIDTH, &width);
        return width;
    }
};

struct LoadCase {
    const char* name;
    int width, height, components;
    bool loads;
};

class TextureLoads : public TextureGl, public testing::WithParamInterface<LoadCase> {};

// Both loaders give a texture for valid colour pictures and -1 otherwise,
// leaving the binding as it was on failure.
TEST_P(TextureLoads, BothLoadersAgreeOnWhatLoads) {
    const LoadCase c = GetParam();
    const std::string path = scratchPath(std::string(c.name) + ".jpg");
    ASSERT_TRUE(fixtures::writeFlatJpeg(path, c.width, c.height, c.components));
    glBindTexture(GL_TEXTURE_2D, 0);
    const TextureId rgb = loadTexture(GL_REPEAT, GL_REPEAT, GL_LINEAR, GL_LINEAR, 0, path.c_str());
    const GLint boundAfterRgb = boundTexture();
    glBindTexture(GL_TEXTURE_2D, 0);
    const TextureId rgba = loadTextureAlpha(GL_CLAMP, GL_CLAMP, GL_LINEAR, GL_LINEAR, 0, path.c_str());
    const GLint boundAfterRgba = boundTexture();
    if (c.loads) {
        EXPECT_GT(rgb, 0);
        EXPECT_GT(rgba, 0);
        EXPECT_NE(rgb, rgba);
        EXPECT_EQ(boundAfterRgb, rgb);
        EXPECT_EQ(boundAfterRgba, rgba);
    } else {
        EXPECT_EQ(rgb, -1);
        EXPECT_EQ(rgba, -1);
        EXPECT_EQ(boundAfterRgb, 0);
        EXPECT_EQ(boundAfterRgba, 0);
    }
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

INSTANTIATE_TEST_SUITE_P(Pictures, TextureLoads,
                         testing::Values(LoadCase{"s256", 256, 256, 3, true}, LoadCase{"s2", 2, 2, 3, true},
                                         LoadCase{"s64", 64, 64, 3, true}, LoadCase{"w256h128", 256, 128, 3, false},
                                         LoadCase{"s1", 1, 1, 3, false}, LoadCase{"s2048", 2048, 2048, 3, false},
                                         LoadCase{"s300", 300, 300, 3, false},
                                         LoadCase{"grey64", 64, 64, 1, false}),
                         [](const testing::TestParamInfo<LoadCase>& testInfo) { return std::string(testInfo.param.name); });

// A missing file gives -1 from both loaders.
TEST_F(TextureGl, MissingFileGivesMinusOne) {
    const std::string path = scratchPath("nothing.jpg");
    testing::internal::CaptureStderr();
    EXPECT_EQ(loadTexture(GL_REPEAT, GL_REPEAT, GL_LINEAR, GL_LINEAR, 0, path.c_str()), -1);
    EXPECT_EQ(loadTextureAlpha(GL_REPEAT, GL_REPEAT, GL_LINEAR, GL_LINEAR, 0, path.c_str()), -1);
    testing::internal::GetCapturedStderr();
}

// Wrap S, wrap T, magnification and minification each land in their own
// parameter (distinct values per slot so a swap shows).
TEST_F(TextureGl, ParametersGoWhereTheCallerSays) {
    const std::string path = scratchPath("params.jpg");
    ASSERT_TRUE(fixtures::writeFlatJpeg(path, 16, 16, 3));
    const TextureId name =
        loadTexture(GL_REPEAT, GL_CLAMP, GL_NEAREST, GL_LINEAR_MIPMAP_LINEAR, 1, path.c_str());
    ASSERT_GT(name, 0);
    EXPECT_EQ(parameter(GL_TEXTURE_WRAP_S), GL_REPEAT);
    EXPECT_EQ(parameter(GL_TEXTURE_WRAP_T), GL_CLAMP);
    EXPECT_EQ(parameter(GL_TEXTURE_MAG_FILTER), GL_NEAREST);
    EXPECT_EQ(parameter(GL_TEXTURE_MIN_FILTER), GL_LINEAR_MIPMAP_LINEAR);
}

// With the flag the whole chain down to 1x1 exists; without it only level 0.
TEST_F(TextureGl, MipmapFlagBuildsTheChain) {
    const std::string path = scratchPath("mip.jpg");
    ASSERT_TRUE(fixtures::writeFlatJpeg(path, 32, 32, 3));
    ASSERT_GT(loadTextureAlpha(GL_REPEAT, GL_REPEAT, GL_LINEAR, GL_LINEAR_MIPMAP_LINEAR, 1, path.c_str()), 0);
    EXPECT_EQ(levelWidth(0), 32);
    EXPECT_EQ(levelWidth(1), 16);
    EXPECT_EQ(levelWidth(5), 1);
    ASSERT_GT(loadTexture(GL_REPEAT, GL_REPEAT, GL_LINEAR, GL_LINEAR, 0, path.c_str()), 0);
    EXPECT_EQ(levelWidth(0), 32);
    EXPECT_EQ(levelWidth(1), 0);
}

// Tightly packed rows upload exactly, even 2-pixel RGB rows (6 bytes, not a
// multiple of the default 4-byte alignment), and the caller's unpack alignment
// is left as it was.
TEST_F(TextureGl, TightRowsUploadExactly) {
    const unsigned char pixels[2 * 2 * 3] = {10, 20, 30, 40, 50, 60, 70, 80, 90, 100, 110, 120};
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    const TextureId name = createTexture(GL_REPEAT, GL_REPEAT, GL_NEAREST, GL_NEAREST, 0, GL_RGB, GL_UNSIGNED_BYTE,
                                         pixels, 3, 2, 2);
    ASSERT_GT(name, 0);
    GLint alignment = 0;
    glGetIntegerv(GL_UNPACK_ALIGNMENT, &alignment);
    EXPECT_EQ(alignment, 4);
    std::vector<unsigned char> back(sizeof pixels, 0);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGB, GL_UNSIGNED_BYTE, back.data());
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    EXPECT_EQ(back, std::vector<unsigned char>(pixels, pixels + sizeof pixels));
}

// createTexture refuses a bad size before generating a name.
TEST_F(TextureGl, BadSizeGeneratesNoTexture) {
    const unsigned char pixels[3 * 3 * 3] = {};
    glBindTexture(GL_TEXTURE_2D, 0);
    EXPECT_EQ(createTexture(GL_REPEAT, GL_REPEAT, GL_LINEAR, GL_LINEAR, 0, GL_RGB, GL_UNSIGNED_BYTE, pixels, 3, 3, 3),
              -1);
    EXPECT_EQ(boundTexture(), 0);
}

// releaseTexture deletes the texture object once and marks the id unloaded.
TEST_F(TextureGl, ReleaseDeletesTheTextureAndMarksItUnloaded) {
    const unsigned char pixels[2 * 2 * 3] = {};
    TextureId texture =
        createTexture(GL_REPEAT, GL_REPEAT, GL_NEAREST, GL_NEAREST, 0, GL_RGB, GL_UNSIGNED_BYTE, pixels, 3, 2, 2);
    ASSERT_GT(texture, 0);
    const GLuint name = static_cast<GLuint>(texture);
    ASSERT_TRUE(glIsTexture(name));
    releaseTexture(texture);
    EXPECT_EQ(texture, -1);
    EXPECT_FALSE(glIsTexture(name));
    releaseTexture(texture);  // an unloaded id is left alone
    EXPECT_EQ(texture, -1);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

}  // namespace
