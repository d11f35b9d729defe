// The capture encoder on FFmpeg's libraries: swscale for the colour
// conversion, libx264 and the native AAC encoder, the MP4 muxer.
#include "offline/capture/capture_encoder.h"

#include "offline/capture/soundtrack_reader.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/opt.h>
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <chrono>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double msSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

std::string avError(int code) {
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, text, sizeof text);
    return text;
}

class Mp4Encoder final : public CaptureEncoder {
public:
    Mp4Encoder(const CaptureFormat& format, SoundtrackReader& soundtrack) : format_(format), soundtrack_(soundtrack) {}

    ~Mp4Encoder() override {
        if (output_ && output_->pb) {
            avio_closep(&output_->pb);
        }
        avformat_free_context(output_);
        avcodec_free_context(&video_);
        avcodec_free_context(&audio_);
        sws_freeContext(converter_);
        av_frame_free(&picture_);
        av_frame_free(&sound_);
        av_packet_free(&packet_);
    }

    bool open(const std::string& path) {
        int status = avformat_alloc_output_context2(&output_, nullptr, "mp4", path.c_str());
        if (status < 0 || !output_) {
            return fail("no MP4 writer in this FFmpeg: " + avError(status));
        }
        packet_ = av_packet_alloc();
        if (!packet_ || !openVideo() || !openAudio()) {
            return false;
        }
        if ((status = avio_open(&output_->pb, path.c_str(), AVIO_FLAG_WRITE)) < 0) {
            return fail("cannot write " + path + ": " + avError(status));
        }
        // The index goes to the front at the end, so players can start at once.
        AVDictionary* options = nullptr;
        av_dict_set(&options, "movflags", "+faststart", 0);
        status = avformat_write_header(output_, &options);
        av_dict_free(&options);
        if (status < 0) {
            return fail("cannot write " + path + ": " + avError(status));
        }
        return true;
    }

    bool addFrame(const uint8_t* rgb) override {
        Clock::time_point start = Clock::now();
        if (av_frame_make_writable(picture_) < 0) {
            return fail("out of memory");
        }
        const uint8_t* source[1] = {rgb};
        const int sourceStride[1] = {format_.width * 3};
        sws_scale(converter_, source, sourceStride, 0, format_.height, picture_->data, picture_->linesize);
        picture_->pts = framesAdded_;
        times_.colourConversionMs += msSince(start);

        start = Clock::now();
        const bool videoOk = sendAndWrite(video_, videoStream_, picture_);
        times_.videoEncodeMs += msSince(start);
        if (!videoOk) {
            return false;
        }
        ++framesAdded_;

        // The sound up to the end of this frame, so the two streams stay
        // interleaved in the file and both end together.
        start = Clock::now();
        const bool audioOk = encodeSoundUntil(soundSamplesFor(framesAdded_), false);
        times_.audioMs += msSince(start);
        return audioOk;
    }

    bool finish() override {
        Clock::time_point start = Clock::now();
        if (!sendAndWrite(video_, videoStream_, nullptr)) {
            return false;
        }
        times_.videoEncodeMs += msSince(start);
        start = Clock::now();
        if (!encodeSoundUntil(soundSamplesFor(framesAdded_), true) || !sendAndWrite(audio_, audioStream_, nullptr)) {
            return false;
        }
        times_.audioMs += msSince(start);
        int status = av_write_trailer(output_);
        if (status < 0) {
            return fail("cannot complete the video: " + avError(status));
        }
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
        video_->time_base = AVRational{format_.fpsDen, format_.fpsNum};
        video_->framerate = AVRational{format_.fpsNum, format_.fpsDen};
        video_->sample_aspect_ratio = AVRational{1, 1};
        // Limited-range BT.709, said so in the stream, so players convert back
        // with the same matrix at any size.
        video_->color_range = AVCOL_RANGE_MPEG;
        video_->colorspace = AVCOL_SPC_BT709;
        video_->color_primaries = AVCOL_PRI_BT709;
        video_->color_trc = AVCOL_TRC_IEC61966_2_1;
        video_->thread_count = format_.threads;
        if (output_->oformat->flags & AVFMT_GLOBALHEADER) {
            video_->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
        }
        AVDictionary* options = nullptr;
        av_dict_set(&options, "preset", format_.preset.c_str(), 0);
        av_dict_set_int(&options, "crf", format_.crf, 0);
        const int status = avcodec_open2(video_, codec, &options);
        av_dict_free(&options);
        if (status < 0) {
            return fail("cannot start the H.264 encoder: " + avError(status));
        }
        if (avcodec_parameters_from_context(videoStream_->codecpar, video_) < 0) {
            return fail("out of memory");
        }
        videoStream_->time_base = video_->time_base;
        videoStream_->avg_frame_rate = video_->framerate;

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
        converter_ = sws_getContext(format_.width, format_.height, AV_PIX_FMT_RGB24, format_.width, format_.height,
                                    AV_PIX_FMT_YUV420P, SWS_BICUBIC | SWS_ACCURATE_RND | SWS_FULL_CHR_H_INP,
                                    nullptr, nullptr, nullptr);
        if (!converter_) {
            return fail("cannot set up the colour conversion");
        }
        // Full-range RGB in, limited-range BT.709 YUV out.
        const int* bt709 = sws_getCoefficients(SWS_CS_ITU709);
        sws_setColorspaceDetails(converter_, bt709, 1, bt709, 0, 0, 1 << 16, 1 << 16);
        return true;
    }

