// Writing generated pictures as JPEG for the show.
#pragma once

#include "content/art/picture.h"

#include <string>

namespace art {

// Writes a colour JPEG (3 components, 4:4:4, quality 94, baseline, integer
// DCT: the same bytes on every run). False with a line on stderr on failure.
bool writeJpeg(const std::string& path, const Picture& picture);

}  // namespace art
