// The capture encoder on FFmpeg's libraries: swscale for the colour
// conversion, libx264 and the native AAC encoder, the MP4 muxer.
#include "offline/capture/capture_encoder.h"

#include "offline/capture/sound_track.h"
#include "offline/capture/soundtrack_reader.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/opt.h>
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <chrono>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// A steady clock is used so that a change of the system time during a long capture cannot distort
// the stage times.
double msSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// Used in the order open, addFrame per picture, finish. The video and sound streams share one
// output context, and framesAdded_ is the common clock from which both the picture timestamps and
// the amount of sound are derived.
class Mp4Encoder final : public CaptureEncoder {
public:
    // The format is copied, but the reader is held by reference inside sound_, so it must outlive
    // the encoder.
    Mp4Encoder(const CaptureFormat& format, SoundtrackReader& soundtrack) : format_(format), sound_(soundtrack) {}

    // Also runs after an open that stopped halfway; the FFmpeg free functions used here accept
    // null pointers. The file is closed first because freeing the format context does not close
    // its pb. After a successful finish pb is already null, so that step is skipped.
    ~Mp4Encoder() override {
        if (output_ && output_->pb) {
            avio_closep(&output_->pb);
        }
        avformat_free_context(output_);
        avcodec_free_context(&video_);
        sws_freeContext(converter_);
        av_frame_free(&picture_);
        av_packet_free(&packet_);
    }

    // The order matters: streams and metadata have to be in place before startMp4File writes the
    // header. The video stream is added first and so gets index 0, the sound index 1.
    bool open(const std::string& path) {
        int status = avformat_alloc_output_context2(&output_, nullptr, "mp4", path.c_str());
        if (status < 0 || !output_) {
            return fail("no MP4 writer in this FFmpeg: " + avError(status));
        }
        packet_ = av_packet_alloc();
        if (!packet_ || !openVideo()) {
            return false;
        }
        if (format_.withSound && !sound_.open(output_)) {
            return fail(sound_.error());
        }
        if (!format_.comment.empty()) {
            av_dict_set(&output_->metadata, "comment", format_.comment.c_str(), 0);
        }
        std::string error;
        return startMp4File(output_, path, error) || fail(error);
    }

    // Expects `rgb` to hold height rows of width * 3 bytes without padding, so a 1920 pixel wide
    // picture has a stride of 5760 bytes.
    bool addFrame(const uint8_t* rgb) override {
        Clock::time_point start = Clock::now();
        // The encoder may still hold a reference to the previous picture for its lookahead. In
        // that case this call gives picture_ a new buffer; writing into the old one would alter a
        // frame still waiting to be encoded.
        if (av_frame_make_writable(picture_) < 0) {
            return fail("out of memory");
        }
        const uint8_t* source[1] = {rgb};
        const int sourceStride[1] = {format_.width * 3};
        sws_scale(converter_, source, sourceStride, 0, format_.height, picture_->data, picture_->linesize);
        // One tick of the codec's time base is one frame, so the frame index is the timestamp: at
        // 60/1 fps, index 90 stands for 1.5 s.
        picture_->pts = framesAdded_;
        times_.colourConversionMs += msSince(start);

        start = Clock::now();
        const bool videoOk = sendAndWrite(video_, videoStream_, picture_);
        times_.videoEncodeMs += msSince(start);
        if (!videoOk) {
            return false;
        }
        // Counted before the sound is handled, so that soundSamplesFor reaches the end of this
        // frame and not its start.
        ++framesAdded_;
        if (!format_.withSound) {
            return true;
        }

        // The sound up to the end of this frame, so the two streams stay
        // interleaved in the file and both end together.
        start = Clock::now();
        const bool audioOk = sound_.encodeUntil(soundSamplesFor(framesAdded_), false);
        times_.audioMs += msSince(start);
        return audioOk || fail(sound_.error());
    }

    // Drains the video encoder, then encodes the remaining sound, then writes the trailer, which
    // needs all packets to have been written. Both encoders are at their end afterwards, so no
    // more frames can be added.
    bool finish() override {
        Clock::time_point start = Clock::now();
        if (!sendAndWrite(video_, videoStream_, nullptr)) {
            return false;
        }
        times_.videoEncodeMs += msSince(start);
        start = Clock::now();
        if (format_.withSound && (!sound_.encodeUntil(soundSamplesFor(framesAdded_), true) || !sound_.flush())) {
            return fail(sound_.error());
        }
        times_.audioMs += msSince(start);
        int status = av_write_trailer(output_);
        if (status < 0) {
            return fail("cannot complete the video: " + avError(status));
        }
        // Closing writes out what is still buffered, so a write error such as a full disk can
        // first show up here. It also nulls pb, which keeps the destructor from closing it again.
        if ((status = avio_closep(&output_->pb)) < 0) {
            return fail("cannot complete the video: " + avError(status));
        }
        return true;
    }

    const std::string& error() const override { return error_; }
    EncodeStageTimes times() const override { return times_; }

private:
    bool fail(const std::string& reason) {
        error_ = reason;
        return false;
    }

