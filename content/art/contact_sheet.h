// Contact sheets for reviewing the content at a glance: every picture with
// its name, and every model flat-shaded from three views.
#pragma once

#include "content/art/model3ds_writer.h"
#include "content/art/picture.h"

#include <string>
#include <utility>
#include <vector>

namespace art {

// One sheet of thumbnails, names under them, on mid grey (so black borders
// show). Returns an RGB picture width x height, rows top to bottom.
struct Sheet {
    int width = 0, height = 0;
    std::vector<uint8_t> rgb;
};
Sheet pictureSheet(const std::vector<std::pair<std::string, Picture>>& pictures);

// Each model in a row of three views (front-left, above, side), flat shaded
// by a light from the upper left. Faces seen from behind are drawn dark red,
// so a wrongly wound face stands out.
Sheet modelSheet(const std::vector<std::pair<std::string, ModelSpec>>& models);

}  // namespace art
