/*
 * Decodes video, MP3 and PNG files into plain vectors of RGB bytes and float samples, and measures
 * how closely two such vectors agree. readVideo opens a decoder per stream, feeds it packets in
 * file order, then flushes it so that delayed frames come out too; toRgb and appendSound turn what
 * emerges into the vectors. While it runs, FFmpeg's process-wide log callback writes through one
 * global pointer, so two reads must not overlap. The readers report failure through an ok flag
 * instead of throwing, and the comparison functions return a fixed score for input they cannot
 * compare.
 */
#include "media_probe.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/pixdesc.h>
#include <libswscale/swscale.h>
}
#include <mpg123.h>
#include <png.h>

#include <algorithm>
#include <cstdarg>
#include <cmath>
#include <limits>
#include <memory>

namespace probe {
namespace {

// One decoder per stream of the file.
struct StreamDecoder {
    AVCodecContext* codec = nullptr;
    // Frees the context on every way out of readVideo; a null codec is fine here. Copying a
    // StreamDecoder would free its context twice, so the vector holding them is built at its final
    // size.
    ~StreamDecoder() { avcodec_free_context(&codec); }
};

// Converts a decoded picture to RGB with the matrix and range its stream states.
std::vector<uint8_t> toRgb(const AVFrame* frame) {
    SwsContext* sws = sws_getContext(frame->width, frame->height, static_cast<AVPixelFormat>(frame->format),
                                     frame->width, frame->height, AV_PIX_FMT_RGB24,
                                     SWS_BICUBIC | SWS_ACCURATE_RND | SWS_FULL_CHR_H_INT, nullptr, nullptr, nullptr);
    // Any colour space other than BT.709, an unstated one included, falls back to swscale's
    // default matrix.
    const int space = frame->colorspace == AVCOL_SPC_BT709 ? SWS_CS_ITU709 : SWS_CS_DEFAULT;
    const int* table = sws_getCoefficients(space);
    // The source range follows the frame, while the RGB side is full range (the second 1).
    // Brightness 0 and 1 << 16, which is 1.0 in 16.16 fixed point, for contrast and saturation
    // leave the picture unadjusted.
    sws_setColorspaceDetails(sws, table, frame->color_range == AVCOL_RANGE_JPEG ? 1 : 0, table, 1, 0, 1 << 16,
                             1 << 16);
    std::vector<uint8_t> rgb(static_cast<size_t>(frame->width) * frame->height * 3);
    uint8_t* out[1] = {rgb.data()};
    // Rows are packed without padding, so a 64x48 picture takes 192 bytes a row and 9216 in all.
    const int outStride[1] = {frame->width * 3};
    sws_scale(sws, frame->data, frame->linesize, 0, frame->height, out, outStride);
    sws_freeContext(sws);
    return rgb;
}

// Appends a decoded sound frame (planar or packed float, one or two channels).
void appendSound(const AVFrame* frame, Video& out) {
    const int channels = frame->ch_layout.nb_channels;
    for (int i = 0; i < frame->nb_samples; ++i) {
        // A sample format handled by neither branch is appended as silence, which still keeps the
        // sample count in step with the stream.
        float l = 0, r = 0;
        if (frame->format == AV_SAMPLE_FMT_FLTP) {
            l = reinterpret_cast<const float*>(frame->extended_data[0])[i];
            // Planar sound has one array per channel; mono repeats its single channel on the
            // right.
            r = reinterpret_cast<const float*>(frame->extended_data[channels > 1 ? 1 : 0])[i];
        } else if (frame->format == AV_SAMPLE_FMT_FLT) {
            l = reinterpret_cast<const float*>(frame->data[0])[i * channels];
            // Packed sound interleaves the channels, so in stereo sample 5 has its left value at
            // index 10 and its right at 11.
            r = reinterpret_cast<const float*>(frame->data[0])[i * channels + (channels > 1 ? 1 : 0)];
        }
        out.left.push_back(l);
        out.right.push_back(r);
    }
}

// FFmpeg's warnings and errors while a file is read, as ffprobe would print them.
std::vector<std::string>* heardWarnings = nullptr;

void keepWarnings(void* context, int level, const char* format, va_list args) {
    // FFmpeg's levels grow less severe as the numbers rise, so this drops info and debug messages.
    if (level > AV_LOG_WARNING || !heardWarnings) return;
    char line[1024];
    int prefix = 1;
    av_log_format_line(context, level, format, args, line, sizeof line, &prefix);
    heardWarnings->push_back(line);
}

// Collects the warnings into `out` while it lives.
class WarningsKept {
public:
    explicit WarningsKept(std::vector<std::string>& out) {
        heardWarnings = &out;
        av_log_set_callback(keepWarnings);
    }
    // The default callback goes back before the pointer is cleared, the reverse of the
    // constructor's order.
    ~WarningsKept() {
        av_log_set_callback(av_log_default_callback);
        heardWarnings = nullptr;
    }
};

}  // namespace

// ok means the packet loop and the flush were reached, not that each packet decoded: errors from
// single packets show up in warnings alone. Streams without a usable decoder are still listed in
// streams, but yield no frames or sound.
Video readVideo(const std::string& path, bool keepPictures, bool keepSound) {
    Video out;
    WarningsKept warnings(out.warnings);
    AVFormatContext* format = nullptr;
    if (avformat_open_input(&format, path.c_str(), nullptr, nullptr) < 0) {
        out.error = "cannot open " + path;
        return out;
    }
    // Closes the file on each later return. A failed open needs no closing, as FFmpeg has already
    // released the context.
    std::unique_ptr<AVFormatContext, void (*)(AVFormatContext*)> closer(format, [](AVFormatContext* f) {
        avformat_close_input(&f);
    });
    if (avformat_find_stream_info(format, nullptr) < 0) {
        out.error = "cannot read the streams of " + path;
        return out;
    }
    if (const AVDictionaryEntry* comment = av_dict_get(format->metadata, "comment", nullptr, 0)) {
        out.comment = comment->value;
    }
    std::vector<StreamDecoder> decoders(format->nb_streams);
    for (unsigned i = 0; i < format->nb_streams; ++i) {
        const AVStream* stream = format->streams[i];
        StreamInfo info;
        info.codec = avcodec_get_name(stream->codecpar->codec_id);
        info.video = stream->codecpar->codec_type == AVMEDIA_TYPE_VIDEO;
        // An unknown duration is a negative marker in FFmpeg and becomes 0 here. Otherwise ticks
        // are scaled to seconds: 5120 ticks of 1/10240 s give 0.5.
        info.duration = stream->duration > 0 ? static_cast<double>(stream->duration) * av_q2d(stream->time_base) : 0;
        info.rateNum = stream->avg_frame_rate.num;
        info.rateDen = stream->avg_frame_rate.den;
        out.streams.push_back(info);
        if (info.video) {
            out.width = stream->codecpar->width;
            out.height = stream->codecpar->height;
            const char* name = av_get_pix_fmt_name(static_cast<AVPixelFormat>(stream->codecpar->format));
            out.pixelFormat = name ? name : "";
        } else if (stream->codecpar->codec_type == AVMEDIA_TYPE_AUDIO) {
            out.sampleRate = stream->codecpar->sample_rate;
        }
        const AVCodec* codec = avcodec_find_decoder(stream->codecpar->codec_id);
        if (!codec) continue;
        decoders[i].codec = avcodec_alloc_context3(codec);
        avcodec_parameters_to_context(decoders[i].codec, stream->codecpar);
        decoders[i].codec->pkt_timebase = stream->time_base;
        if (avcodec_open2(decoders[i].codec, codec, nullptr) < 0) {
            // Resets the pointer to null as well, so the loops below skip this stream just like
            // one with no decoder.
            avcodec_free_context(&decoders[i].codec);
        }
    }
    AVPacket* packet = av_packet_alloc();
    AVFrame* frame = av_frame_alloc();
    auto drain = [&](unsigned index) {
        AVCodecContext* codec = decoders[index].codec;
        // One packet may yield no frame or several, so this takes frames until the decoder wants
        // more input or has ended.
        while (avcodec_receive_frame(codec, frame) == 0) {
            if (codec->codec_type == AVMEDIA_TYPE_VIDEO) {
                out.frameTimes.push_back(static_cast<double>(frame->best_effort_timestamp) *
                                         av_q2d(format->streams[index]->time_base));
                if (keepPictures) out.rgb.push_back(toRgb(frame));
            } else if (keepSound) {
                appendSound(frame, out);
            }
            av_frame_unref(frame);
        }
    };
    while (av_read_frame(format, packet) == 0) {
        const unsigned index = static_cast<unsigned>(packet->stream_index);
        // Some containers announce further streams while packets are being read; those have no
        // entry in decoders.
        if (index < decoders.size() && decoders[index].codec) {
            avcodec_send_packet(decoders[index].codec, packet);
            drain(index);
        }
        av_packet_unref(packet);
    }
    for (unsigned i = 0; i < decoders.size(); ++i) {
        if (decoders[i].codec) {
            // A null packet starts the flush. Without it, frames the decoder holds back for
            // reordering would be missing from the end.
            avcodec_send_packet(decoders[i].codec, nullptr);
            drain(i);
        }
    }
    av_frame_free(&frame);
    av_packet_free(&packet);
    out.ok = true;
    return out;
}

Sound decodeMp3(const std::string& path) {
    Sound out;
    int status = 0;
    mpg123_handle* handle = mpg123_new(nullptr, &status);
    if (!handle) return out;
    // Clears the accepted formats, then allows just stereo float at each supported rate, so the
    // read loop can treat its buffer as pairs of floats.
    mpg123_format_none(handle);
    const long* rates = nullptr;
    size_t rateCount = 0;
    mpg123_rates(&rates, &rateCount);
    for (size_t i = 0; i < rateCount; ++i) {
        mpg123_format(handle, rates[i], MPG123_STEREO, MPG123_ENC_FLOAT_32);
    }
    long rate = 0;
    int channels = 0, encoding = 0;
    // Asking for the format before reading also consumes the decoder's new-format notice, which
    // would otherwise be the first read's status and end the loop at once.
    if (mpg123_open(handle, path.c_str()) != MPG123_OK ||
        mpg123_getformat(handle, &rate, &channels, &encoding) != MPG123_OK || channels != 2) {
        mpg123_delete(handle);
        return out;
    }
    std::vector<unsigned char> buffer(1 << 16);
    size_t bytes = 0;
    // The end status can arrive together with the last bytes, so those are stored before leaving.
    while ((status = mpg123_read(handle, buffer.data(), buffer.size(), &bytes)) == MPG123_OK ||
           (status == MPG123_DONE && bytes > 0)) {
        const float* samples = reinterpret_cast<const float*>(buffer.data());
        for (size_t i = 0; i + 1 < bytes / sizeof(float); i += 2) {
            out.left.push_back(samples[i]);
            out.right.push_back(samples[i + 1]);
        }
        if (status == MPG123_DONE) break;
    }
    mpg123_close(handle);
    mpg123_delete(handle);
    out.rate = static_cast<int>(rate);
    // A decoding error midway leaves ok false, with the samples before it still in place.
    out.ok = status == MPG123_DONE;
    return out;
}

Picture readPng(const std::string& path) {
    Picture out;
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) {
        return out;
    }
    // Must be set before PNG_IMAGE_SIZE, which depends on it: 160x120 at three bytes a pixel needs
    // 57600 bytes.
    image.format = PNG_FORMAT_RGB;
    out.width = static_cast<int>(image.width);
    out.height = static_cast<int>(image.height);
    out.rgb.resize(PNG_IMAGE_SIZE(image));
    out.ok = png_image_finish_read(&image, nullptr, out.rgb.data(), 0, nullptr) != 0;
    return out;
}

