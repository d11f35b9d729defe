// Files for tests: scratch paths and JPEG pictures written with libjpeg.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace testfiles {

// A fresh path under GoogleTest's temporary directory, unique per process.
std::string scratchPath(const std::string& name);

// Fills the `components` bytes of the pixel at column x, row y from the top.
using PixelFunction = std::function<void(int x, int y, unsigned char* pixel)>;

// Writes a baseline JPEG at quality 100 with no chroma subsampling, so flat
// 8x8 blocks come back within a level or two. components is 1 (grey), 3 (RGB)
// or 4 (CMYK).
bool writeJpeg(const std::string& path, int width, int height, int components, const PixelFunction& pixel);

// Reads an 8-bit PNG as RGB rows from the top; empty when the file cannot be
// read or, with an expected size given (both > 0), when it has another size.
std::vector<uint8_t> readRgbPng(const std::string& path, int& width, int& height, int expectedWidth = 0,
                                int expectedHeight = 0);

}  // namespace testfiles
