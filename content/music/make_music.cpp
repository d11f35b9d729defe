// Generates the show's soundtrack: renders the song and writes it as MP3.
//
//   make_music OUTPUT.mp3 [--report]
//
// --report prints each section's loudness and the render and encode times.
#include "content/music/arranger.h"
#include "content/music/mp3_encoder.h"
#include "content/music/song.h"

#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>

#if defined(__SSE__)
#include <xmmintrin.h>
#endif

namespace {

// Flushes denormal floats to zero: decaying filter and reverb states would
// otherwise crawl through the slow denormal range. The same on every run.
void flushDenormals() {
#if defined(__SSE__)
    _mm_setcsr(_mm_getcsr() | 0x8040);
#endif
}

double secondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2 || argc > 3 || (argc == 3 && std::strcmp(argv[2], "--report") != 0)) {
        std::fprintf(stderr, "usage: make_music OUTPUT.mp3 [--report]\n");
        return 2;
    }
    const bool report = argc == 3;
    flushDenormals();

    const auto started = std::chrono::steady_clock::now();
    const music::Rendering rendering = music::renderSong(music::soundtrack());
    const double renderSeconds = secondsSince(started);

    std::string error;
    if (!music::writeMp3(rendering.audio, argv[1], error)) {
        std::fprintf(stderr, "make_music: %s\n", error.c_str());
        return 1;
    }
    if (report) {
        for (const music::SectionLevel& level : rendering.sections) {
            std::printf("%-10s loudness %6.1f dB, matched by %+5.1f dB\n", level.name.c_str(), level.loudnessDb,
                        level.trimDb);
        }
        std::printf("limiter: at most %.1f dB of reduction\n", rendering.limiterMaxReductionDb);
        std::printf("render %.1f s, encode %.1f s\n", renderSeconds, secondsSince(started) - renderSeconds);
    }
    return 0;
}
