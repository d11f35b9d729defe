// The JPEG reader: bottom-up rows, component rules, alpha, and recovery from
// files the decoder rejects.
#include "assets/jpeg_reader.h"

#include "asset_fixtures.h"

#include <gtest/gtest.h>

#include <cstdlib>

using fixtures::scratchPath;

namespace {

// Decoded levels of flat areas at quality 100 stay within this of the source.
constexpr int kLevelTolerance = 3;

// Expects a pixel's components to be near the given values.
void expectNear(const unsigned char* pixel, std::initializer_list<int> expected, const std::string& where) {
    int i = 0;
    for (int value : expected) {
        EXPECT_NEAR(pixel[i], value, kLevelTolerance) << where << " component " << i;
        ++i;
    }
}

struct ShapeCase {
    const char* name;
    int width, height, components;
};

class JpegShapes : public testing::TestWithParam<ShapeCase> {};

// Any size and component count: dimensions as written, top band of the file
// in the last rows of the block, bottom band in row 0.
TEST_P(JpegShapes, DimensionsAndBottomUpRows) {
    const ShapeCase c = GetParam();
    const std::string path = scratchPath(std::string(c.name) + ".jpg");
    // Top half light, bottom half dark; bands of at least 8 rows stay flat.
    const int split = c.height / 2;
    ASSERT_TRUE(fixtures::writeJpeg(path, c.width, c.height, c.components, [&](int, int y, unsigned char* p) {
        const bool top = y < split || c.height == 1;
        for (int k = 0; k < c.components; ++k) p[k] = top ? static_cast<unsigned char>(220 - 40 * k) : 30;
    }));
    Image image;
    ASSERT_TRUE(readJpeg(path.c_str(), image));
    EXPECT_EQ(image.width, c.width);
    EXPECT_EQ(image.height, c.height);
    EXPECT_EQ(image.components, c.components);
    ASSERT_NE(image.pixels, nullptr);
    const size_t stride = static_cast<size_t>(c.width) * c.components;
    // The file's first scanline sits at offset (height - 1) * stride.
    const unsigned char* firstScanline = image.pixels + (c.height - 1) * stride;
    const unsigned char* lastScanline = image.pixels;
    for (int x = 0; x < c.width; x += std::max(1, c.width / 4)) {
        const std::string where = std::string(c.name) + " x=" + std::to_string(x);
        if (c.components == 3) {
            expectNear(firstScanline + x * 3, {220, 180, 140}, where + " first scanline");
        } else {
            expectNear(firstScanline + x, {220}, where + " first scanline");
        }
        if (c.height >= 16) expectNear(lastScanline + x * c.components, {30}, where + " last scanline");
    }
    releaseImage(image);
}

INSTANTIATE_TEST_SUITE_P(Pictures, JpegShapes,
                         testing::Values(ShapeCase{"colour_square", 32, 32, 3}, ShapeCase{"grey_square", 32, 32, 1},
                                         ShapeCase{"colour_one_row", 13, 1, 3}, ShapeCase{"grey_one_row", 9, 1, 1},
                                         ShapeCase{"colour_odd", 21, 17, 3}, ShapeCase{"grey_odd", 19, 33, 1},
                                         ShapeCase{"colour_one_column", 1, 24, 3}),
                         [](const testing::TestParamInfo<ShapeCase>& testInfo) { return std::string(testInfo.param.name); });

// readJpegRgb and readJpegRgba accept colour pictures only and free what the
// decoder produced for others.
TEST(JpegComponents, GreyIsRefusedByTheColourReaders) {
    const std::string path = scratchPath("grey.jpg");
    ASSERT_TRUE(fixtures::writeFlatJpeg(path, 16, 16, 1, 90));
    Image image;
    image.pixels = nullptr;
    EXPECT_FALSE(readJpegRgb(path.c_str(), image));
    EXPECT_EQ(image.pixels, nullptr);
    EXPECT_FALSE(readJpegRgba(path.c_str(), image));
    EXPECT_EQ(image.pixels, nullptr);
    ASSERT_TRUE(readJpeg(path.c_str(), image));
    EXPECT_EQ(image.components, 1);
    releaseImage(image);
}

// Alpha is (R + G + B) / 3 with the remainder dropped, for every pixel of a
// picture whose sums cover every remainder; colour and row order unchanged.
TEST(JpegAlpha, AlphaIsTheTruncatedMeanOfTheColour) {
    const std::string path = scratchPath("gradient.jpg");
    ASSERT_TRUE(fixtures::writeJpeg(path, 24, 10, 3, [](int x, int y, unsigned char* p) {
        p[0] = static_cast<unsigned char>(x * 10);
        p[1] = static_cast<unsigned char>(y * 25);
        p[2] = static_cast<unsigned char>((x * 7 + y * 3) % 256);
    }));
    Image rgb, rgba;
    ASSERT_TRUE(readJpegRgb(path.c_str(), rgb));
    ASSERT_TRUE(readJpegRgba(path.c_str(), rgba));
    ASSERT_EQ(rgba.components, 4);
    ASSERT_EQ(rgba.width, rgb.width);
    ASSERT_EQ(rgba.height, rgb.height);
    int remainders[3] = {0, 0, 0};
    for (int i = 0; i < rgb.width * rgb.height; ++i) {
        const unsigned char* c = rgb.pixels + i * 3;
        const unsigned char* a = rgba.pixels + i * 4;
        const int sum = c[0] + c[1] + c[2];
        ++remainders[sum % 3];
        ASSERT_EQ(a[0], c[0]) << "pixel " << i;
        ASSERT_EQ(a[1], c[1]) << "pixel " << i;
        ASSERT_EQ(a[2], c[2]) << "pixel " << i;
        ASSERT_EQ(a[3], sum / 3) << "pixel " << i;
    }
    EXPECT_GT(remainders[1], 0);
    EXPECT_GT(remainders[2], 0);
    releaseImage(rgb);
    releaseImage(rgba);
}

// A missing file prints exactly one "can't open" line and allocates nothing.
TEST(JpegFailures, MissingFilePrintsOneLine) {
    const std::string path = scratchPath("missing.jpg");
    Image image;
    testing::internal::CaptureStderr();
    const bool read = readJpeg(path.c_str(), image);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_FALSE(read);
    EXPECT_EQ(image.pixels, nullptr);
    EXPECT_EQ(err, "can't open " + path + "\n");
}

struct BrokenCase {
    const char* name;
    std::function<fixtures::Bytes(const fixtures::Bytes& valid)> damage;
};

class JpegBroken : public testing::TestWithParam<BrokenCase> {};

// Data the decoder rejects returns false to the caller (the process goes on),
// with the decoder's reason and the file name on stderr, nothing allocated,
// and the reader still works for the next file.
TEST_P(JpegBroken, FailsTheReadAndKeepsRunning) {
    const BrokenCase c = GetParam();
    const std::string good = scratchPath("good.jpg");
    ASSERT_TRUE(fixtures::writeFlatJpeg(good, 16, 16, 3));
    const std::string bad = scratchPath(std::string(c.name) + ".jpg");
    ASSERT_TRUE(fixtures::writeFile(bad, c.damage(fixtures::readFile(good))));

    Image image;
    std::string reason;
    testing::internal::CaptureStderr();
    const bool read = readJpeg(bad.c_str(), image, &reason);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_FALSE(read);
    EXPECT_EQ(image.pixels, nullptr);
    EXPECT_FALSE(reason.empty());
    EXPECT_NE(err.find(bad), std::string::npos) << err;
    EXPECT_NE(err.find(reason), std::string::npos) << err;

    ASSERT_TRUE(readJpeg(good.c_str(), image));
    EXPECT_EQ(image.width, 16);
    releaseImage(image);
}

INSTANTIATE_TEST_SUITE_P(
    Damage, JpegBroken,
    testing::Values(BrokenCase{"empty", [](const fixtures::Bytes&) { return fixtures::Bytes{}; }},
                    BrokenCase{"not_jpeg", [](const fixtures::Bytes&) { return fixtures::cstr("hello, world"); }},
                    BrokenCase{"header_only",
                               [](const fixtures::Bytes& v) { return fixtures::Bytes(v.begin(), v.begin() + 20); }},
                    BrokenCase{"garbled_markers",
                               [](const fixtures::Bytes& v) {
                                   fixtures::Bytes b(v);
                                   for (size_t i = 2; i < 40 && i < b.size(); ++i) b[i] = 0xFF;
                                   return b;
                               }},
                    BrokenCase{"zero_width",
                               [](const fixtures::Bytes& v) {
                                   // Baseline SOF0 marker: FF C0, length, precision, height, width.
                                   fixtures::Bytes b(v);
                                   for (size_t i = 0; i + 8 < b.size(); ++i) {
                                       if (b[i] == 0xFF && b[i + 1] == 0xC0) {
                                           b[i + 7] = 0;
                                           b[i + 8] = 0;
                                           break;
                                       }
                                   }
                                   return b;
                               }}),
    [](const testing::TestParamInfo<BrokenCase>& testInfo) { return std::string(testInfo.param.name); });

// A header asking for a picture past the size limit is refused before any
// pixel memory is taken.
TEST(JpegFailures, OversizedPictureIsRefused) {
    const std::string path = scratchPath("wide.jpg");
    ASSERT_TRUE(fixtures::writeFlatJpeg(path, kMaxJpegSide + 8, 1, 1, 128));
    Image image;
    std::string reason;
    testing::internal::CaptureStderr();
    EXPECT_FALSE(readJpeg(path.c_str(), image, &reason));
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(image.pixels, nullptr);
    EXPECT_NE(reason.find("larger than"), std::string::npos) << reason;

    const std::string atLimit = scratchPath("at_limit.jpg");
    ASSERT_TRUE(fixtures::writeFlatJpeg(atLimit, kMaxJpegSide, 1, 1, 128));
    ASSERT_TRUE(readJpeg(atLimit.c_str(), image));
    EXPECT_EQ(image.width, kMaxJpegSide);
    releaseImage(image);
}

}  // namespace
