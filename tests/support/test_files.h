// Files for tests: scratch paths and JPEG pictures written with libjpeg.
#pragma once

#include <functional>
#include <string>

namespace testfiles {

// A fresh path under GoogleTest's temporary directory, unique per process.
std::string scratchPath(const std::string& name);

// Fills the `components` bytes of the pixel at column x, row y from the top.
using PixelFunction = std::function<void(int x, int y, unsigned char* pixel)>;

// Writes a baseline JPEG at quality 100 with no chroma subsampling, so flat
// 8x8 blocks come back within a level or two. components is 1 (grey), 3 (RGB)
// or 4 (CMYK).
bool writeJpeg(const std::string& path, int width, int height, int components, const PixelFunction& pixel);

}  // namespace testfiles
