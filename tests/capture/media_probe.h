// What a test sees in a video file and in the soundtrack: streams, decoded
// frames as RGB, decoded sound, and the numbers that compare them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace probe {

struct StreamInfo {
    std::string codec;    // "h264", "aac", ...
    bool video = false;
    double duration = 0;  // seconds, from the stream's own time base
    int rateNum = 0;      // frame rate as stated (video): rateNum / rateDen
    int rateDen = 0;
};

struct Video {
    bool ok = false;
    std::string error;
    std::vector<StreamInfo> streams;
    int width = 0, height = 0;
    std::string pixelFormat;                 // of the video stream
    std::string comment;                     // the file's comment tag
    std::vector<std::string> warnings;       // FFmpeg's warnings and errors while reading
    std::vector<double> frameTimes;          // presentation time of each decoded frame, seconds
    std::vector<std::vector<uint8_t>> rgb;   // decoded frames (when asked for), RGB top row first
    std::vector<float> left, right;          // decoded sound (when asked for)
    int sampleRate = 0;
};

// Opens `path` with libavformat and decodes every frame; keeps the pictures
// converted to RGB and the sound as floats when asked.
Video readVideo(const std::string& path, bool keepPictures, bool keepSound);

// The soundtrack decoded with libmpg123 (as the show's own player decodes
// it), stereo floats at its own rate.
struct Sound {
    bool ok = false;
    int rate = 0;
    std::vector<float> left, right;
};
Sound decodeMp3(const std::string& path);

// A PNG as RGB rows.
struct Picture {
    bool ok = false;
    int width = 0, height = 0;
    std::vector<uint8_t> rgb;
};
Picture readPng(const std::string& path);

// Peak signal-to-noise ratio of two RGB pictures of one size, in dB
// (infinity when identical).
double psnr(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b);

// The largest difference between the two pictures' mean red, green and
// blue levels: a colour shift that PSNR barely sees.
double meanColourShift(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b);

// The lag, within +-maxLag samples, at which `part` best matches `whole`
// around `expectedStart`: the k maximising the correlation of part[i] with
// whole[expectedStart + k + i], normalised by the energy of the window.
long bestLag(const std::vector<float>& whole, long expectedStart, const std::vector<float>& part, long maxLag);

// The normalised correlation of `part` with whole[start ...]: 1 for the same
// waveform at any gain, near 0 for unrelated sound.
double matchScore(const std::vector<float>& whole, long start, const std::vector<float>& part);

}  // namespace probe
