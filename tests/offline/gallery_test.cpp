// The contact sheet of one frame per scene: its layout from known frames, and
// the program's sheet against --shot frames of the same times.
#include "offline/gallery.h"
#include "app/timeline.h"
#include "support/test_files.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// A frame whose letterbox rows are white and whose picture rows hold
// x + 10 * k in every channel.
std::vector<uint8_t> markedFrame(int width, int height, int k) {
    std::vector<uint8_t> rgb(static_cast<size_t>(width) * height * 3, 255);
    for (int y = kLetterboxBar; y < height - kLetterboxBar; ++y) {
        for (int x = 0; x < width; ++x) {
            for (int c = 0; c < 3; ++c) {
                rgb[(static_cast<size_t>(y) * width + x) * 3 + c] = static_cast<uint8_t>(x + 10 * k);
            }
        }
    }
    return rgb;
}

TEST(GallerySheet, TilesAreHalfSizeFramesWithoutBarsInRowsOfFour) {
    constexpr int kWidth = 8;
    constexpr int kHeight = 2 * kLetterboxBar + 4;  // 4 picture rows
    std::vector<std::vector<uint8_t>> frames;
    for (int k = 0; k < 6; ++k) {
        frames.push_back(markedFrame(kWidth, kHeight, k));
    }
    const GallerySheet sheet = composeGallery(frames, kWidth, kHeight);
    // Tiles of 4 x 2 with 8-pixel gaps: four columns, two rows.
    ASSERT_EQ(sheet.width, 4 * (4 + 8) + 8);
    ASSERT_EQ(sheet.height, 2 * (2 + 8) + 8);
    auto at = [&](int x, int y) { return sheet.rgb[(static_cast<size_t>(y) * sheet.width + x) * 3]; };
    for (int k = 0; k < 6; ++k) {
        SCOPED_TRACE("frame " + std::to_string(k));
        const int left = 8 + (k % 4) * 12;
        const int top = 8 + (k / 4) * 10;
        for (int y = 0; y < 2; ++y) {
            for (int x = 0; x < 4; ++x) {
                // Columns 2x and 2x + 1 average to 2x + 0.5, rounded up.
                EXPECT_EQ(at(left + x, top + y), 2 * x + 1 + 10 * k) << x << ", " << y;
            }
        }
        // The gap around the tile is the dark background, never a white bar.
        EXPECT_EQ(at(left - 1, top), 40);
        EXPECT_EQ(at(left, top - 1), 40);
        EXPECT_EQ(at(left + 4, top + 1), 40);
        EXPECT_EQ(at(left + 3, top + 2), 40);
    }
    // The two places of the second row with no frame stay background.
    EXPECT_EQ(at(8 + 2 * 12, 8 + 10), 40);
    EXPECT_EQ(at(8 + 3 * 12 + 3, 8 + 10 + 1), 40);
}

// An 8-bit RGB PNG; empty when it cannot be read.
std::vector<uint8_t> readPng(const std::string& path, int& width, int& height) {
    return testfiles::readRgbPng(path, width, height);
}

// Runs the program with the given arguments.
bool runProgram(const std::string& arguments) {
    return std::system((std::string("\"") + VELMORROW_BINARY + "\" " + arguments).c_str()) == 0;
}

TEST(GalleryProgram, EachTileIsTheShotOfItsSceneAtHalfSize) {
    constexpr int kWidth = 160;
    constexpr int kHeight = 120;
    const std::string size = " --size " + std::to_string(kWidth) + "x" + std::to_string(kHeight);
    const std::string sheetFile = testfiles::scratchPath("gallery.png");
    ASSERT_TRUE(runProgram("--gallery " + sheetFile + size)) << "is data/ generated?";
    int sheetWidth = 0, sheetHeight = 0;
    const std::vector<uint8_t> sheet = readPng(sheetFile, sheetWidth, sheetHeight);
    ASSERT_EQ(sheetWidth, 4 * (80 + 8) + 8);
    ASSERT_EQ(sheetHeight, 2 * (20 + 8) + 8);

    // The first and the last scene's tiles against their own --shot.
    for (int k : {0, kGalleryFrames - 1}) {
        const GalleryFrame frame = galleryFrames()[k];
        SCOPED_TRACE("scene " + std::to_string(frame.scene));
        const std::string shotFile = testfiles::scratchPath("gallery_shot.png");
        char time[32];
        std::snprintf(time, sizeof time, "%.4f", frame.time);
        ASSERT_TRUE(runProgram(std::string("--shot ") + time + " " + shotFile + size));
        int w = 0, h = 0;
        const std::vector<uint8_t> shot = readPng(shotFile, w, h);
        ASSERT_EQ(w, kWidth);
        const int left = 8 + (k % 4) * 88;
        const int top = 8 + (k / 4) * 28;
        int worst = 0;
        for (int y = 0; y < 20; ++y) {
            for (int x = 0; x < 80; ++x) {
                for (int c = 0; c < 3; ++c) {
                    int sum = 0;
                    for (int d = 0; d < 4; ++d) {
                        const int sy = kLetterboxBar + 2 * y + d / 2, sx = 2 * x + d % 2;
                        sum += shot[(static_cast<size_t>(sy) * kWidth + sx) * 3 + c];
                    }
                    const int tile = sheet[(static_cast<size_t>(top + y) * sheetWidth + left + x) * 3 + c];
                    worst = std::max(worst, std::abs(tile - sum / 4));
                }
            }
        }
        EXPECT_LE(worst, 1);  // rounding of the 2 x 2 mean
    }
}

}  // namespace
