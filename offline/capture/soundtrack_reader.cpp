/*
 * Delivers a sound file as stereo float samples at a chosen rate, starting at an exact sample.
 * Opening sets up demuxer, decoder and resampler, then decodes and discards up to the first wanted
 * sample. Reading takes from a pending buffer and calls decodeMore whenever it is empty, which
 * pulls packets through decoder and resampler until samples appear. Past the end of the file,
 * reads are filled with silence, while a decoding error stops them.
 */
#include "offline/capture/soundtrack_reader.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/opt.h>
#include <libswresample/swresample.h>
}

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

// libav's error text for `code`.
std::string avError(int code) {
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, text, sizeof text);
    return text;
}

}  // namespace

// Demuxer, decoder and resampler, with the converted samples not yet read.
struct SoundtrackReader::Decoder {
    AVFormatContext* format = nullptr;
    AVCodecContext* codec = nullptr;
    SwrContext* resampler = nullptr;
    AVPacket* packet = nullptr;
    AVFrame* frame = nullptr;
    int stream = -1;
    int sampleRate = 0;
    std::string path;
    long long samplesMade = 0;  // converted so far, from the file's start
    std::string error;          // why decoding stopped short of the end
    bool inputDone = false;   // demuxer and decoder drained
    bool outputDone = false;  // resampler drained too
    // Both channels have equal length; samples before readPos are already used and wait for
    // compact to drop them.
    std::vector<float> left, right;
    size_t readPos = 0;

    ~Decoder() {
        av_frame_free(&frame);
        av_packet_free(&packet);
        swr_free(&resampler);
        avcodec_free_context(&codec);
        avformat_close_input(&format);
    }

    // Converts `frame` (or, with nullptr, what the resampler still holds) and
    // appends the result to the pending samples.
    bool convert(const AVFrame* in) {
        const int inSamples = in ? in->nb_samples : 0;
        // An upper limit that includes samples held back inside the resampler; the real number is
        // what swr_convert returns.
        const int room = swr_get_out_samples(resampler, inSamples);
        if (room <= 0) {
            return true;
        }
        std::vector<float> l(static_cast<size_t>(room)), r(static_cast<size_t>(room));
        uint8_t* out[2] = {reinterpret_cast<uint8_t*>(l.data()), reinterpret_cast<uint8_t*>(r.data())};
        // extended_data is used instead of data because it also reaches the planes of planar sound
        // with more than eight channels. A null input makes the resampler give out its held
        // samples.
        const int made = swr_convert(resampler, out, room, in ? const_cast<const uint8_t**>(in->extended_data) : nullptr,
                                     inSamples);
        if (made < 0) {
            return false;
        }
        left.insert(left.end(), l.begin(), l.begin() + made);
        right.insert(right.end(), r.begin(), r.begin() + made);
        samplesMade += made;
        return true;
    }

    // Notes why the file cannot be read on from the sound made so far; false.
    bool fail(const char* what, int code) {
        char at[32];
        // samplesMade counts at the output rate, so 96000 samples at 48000 Hz read as 2.00 s.
        std::snprintf(at, sizeof at, "%.2f", static_cast<double>(samplesMade) / sampleRate);
        error = path + " " + what + " at " + at + " s: " + avError(code);
        return false;
    }

    // Decodes until new samples are pending or the file is done.
    bool decodeMore() {
        // Output is asked for before input is supplied, as the decoder may hold several finished
        // frames. A true result does not promise samples: at the end of the file nothing may be
        // left to flush, so callers check pending() again.
        while (!outputDone) {
            const int got = avcodec_receive_frame(codec, frame);
            if (got == 0) {
                const bool converted = convert(frame);
                av_frame_unref(frame);
                if (!converted) return fail("cannot be converted", AVERROR(EINVAL));
                // The resampler can swallow a short frame without giving anything out; decoding
                // then goes on.
                if (pending() > 0) return true;
                continue;
            }
            if (got == AVERROR_EOF) {
                inputDone = true;
                // Set before the final flush, so the resampler is flushed once and later calls
                // return at once.
                outputDone = true;
                return convert(nullptr) || fail("cannot be converted", AVERROR(EINVAL));
            }
            if (got != AVERROR(EAGAIN)) {
                return fail("cannot be decoded", got);
            }
            // The decoder wants input: the next packet of our stream, or the end.
            int read = 0;
            // Packets of other streams, such as cover art, are released and skipped.
            while ((read = av_read_frame(format, packet)) == 0 && packet->stream_index != stream) {
                av_packet_unref(packet);
            }
            if (read == AVERROR_EOF) {
                // The null packet switches the decoder to draining: the next receive calls return
                // its remaining frames and then EOF, which ends the loop above.
                avcodec_send_packet(codec, nullptr);
            } else if (read < 0) {
                return fail("cannot be read", read);
            } else {
                const int sent = avcodec_send_packet(codec, packet);
                // The decoder keeps its own reference to the data, so the packet is released
                // whether or not sending succeeded.
                av_packet_unref(packet);
                // A damaged packet would leave a gap that shifts the rest of
                // the soundtrack against the picture: the capture stops instead.
                if (sent < 0) return fail("cannot be decoded", sent);
            }
        }
        return true;
    }

