/*
 * Encodes a capture's sound to AAC and holds the FFmpeg steps shared with the video side: starting
 * the file and moving packets from an encoder to the muxer. Samples are pulled from the reader up
 * to a running total, wait in two pending vectors and leave in blocks of the encoder's frame size.
 * The stream must be opened before the file is started; at the end encodeUntil with `last` set
 * comes before flush.
 */
#include "offline/capture/sound_track.h"

#include "offline/capture/capture_encoder.h"
#include "offline/capture/soundtrack_reader.h"

extern "C" {
#include <libavutil/channel_layout.h>
}

#include <algorithm>

std::string avError(int code) {
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, text, sizeof text);
    return text;
}

// A failed avio_open skips the header and shares its error path. On failure pb may stay open, and
// closing it is left to the owner of `output`.
bool startMp4File(AVFormatContext* output, const std::string& path, std::string& error) {
    int status = avio_open(&output->pb, path.c_str(), AVIO_FLAG_WRITE);
    if (status >= 0) {
        AVDictionary* options = nullptr;
        av_dict_set(&options, "movflags", "+faststart", 0);
        status = avformat_write_header(output, &options);
        av_dict_free(&options);
    }
    if (status < 0) {
        error = "cannot write " + path + ": " + avError(status);
        return false;
    }
    return true;
}

bool encodeAndWrite(AVFormatContext* output, AVCodecContext* codec, AVStream* stream, AVPacket* packet,
                    const AVFrame* frame, std::string& error) {
    int status = avcodec_send_frame(codec, frame);
    if (status < 0) {
        error = "encoding failed: " + avError(status);
        return false;
    }
    // One frame in may give no packet or several, so the encoder is emptied after each send.
    while ((status = avcodec_receive_packet(codec, packet)) == 0) {
        // Read per packet because writing the header may have changed the stream's time base.
        av_packet_rescale_ts(packet, codec->time_base, stream->time_base);
        packet->stream_index = stream->index;
        // Takes over the packet's data and leaves the packet blank, ready for the next round.
        status = av_interleaved_write_frame(output, packet);
        if (status < 0) {
            error = "cannot write the video: " + avError(status);
            return false;
        }
    }
    // EAGAIN means the encoder wants another frame, EOF that it is fully drained; both end the
    // loop normally.
    if (status != AVERROR(EAGAIN) && status != AVERROR_EOF) {
        error = "encoding failed: " + avError(status);
        return false;
    }
    return true;
}

SoundTrack::~SoundTrack() {
    avcodec_free_context(&audio_);
    av_frame_free(&sound_);
    av_packet_free(&packet_);
}

bool SoundTrack::open(AVFormatContext* output) {
    output_ = output;
    const AVCodec* codec = avcodec_find_encoder(AV_CODEC_ID_AAC);
    if (!codec) {
        return fail("this FFmpeg has no AAC encoder");
    }
    stream_ = avformat_new_stream(output_, nullptr);
    audio_ = avcodec_alloc_context3(codec);
    sound_ = av_frame_alloc();
    packet_ = av_packet_alloc();
    if (!stream_ || !audio_ || !sound_ || !packet_) {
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
    if (avcodec_parameters_from_context(stream_->codecpar, audio_) < 0) {
        return fail("out of memory");
    }
    stream_->time_base = audio_->time_base;
    return true;
}

// `total` counts from the start of the capture, not from the last call. With blocks of 1024, a
// call with 800 encodes nothing; the next with 1600 encodes one block and keeps 576 samples
// pending.
bool SoundTrack::encodeUntil(int64_t total, bool last) {
    const int64_t wanted = total - samplesRead_;
    if (wanted > 0) {
        const size_t old = pendingLeft_.size();
        pendingLeft_.resize(old + static_cast<size_t>(wanted));
        pendingRight_.resize(old + static_cast<size_t>(wanted));
        // Past the end of the soundtrack the reader fills the rest with silence and returns a
        // smaller count. Only a negative result is an error, and samplesRead_ can move to `total`
        // regardless.
        if (soundtrack_.read(pendingLeft_.data() + old, pendingRight_.data() + old, static_cast<int>(wanted)) < 0) {
            return fail(soundtrack_.error());
        }
        samplesRead_ = total;
    }
    // An encoder that takes blocks of any size reports 0 here, so 1024 is used instead.
    const int frameSize = audio_->frame_size > 0 ? audio_->frame_size : 1024;
    size_t used = 0;
    while (pendingLeft_.size() - used >= static_cast<size_t>(frameSize) || (last && pendingLeft_.size() > used)) {
        int count = static_cast<int>(std::min<size_t>(frameSize, pendingLeft_.size() - used));
        // Without small last frames the tail is padded with silence.
        const int frameSamples =
            (count < frameSize && !(audio_->codec->capabilities & AV_CODEC_CAP_SMALL_LAST_FRAME)) ? frameSize : count;
        // The encoder may still refer to the last buffer, so each block gets a new one.
        // Unreferencing also resets the fields, which is why they are set again.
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
        // Advances by real samples without the padding; the time base is one sample, so the pts is
        // a sample position.
        soundPts_ += count;
        used += static_cast<size_t>(count);
        if (!encodeAndWrite(output_, audio_, stream_, packet_, sound_, error_)) {
            return false;
        }
    }
    // Removed once after the loop, so the remaining samples are moved a single time per call.
    pendingLeft_.erase(pendingLeft_.begin(), pendingLeft_.begin() + static_cast<long>(used));
    pendingRight_.erase(pendingRight_.begin(), pendingRight_.begin() + static_cast<long>(used));
    return true;
}

bool SoundTrack::flush() {
    return encodeAndWrite(output_, audio_, stream_, packet_, nullptr, error_);
}
