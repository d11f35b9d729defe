// Checks for the end-to-end test of a show started late:
//   start_check frame SHOWN.png SHOT.png      the show's first frame is --shot's (PSNR >= 40 dB)
//   start_check sound MUSIC.mp3 OUTPUT.raw T  the sound the show played (SDL's disk driver:
//                                             16-bit stereo at 44100 Hz, silence until the music
//                                             starts) is the soundtrack from T, to 1 ms
// Exit 0 when the check holds, 1 with a reason otherwise.
#include "media_probe.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

namespace {

int checkFrame(const std::string& shown, const std::string& shot) {
    const probe::Picture a = probe::readPng(shown);
    const probe::Picture b = probe::readPng(shot);
    if (!a.ok || !b.ok || a.width != b.width || a.height != b.height) {
        std::printf("cannot compare %s and %s\n", shown.c_str(), shot.c_str());
        return 1;
    }
    const double db = probe::psnr(a.rgb, b.rgb);
    std::printf("first frame against --shot: %.1f dB\n", db);
    return db >= 40.0 ? 0 : 1;
}

int checkSound(const std::string& music, const std::string& raw, double start) {
    const probe::Sound track = probe::decodeMp3(music);
    std::ifstream in(raw, std::ios::binary);
    std::vector<int16_t> samples((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    in.clear();
    in.seekg(0);
    samples.assign(samples.size() / 2, 0);
    in.read(reinterpret_cast<char*>(samples.data()), static_cast<std::streamsize>(samples.size() * 2));
    if (!track.ok || track.rate != 44100 || samples.size() < 2) {
        std::printf("cannot read %s or %s\n", music.c_str(), raw.c_str());
        return 1;
    }
    // The music begins with the first sample clearly above silence.
    size_t first = 0;
    while (first < samples.size() && std::abs(samples[first]) < 64) ++first;
    first &= ~static_cast<size_t>(1);  // the left sample of its frame
    const size_t frames = (samples.size() - first) / 2;
    const long window = 44100 / 2;
    if (frames < static_cast<size_t>(window)) {
        std::printf("only %zu frames of music were played\n", frames);
        return 1;
    }
    std::vector<float> left(static_cast<size_t>(window));
    for (long i = 0; i < window; ++i) {
        left[static_cast<size_t>(i)] = samples[first + 2 * static_cast<size_t>(i)] / 32768.0f;
    }
    const long expected = std::lround(start * 44100.0);
    const long lag = probe::bestLag(track.left, expected, left, 44100 / 20);
    const double score = probe::matchScore(track.left, expected + lag, left);
    std::printf("music starts %ld samples from %.3f s (match %.3f)\n", lag, start, score);
    return std::labs(lag) <= 44 && score > 0.9 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    if (args.size() == 3 && args[0] == "frame") {
        return checkFrame(args[1], args[2]);
    }
    if (args.size() == 4 && args[0] == "sound") {
        return checkSound(args[1], args[2], std::atof(args[3].c_str()));
    }
    std::fprintf(stderr, "usage: start_check frame SHOWN.png SHOT.png | sound MUSIC.mp3 OUTPUT.raw T\n");
    return 2;
}
