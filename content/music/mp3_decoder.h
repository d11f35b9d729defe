// Decodes an MP3 file completely with libmpg123, at its own rate and channel
// count (nothing is resampled or remixed), for inspecting the soundtrack.
#pragma once

#include <string>
#include <vector>

namespace music {

struct DecodedAudio {
    long rate = 0;               // samples per second per channel
    int channels = 0;
    int bitrateKbps = 0;         // of the first audio frame
    std::vector<float> samples;  // interleaved, full scale = 1

    size_t frames() const { return channels > 0 ? samples.size() / static_cast<size_t>(channels) : 0; }
};

// False with a reason in `error` when the file cannot be opened or decoded.
bool decodeMp3(const std::string& path, DecodedAudio& out, std::string& error);

}  // namespace music
