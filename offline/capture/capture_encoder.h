// What a capture hands its frames to: an encoder that turns RGB frames and
// the matching stretch of the soundtrack into one video file.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

class SoundtrackReader;

struct CaptureFormat {
    int width = 640;
    int height = 480;
    int fpsNum = 60;  // frame rate as a fraction fpsNum / fpsDen
    int fpsDen = 1;
    int crf = 18;                        // x264 constant rate factor
    std::string preset = "veryfast";     // x264 speed preset
    int threads = 0;                     // x264 threads, 0 = its own choice
    bool withSound = true;               // false: video only (a segment)
    std::string comment;                 // the file's comment tag, if any
};

// Time spent per stage on the encoder's side, in milliseconds.
struct EncodeStageTimes {
    double colourConversionMs = 0.0;  // RGB to YUV 4:2:0
    double videoEncodeMs = 0.0;       // H.264 encoding and writing
    double audioMs = 0.0;             // soundtrack decoding, AAC encoding and writing
};

class CaptureEncoder {
public:
    virtual ~CaptureEncoder() = default;

    // Encodes the next frame (width x height RGB, top row first) and the
    // sound that plays during it.
    virtual bool addFrame(const uint8_t* rgb) = 0;

    // Flushes the encoders and completes the file (playable from here on).
    virtual bool finish() = 0;

    // Why the last call failed.
    virtual const std::string& error() const = 0;

    virtual EncodeStageTimes times() const = 0;
};

// An MP4 at `path` with one H.264 (yuv420p) stream and, with sound, one AAC
// stream whose samples come from `soundtrack` (44100 Hz, positioned at the
// first frame's time). Returns nullptr with a reason in `error` when the file cannot be set up.
std::unique_ptr<CaptureEncoder> openMp4Encoder(const std::string& path, const CaptureFormat& format,
                                               SoundtrackReader& soundtrack, std::string& error);

// Sample rate of the captured sound.
constexpr int kCaptureSampleRate = 44100;
