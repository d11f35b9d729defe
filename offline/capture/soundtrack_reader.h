// The soundtrack decoded to stereo 32-bit float samples at a fixed rate, read
// in order from any sample position, for muxing into a capture.
#pragma once

#include <memory>
#include <string>

class SoundtrackReader {
public:
    // Opens `path` and decodes up to sample `firstSample` (at `sampleRate`),
    // so the next read starts exactly there. False with a reason in `error`.
    bool open(const std::string& path, int sampleRate, long long firstSample, std::string& error);

    // Fills up to `count` samples of each channel; returns how many were
    // written, fewer only at the end of the file (then the rest is silence),
    // or -1 when the file cannot be decoded on (error() says why and where).
    int read(float* left, float* right, int count);

    // Why decoding stopped short of the end of the file ("" while it has not).
    const std::string& error() const;

    SoundtrackReader();
    ~SoundtrackReader();
    SoundtrackReader(const SoundtrackReader&) = delete;
    SoundtrackReader& operator=(const SoundtrackReader&) = delete;

private:
    struct Decoder;
    std::unique_ptr<Decoder> decoder_;
};
