// Encodes the rendered track to MP3 with LAME: constant 192 kbit/s, joint
// stereo, 44.1 kHz, with the Info tag that lets decoders drop the encoder's
// padding so the file plays exactly as long as the track.
#pragma once

#include "content/music/dsp.h"

#include <string>

namespace music {

// Writes `audio` (samples in [-1, 1]) to `path`; false with a reason in
// `error` when the encoder or the file fails.
bool writeMp3(const StereoBuffer& audio, const std::string& path, std::string& error);

}  // namespace music