    bool openVideo() {
        const AVCodec* codec = avcodec_find_encoder_by_name("libx264");
        if (!codec) {
            return fail("this FFmpeg has no libx264 encoder");
        }
        videoStream_ = avformat_new_stream(output_, nullptr);
        video_ = avcodec_alloc_context3(codec);
        picture_ = av_frame_alloc();
        if (!videoStream_ || !video_ || !picture_) {
            return fail("out of memory");
        }
        video_->width = format_.width;
        video_->height = format_.height;
        video_->pix_fmt = AV_PIX_FMT_YUV420P;
        // The time base is the inverse of the frame rate: 30000/1001 fps gives ticks of 1001/30000
        // s.
        video_->time_base = AVRational{format_.fpsDen, format_.fpsNum};
        video_->framerate = AVRational{format_.fpsNum, format_.fpsDen};
        video_->sample_aspect_ratio = AVRational{1, 1};
        // Limited-range BT.709, said so in the stream, so players convert back
        // with the same matrix at any size.
        video_->color_range = AVCOL_RANGE_MPEG;
        video_->colorspace = AVCOL_SPC_BT709;
        video_->color_primaries = AVCOL_PRI_BT709;
        // The transfer curve is tagged as sRGB because the conversion below changes matrix and
        // range but leaves the curve of the RGB input as it is.
        video_->color_trc = AVCOL_TRC_IEC61966_2_1;
        video_->thread_count = format_.threads;
        // MP4 stores the codec headers once in the container instead of in the stream. The flag
        // has to be set before avcodec_open2, which produces those headers.
        if (output_->oformat->flags & AVFMT_GLOBALHEADER) {
            video_->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
        }
        AVDictionary* options = nullptr;
        av_dict_set(&options, "preset", format_.preset.c_str(), 0);
        av_dict_set_int(&options, "crf", format_.crf, 0);
        const int status = avcodec_open2(video_, codec, &options);
        // avcodec_open2 leaves the options it did not use in the dictionary, so it is freed on
        // success and failure alike.
        av_dict_free(&options);
        if (status < 0) {
            return fail("cannot start the H.264 encoder: " + avError(status));
        }
        // Copied after the encoder is opened, since the headers the muxer needs exist from then
        // on.
        if (avcodec_parameters_from_context(videoStream_->codecpar, video_) < 0) {
            return fail("out of memory");
        }
        // A request to the muxer, which may pick another time base when the header is written;
        // encodeAndWrite therefore rescales each packet.
        videoStream_->time_base = video_->time_base;
        videoStream_->avg_frame_rate = video_->framerate;

        // Format and size must be set before av_frame_get_buffer, which works out the planes from
        // them.
        picture_->format = AV_PIX_FMT_YUV420P;
        picture_->width = format_.width;
        picture_->height = format_.height;
        picture_->color_range = video_->color_range;
        picture_->colorspace = video_->colorspace;
        picture_->color_primaries = video_->color_primaries;
        picture_->color_trc = video_->color_trc;
        if (av_frame_get_buffer(picture_, 0) < 0) {
            return fail("out of memory");
        }
        // Source and target have the same size, so the bicubic filter matters for halving the
        // chroma planes, and SWS_FULL_CHR_H_INP takes the chroma from all pixels of a row instead
        // of every second one.
        converter_ = sws_getContext(format_.width, format_.height, AV_PIX_FMT_RGB24, format_.width, format_.height,
                                    AV_PIX_FMT_YUV420P, SWS_BICUBIC | SWS_ACCURATE_RND | SWS_FULL_CHR_H_INP,
                                    nullptr, nullptr, nullptr);
        if (!converter_) {
            return fail("cannot set up the colour conversion");
        }
        // Full-range RGB in, limited-range BT.709 YUV out.
        const int* bt709 = sws_getCoefficients(SWS_CS_ITU709);
        // The 1 marks the source as full range and the 0 the target as limited; brightness stays
        // 0, contrast and saturation are 1.0 in 16.16 fixed point. Without this call swscale would
        // use its default matrix, which does not match the BT.709 tags.
        sws_setColorspaceDetails(converter_, bt709, 1, bt709, 0, 0, 1 << 16, 1 << 16);
        return true;
    }

    // Sound samples that belong to the first `frames` frames.
    int64_t soundSamplesFor(int64_t frames) const {
        // Computed from the total frame count, so rounding does not add up. At 48000 Hz and
        // 30000/1001 fps one frame gives 1601.6, rounded to 1602, while five frames give exactly
        // 8008 and not 5 * 1602 = 8010.
        return av_rescale(frames, static_cast<int64_t>(kCaptureSampleRate) * format_.fpsDen, format_.fpsNum);
    }

    // Sends `frame` (nullptr: the end) and writes every packet that comes out.
    bool sendAndWrite(AVCodecContext* codec, AVStream* stream, const AVFrame* frame) {
        return encodeAndWrite(output_, codec, stream, packet_, frame, error_);
    }

    CaptureFormat format_;
    SoundTrack sound_;
    std::string error_;
    EncodeStageTimes times_;

    // Owns its streams, so videoStream_ is not freed separately.
    AVFormatContext* output_ = nullptr;
    AVStream* videoStream_ = nullptr;
    AVCodecContext* video_ = nullptr;
    SwsContext* converter_ = nullptr;
    AVFrame* picture_ = nullptr;
    AVPacket* packet_ = nullptr;

    int64_t framesAdded_ = 0;
};

}  // namespace

// On failure the half-opened encoder is destroyed here, after its reason has been copied to
// `error`.
std::unique_ptr<CaptureEncoder> openMp4Encoder(const std::string& path, const CaptureFormat& format,
                                               SoundtrackReader& soundtrack, std::string& error) {
    auto encoder = std::make_unique<Mp4Encoder>(format, soundtrack);
    if (!encoder->open(path)) {
        error = encoder->error();
        return nullptr;
    }
    return encoder;
}