// Peak signal-to-noise ratio in decibels, higher being closer. If every byte is off by 1, the mean
// square error is 1 and the result about 48.1. Unequal sizes or empty input give 0, identical
// input infinity.
double psnr(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
    if (a.size() != b.size() || a.empty()) {
        return 0.0;
    }
    double sum = 0.0;
    for (size_t i = 0; i < a.size(); ++i) {
        const double d = static_cast<double>(a[i]) - static_cast<double>(b[i]);
        sum += d * d;
    }
    if (sum == 0.0) {
        return std::numeric_limits<double>::infinity();
    }
    const double mse = sum / static_cast<double>(a.size());
    return 10.0 * std::log10(255.0 * 255.0 / mse);
}

// Differences keep their sign, so noise cancels out while an overall tint remains: reds off by +4
// and -4 over two pixels give 0, +4 and +2 give 3. The worst of the three channels is returned, or
// 255, the largest possible shift, when the sizes differ or there is no data.
double meanColourShift(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
    if (a.size() != b.size() || a.empty()) {
        return 255.0;
    }
    double sums[3] = {0, 0, 0};
    for (size_t i = 0; i < a.size(); ++i) {
        sums[i % 3] += static_cast<double>(a[i]) - static_cast<double>(b[i]);
    }
    const double pixels = static_cast<double>(a.size() / 3);
    return std::max({std::fabs(sums[0]), std::fabs(sums[1]), std::fabs(sums[2])}) / pixels;
}

