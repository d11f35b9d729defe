/*
 * Feeds the two float channels to LAME in fixed-size chunks and writes each returned piece of the
 * stream to the file at once, so the encoded song is never held whole in memory. The order
 * matters: parameters, chunks, flush, Info tag, and a last check that the buffered output was
 * written.
 */
#include "content/music/mp3_encoder.h"

#include <lame/lame.h>

#include <cstdio>
#include <memory>
#include <vector>

namespace music {
namespace {

constexpr int kBitrate = 192;
// LAME's algorithm quality, 0 (best, slowest) to 9: 3 is near the best at
// 192 kbit/s and keeps a full-length encode to seconds.
constexpr int kEncoderQuality = 3;
constexpr int kChunkFrames = 8192;

struct LameDeleter {
    void operator()(lame_global_flags* flags) const { lame_close(flags); }
};
struct FileCloser {
    void operator()(FILE* file) const { std::fclose(file); }
};

}  // namespace

bool writeMp3(const StereoBuffer& audio, const std::string& path, std::string& error) {
    std::unique_ptr<lame_global_flags, LameDeleter> lame(lame_init());
    if (!lame) {
        error = "cannot start the LAME encoder";
        return false;
    }
    lame_set_num_channels(lame.get(), 2);
    lame_set_in_samplerate(lame.get(), kSampleRate);
    lame_set_out_samplerate(lame.get(), kSampleRate);
    lame_set_mode(lame.get(), JOINT_STEREO);
    lame_set_VBR(lame.get(), vbr_off);
    lame_set_brate(lame.get(), kBitrate);
    lame_set_quality(lame.get(), kEncoderQuality);
    lame_set_bWriteVbrTag(lame.get(), 1);
    // This runs before the file is opened, so rejected settings leave an existing file untouched.
    if (lame_init_params(lame.get()) < 0) {
        error = "LAME rejected the encoding parameters";
        return false;
    }

    // "w+b": the Info tag is written into the first frame once the length is known.
    std::unique_ptr<FILE, FileCloser> file(std::fopen(path.c_str(), "w+b"));
    if (!file) {
        error = "cannot write " + path;
        return false;
    }
    // LAME's worst case for one call is 1.25 bytes per frame plus 7200: here 10240 + 7200 = 17440
    // bytes. The flush below reuses the buffer.
    std::vector<unsigned char> encoded(static_cast<size_t>(kChunkFrames) * 5 / 4 + 7200);
    for (size_t first = 0; first < audio.frames(); first += kChunkFrames) {
        // The last chunk may be short: 20000 frames go in as 8192, 8192 and 3616.
        const int count = static_cast<int>(std::min<size_t>(kChunkFrames, audio.frames() - first));
        const int bytes = lame_encode_buffer_ieee_float(lame.get(), &audio.left[first], &audio.right[first], count,
                                                        encoded.data(), static_cast<int>(encoded.size()));
        // Zero bytes is a normal result while LAME holds samples back; a negative one is an error,
        // tested before the cast to size_t.
        if (bytes < 0 || std::fwrite(encoded.data(), 1, static_cast<size_t>(bytes), file.get()) !=
                             static_cast<size_t>(bytes)) {
            error = "encoding failed";
            return false;
        }
    }
    const int tail = lame_encode_flush(lame.get(), encoded.data(), static_cast<int>(encoded.size()));
    if (tail < 0 || std::fwrite(encoded.data(), 1, static_cast<size_t>(tail), file.get()) != static_cast<size_t>(tail)) {
        error = "encoding failed";
        return false;
    }
    lame_mp3_tags_fid(lame.get(), file.get());
    // FileCloser ignores the result of fclose, so buffered data that cannot be written has to show
    // up here.
    if (std::fflush(file.get()) != 0) {
        error = "cannot write " + path;
        return false;
    }
    return true;
}

}  // namespace music
