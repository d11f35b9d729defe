// Writing RGB pictures as PNG files.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Writes width x height RGB pixels, rows top to bottom; false (with a line on
// stderr) when the file cannot be written, and then an earlier file at `path`
// is left as it was.
bool writePngRgb(const std::string& path, int width, int height, const std::vector<uint8_t>& rgbTopDown);
