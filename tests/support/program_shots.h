// Frames rendered by the program itself, as `velmorrow --shot T FILE` renders
// them: each in a fresh process, which replays the state that the frames
// before it would have left.
#pragma once

#include <cstdint>
#include <vector>

namespace testshots {

// The frames at show times `times`, width x height, as RGB rows from the top;
// a frame is empty when its run failed. The runs go one per processor.
std::vector<std::vector<uint8_t>> shotsAt(const std::vector<float>& times, int width = 640, int height = 480);

// One frame, as above.
std::vector<uint8_t> shotAt(float t, int width = 640, int height = 480);

}  // namespace testshots
