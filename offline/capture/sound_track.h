// The soundtrack's stream of a capture file: the native AAC encoder fed from
// the soundtrack reader, shared by --render and --join.
#pragma once

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

#include <cstdint>
#include <string>
#include <vector>

class SoundtrackReader;

// FFmpeg's text for an error code.
std::string avError(int code);

// Opens `path` for `output` (its streams added) and writes the header, the
// index to be moved to the front at the end so players can start at once;
// false with a reason in `error`.
bool startMp4File(AVFormatContext* output, const std::string& path, std::string& error);

// Sends `frame` (nullptr: the end) to `codec` and writes every packet that
// comes out to `stream` of `output`; false with a reason in `error`.
bool encodeAndWrite(AVFormatContext* output, AVCodecContext* codec, AVStream* stream, AVPacket* packet,
                    const AVFrame* frame, std::string& error);

class SoundTrack {
public:
    explicit SoundTrack(SoundtrackReader& soundtrack) : soundtrack_(soundtrack) {}
    ~SoundTrack();
    SoundTrack(const SoundTrack&) = delete;
    SoundTrack& operator=(const SoundTrack&) = delete;

    // Adds the AAC stream to `output` (before its header is written).
    bool open(AVFormatContext* output);

    // Reads the soundtrack up to `total` samples from the start of the capture
    // and encodes every whole AAC frame of it; `last` also encodes the rest.
    bool encodeUntil(int64_t total, bool last);

    // Drains the encoder (after encodeUntil(..., true)).
    bool flush();

    const std::string& error() const { return error_; }

private:
    bool fail(const std::string& reason) {
        error_ = reason;
        return false;
    }

    SoundtrackReader& soundtrack_;
    std::string error_;
    AVFormatContext* output_ = nullptr;
    AVStream* stream_ = nullptr;
    AVCodecContext* audio_ = nullptr;
    AVFrame* sound_ = nullptr;
    AVPacket* packet_ = nullptr;
    int64_t samplesRead_ = 0;
    int64_t soundPts_ = 0;
    std::vector<float> pendingLeft_, pendingRight_;
};