    bool openAudio() {
        const AVCodec* codec = avcodec_find_encoder(AV_CODEC_ID_AAC);
        if (!codec) {
            return fail("this FFmpeg has no AAC encoder");
        }
        audioStream_ = avformat_new_stream(output_, nullptr);
        audio_ = avcodec_alloc_context3(codec);
        sound_ = av_frame_alloc();
        if (!audioStream_ || !audio_ || !sound_) {
            return fail("out of memory");
        }
        audio_->sample_fmt = AV_SAMPLE_FMT_FLTP;
        audio_->sample_rate = kCaptureSampleRate;
        audio_->ch_layout = AV_CHANNEL_LAYOUT_STEREO;
        audio_->bit_rate = 192000;
        audio_->time_base = AVRational{1, kCaptureSampleRate};
        if (output_->oformat->flags & AVFMT_GLOBALHEADER) {
            audio_->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
        }
        const int status = avcodec_open2(audio_, codec, nullptr);
        if (status < 0) {
            return fail("cannot start the AAC encoder: " + avError(status));
        }
        if (avcodec_parameters_from_context(audioStream_->codecpar, audio_) < 0) {
            return fail("out of memory");
        }
        audioStream_->time_base = audio_->time_base;
        return true;
    }

    // Sound samples that belong to the first `frames` frames.
    int64_t soundSamplesFor(int64_t frames) const {
        return av_rescale(frames, static_cast<int64_t>(kCaptureSampleRate) * format_.fpsDen, format_.fpsNum);
    }

    // Reads the soundtrack up to `total` samples from the start of the capture
    // and encodes every whole AAC frame of it; `last` also encodes the rest.
    bool encodeSoundUntil(int64_t total, bool last) {
        const int64_t wanted = total - samplesRead_;
        if (wanted > 0) {
            const size_t old = pendingLeft_.size();
            pendingLeft_.resize(old + static_cast<size_t>(wanted));
            pendingRight_.resize(old + static_cast<size_t>(wanted));
            if (soundtrack_.read(pendingLeft_.data() + old, pendingRight_.data() + old, static_cast<int>(wanted)) < 0) {
                return fail(soundtrack_.error());
            }
            samplesRead_ = total;
        }
        const int frameSize = audio_->frame_size > 0 ? audio_->frame_size : 1024;
        size_t used = 0;
        while (pendingLeft_.size() - used >= static_cast<size_t>(frameSize) ||
               (last && pendingLeft_.size() > used)) {
            int count = static_cast<int>(std::min<size_t>(frameSize, pendingLeft_.size() - used));
            // Without small last frames the tail is padded with silence.
            const int frameSamples =
                (count < frameSize && !(audio_->codec->capabilities & AV_CODEC_CAP_SMALL_LAST_FRAME)) ? frameSize
                                                                                                       : count;
            av_frame_unref(sound_);
            sound_->format = AV_SAMPLE_FMT_FLTP;
            sound_->sample_rate = kCaptureSampleRate;
            sound_->ch_layout = AV_CHANNEL_LAYOUT_STEREO;
            sound_->nb_samples = frameSamples;
            if (av_frame_get_buffer(sound_, 0) < 0) {
                return fail("out of memory");
            }
            float* l = reinterpret_cast<float*>(sound_->data[0]);
            float* r = reinterpret_cast<float*>(sound_->data[1]);
            std::copy_n(pendingLeft_.begin() + static_cast<long>(used), count, l);
            std::copy_n(pendingRight_.begin() + static_cast<long>(used), count, r);
            std::fill(l + count, l + frameSamples, 0.0f);
            std::fill(r + count, r + frameSamples, 0.0f);
            sound_->pts = soundPts_;
            soundPts_ += count;
            used += static_cast<size_t>(count);
            if (!sendAndWrite(audio_, audioStream_, sound_)) {
                return false;
            }
        }
        pendingLeft_.erase(pendingLeft_.begin(), pendingLeft_.begin() + static_cast<long>(used));
        pendingRight_.erase(pendingRight_.begin(), pendingRight_.begin() + static_cast<long>(used));
        return true;
    }

    // Sends `frame` (nullptr: the end) and writes every packet that comes out.
    bool sendAndWrite(AVCodecContext* codec, AVStream* stream, const AVFrame* frame) {
        int status = avcodec_send_frame(codec, frame);
        if (status < 0) {
            return fail("encoding failed: " + avError(status));
        }
        while ((status = avcodec_receive_packet(codec, packet_)) == 0) {
            av_packet_rescale_ts(packet_, codec->time_base, stream->time_base);
            packet_->stream_index = stream->index;
            status = av_interleaved_write_frame(output_, packet_);
            if (status < 0) {
                return fail("cannot write the video: " + avError(status));
            }
        }
        if (status != AVERROR(EAGAIN) && status != AVERROR_EOF) {
            return fail("encoding failed: " + avError(status));
        }
        return true;
    }

    CaptureFormat format_;
    SoundtrackReader& soundtrack_;
    std::string error_;
    EncodeStageTimes times_;

    AVFormatContext* output_ = nullptr;
    AVStream* videoStream_ = nullptr;
    AVStream* audioStream_ = nullptr;
    AVCodecContext* video_ = nullptr;
    AVCodecContext* audio_ = nullptr;
    SwsContext* converter_ = nullptr;
    AVFrame* picture_ = nullptr;
    AVFrame* sound_ = nullptr;
    AVPacket* packet_ = nullptr;

    int64_t framesAdded_ = 0;
    int64_t samplesRead_ = 0;
    int64_t soundPts_ = 0;
    std::vector<float> pendingLeft_, pendingRight_;
};

}  // namespace

std::unique_ptr<CaptureEncoder> openMp4Encoder(const std::string& path, const CaptureFormat& format,
                                               SoundtrackReader& soundtrack, std::string& error) {
    auto encoder = std::make_unique<Mp4Encoder>(format, soundtrack);
    if (!encoder->open(path)) {
        error = encoder->error();
        return nullptr;
    }
    return encoder;
}
