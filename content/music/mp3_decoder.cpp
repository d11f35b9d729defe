/*
 * Opens an MP3 through libmpg123 restricted to float output, reads the stream's format, then
 * appends decoded blocks to one interleaved vector until the decoder reports the end. A failed
 * step returns false with a reason in the caller's string, and the handle's owner releases the
 * decoder on every path.
 */
#include "content/music/mp3_decoder.h"

#include <mpg123.h>

#include <memory>

namespace music {
namespace {

struct HandleDeleter {
    void operator()(mpg123_handle* handle) const {
        mpg123_close(handle);
        mpg123_delete(handle);
    }
};

}  // namespace

bool decodeMp3(const std::string& path, DecodedAudio& out, std::string& error) {
    int status = MPG123_OK;
    std::unique_ptr<mpg123_handle, HandleDeleter> handle(mpg123_new(nullptr, &status));
    if (!handle) {
        error = "cannot start mpg123";
        return false;
    }
    // Float output at whatever rate and channel count the file has.
    mpg123_format_none(handle.get());
    // The rate table belongs to mpg123, so it is not freed here. Enabling only 32-bit float at
    // each rate leaves the decoder no integer encoding to pick, which the cast in the read loop
    // relies on.
    const long* rates = nullptr;
    size_t rateCount = 0;
    mpg123_rates(&rates, &rateCount);
    for (size_t i = 0; i < rateCount; ++i) {
        mpg123_format(handle.get(), rates[i], MPG123_MONO | MPG123_STEREO, MPG123_ENC_FLOAT_32);
    }
    if (mpg123_open(handle.get(), path.c_str()) != MPG123_OK) {
        error = "cannot open " + path;
        return false;
    }
    int encoding = 0;
    if (mpg123_getformat(handle.get(), &out.rate, &out.channels, &encoding) != MPG123_OK ||
        encoding != MPG123_ENC_FLOAT_32) {
        error = "cannot read the format of " + path;
        return false;
    }
    mpg123_frameinfo info{};
    if (mpg123_info(handle.get(), &info) == MPG123_OK) {
        out.bitrateKbps = info.bitrate;
    }
    out.samples.clear();
    std::vector<unsigned char> buffer(1 << 16);
    for (;;) {
        size_t bytes = 0;
        status = mpg123_read(handle.get(), buffer.data(), buffer.size(), &bytes);
        const float* decoded = reinterpret_cast<const float*>(buffer.data());
        // Samples are kept before the status is examined, because a read may deliver its last
        // bytes together with MPG123_DONE.
        out.samples.insert(out.samples.end(), decoded, decoded + bytes / sizeof(float));
        if (status == MPG123_DONE) {
            return true;
        }
        if (status != MPG123_OK && status != MPG123_NEW_FORMAT) {
            error = "decoding failed: " + std::string(mpg123_plain_strerror(status));
            return false;
        }
    }
}

}  // namespace music
