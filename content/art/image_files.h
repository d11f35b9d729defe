// Writing generated pictures: JPEG for the show, PNG for contact sheets.
#pragma once

#include "content/art/picture.h"

#include <string>

namespace art {

// Writes a colour JPEG (3 components, 4:4:4, quality 94, baseline, integer
// DCT: the same bytes on every run). False with a line on stderr on failure.
bool writeJpeg(const std::string& path, const Picture& picture);

// Writes a width x height RGB PNG from rows top to bottom.
bool writePng(const std::string& path, int width, int height, const std::vector<uint8_t>& rgb);

}  // namespace art
