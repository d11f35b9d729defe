// Fixture files for the rendering tests: JPEG pictures written with libjpeg
// into a scratch directory.
#pragma once

#include <functional>
#include <string>

namespace renderfixtures {

// A fresh path in the scratch directory (created on first use).
std::string scratchPath(const std::string& name);

// Colour of the pixel at column x, row y counted from the top of the picture.
using PixelFunction = std::function<void(int x, int y, unsigned char* rgb)>;

// Writes a JPEG at quality 100 with no chroma subsampling (flat 8x8 blocks
// come back within a level or two). components is 3 (colour) or 1 (grey,
// from the first byte of each pixel).
bool writeJpeg(const std::string& path, int width, int height, int components, const PixelFunction& pixel);

}  // namespace renderfixtures
