// Turns the song's data into sound: every layer's notes rendered and placed
// on the timeline, the kick ducking the tonal parts, delay and reverb, the
// fades, a loudness match between sections and a peak limiter.
#pragma once

#include "content/music/dsp.h"
#include "content/music/song.h"

#include <string>
#include <vector>

namespace music {

// How loud a section came out, for the generator's report.
struct SectionLevel {
    std::string name;
    float loudnessDb;  // its loudest 6 s, weighted towards the ear, before the match
    float trimDb;      // gain the match applied
};

struct Rendering {
    StereoBuffer audio;  // the finished track, peaks below the limiter's ceiling
    std::vector<SectionLevel> sections;
    float limiterMaxReductionDb = 0.0f;
};

Rendering renderSong(const Song& song);

}  // namespace music