// Returns an offset from expectedStart, not a position: with expectedStart 1000, a match at 997
// gives -3. If no window fits inside whole, the result is 0, the same as for perfect alignment;
// matchScore at the found place tells the two apart.
long bestLag(const std::vector<float>& whole, long expectedStart, const std::vector<float>& part, long maxLag) {
    long best = 0;
    double bestScore = -std::numeric_limits<double>::infinity();
    const long n = static_cast<long>(part.size());
    for (long lag = -maxLag; lag <= maxLag; ++lag) {
        const long start = expectedStart + lag;
        if (start < 0 || start + n > static_cast<long>(whole.size())) continue;
        double dot = 0.0, energy = 0.0;
        for (long i = 0; i < n; ++i) {
            const double w = whole[static_cast<size_t>(start + i)];
            dot += w * part[static_cast<size_t>(i)];
            energy += w * w;
        }
        // Dividing by the window's own energy keeps loud passages from winning. For part {1, 0},
        // window {2, 2} has the larger dot product, 2 against 1 for {1, 0}, but scores 0.71
        // against 1. The energy of part is the same at every lag, so it is left out.
        const double score = energy > 0.0 ? dot / std::sqrt(energy) : 0.0;
        if (score > bestScore) {
            bestScore = score;
            best = lag;
        }
    }
    return best;
}

// Normalised correlation, independent of volume: {1, 2} against {2, 4} gives 10 / sqrt(5 * 20) =
// 1, and an inverted copy gives -1. A window outside whole, or silence on either side, scores 0.
double matchScore(const std::vector<float>& whole, long start, const std::vector<float>& part) {
    const long n = static_cast<long>(part.size());
    if (start < 0 || start + n > static_cast<long>(whole.size())) {
        return 0.0;
    }
    double dot = 0.0, wholeEnergy = 0.0, partEnergy = 0.0;
    for (long i = 0; i < n; ++i) {
        const double w = whole[static_cast<size_t>(start + i)];
        const double p = part[static_cast<size_t>(i)];
        dot += w * p;
        wholeEnergy += w * w;
        partEnergy += p * p;
    }
    return wholeEnergy > 0.0 && partEnergy > 0.0 ? dot / std::sqrt(wholeEnergy * partEnergy) : 0.0;
}

}  // namespace probe