    size_t pending() const { return left.size() - readPos; }

    // Drops samples already read once they pile up.
    void compact() {
        // Waiting until more than 65536 samples are used avoids shifting the vectors after each
        // small read.
        if (readPos > 1u << 16) {
            left.erase(left.begin(), left.begin() + static_cast<long>(readPos));
            right.erase(right.begin(), right.begin() + static_cast<long>(readPos));
            readPos = 0;
        }
    }
};

SoundtrackReader::SoundtrackReader() = default;
SoundtrackReader::~SoundtrackReader() = default;

// `firstSample` counts at the output `sampleRate`, not at the file's own rate. A further call
// replaces the earlier decoder and starts afresh.
bool SoundtrackReader::open(const std::string& path, int sampleRate, long long firstSample, std::string& error) {
    decoder_ = std::make_unique<Decoder>();
    Decoder& d = *decoder_;
    d.sampleRate = sampleRate;
    d.path = path;
    int status = avformat_open_input(&d.format, path.c_str(), nullptr, nullptr);
    if (status < 0) {
        error = "cannot open " + path + ": " + avError(status);
        return false;
    }
    if ((status = avformat_find_stream_info(d.format, nullptr)) < 0) {
        error = "cannot read " + path + ": " + avError(status);
        return false;
    }
    const AVCodec* codec = nullptr;
    d.stream = av_find_best_stream(d.format, AVMEDIA_TYPE_AUDIO, -1, -1, &codec, 0);
    if (d.stream < 0 || codec == nullptr) {
        error = path + " holds no sound that can be decoded";
        return false;
    }
    d.codec = avcodec_alloc_context3(codec);
    d.packet = av_packet_alloc();
    d.frame = av_frame_alloc();
    if (!d.codec || !d.packet || !d.frame ||
        avcodec_parameters_to_context(d.codec, d.format->streams[d.stream]->codecpar) < 0 ||
        (status = avcodec_open2(d.codec, codec, nullptr)) < 0) {
        error = "cannot decode " + path;
        return false;
    }
    AVChannelLayout stereo = AV_CHANNEL_LAYOUT_STEREO;
    AVChannelLayout inLayout{};
    // Some files give a channel count without saying which channels they are; the resampler needs
    // a real layout, so the usual one for that count is taken.
    if (d.codec->ch_layout.order == AV_CHANNEL_ORDER_UNSPEC) {
        av_channel_layout_default(&inLayout, d.codec->ch_layout.nb_channels);
    } else {
        av_channel_layout_copy(&inLayout, &d.codec->ch_layout);
    }
    status = swr_alloc_set_opts2(&d.resampler, &stereo, AV_SAMPLE_FMT_FLTP, sampleRate, &inLayout,
                                 d.codec->sample_fmt, d.codec->sample_rate, 0, nullptr);
    av_channel_layout_uninit(&inLayout);
    if (status < 0 || swr_init(d.resampler) < 0) {
        error = "cannot convert the sound of " + path;
        return false;
    }
    // Decoding from the start and counting samples puts the first read at
    // exactly `firstSample`; seeking in an MP3 is only frame-accurate.
    long long toSkip = firstSample;
    while (toSkip > 0) {
        if (d.pending() == 0) {
            // A file shorter than `firstSample` is not an error: opening succeeds and later reads
            // give silence.
            if (d.outputDone) break;
            if (!d.decodeMore()) {
                error = d.error;
                return false;
            }
            continue;
        }
        // Skips at most what is pending: with 3000 left to skip and 1152 samples per decoded
        // block, the steps are 1152, 1152 and 696, and the last 456 stay for the first read.
        const size_t step = static_cast<size_t>(std::min<long long>(toSkip, static_cast<long long>(d.pending())));
        d.readPos += step;
        toSkip -= static_cast<long long>(step);
        d.compact();
    }
    return true;
}

// Requires a decoder created by open. Returns the number of real samples, less than `count` at the
// end of the file, or -1 on a decoding error, when the buffers may be partly filled.
int SoundtrackReader::read(float* left, float* right, int count) {
    int done = 0;
    Decoder& d = *decoder_;
    while (done < count) {
        if (d.pending() == 0) {
            if (d.outputDone) break;
            if (!d.decodeMore()) return -1;
            // The final flush can succeed without giving any samples.
            if (d.pending() == 0) break;
        }
        const int step = static_cast<int>(std::min<size_t>(static_cast<size_t>(count - done), d.pending()));
        std::copy_n(d.left.begin() + static_cast<long>(d.readPos), step, left + done);
        std::copy_n(d.right.begin() + static_cast<long>(d.readPos), step, right + done);
        d.readPos += static_cast<size_t>(step);
        done += step;
        d.compact();
    }
    // The caller gets `count` usable samples in both channels even when the file ran out.
    std::fill(left + done, left + count, 0.0f);
    std::fill(right + done, right + count, 0.0f);
    return done;
}

const std::string& SoundtrackReader::error() const {
    // Gives the returned reference something lasting to point to before open has created a
    // decoder.
    static const std::string none;
    return decoder_ ? decoder_->error : none;
}
