// --join: segments rendered apart (--render --frames) put together into one
// capture. The video packets are copied as they are, shifted to their frame
// numbers; the soundtrack is encoded once for the whole stretch, so there is
// no AAC priming at the seams.
#include "offline/capture/capture.h"

#include "offline/capture/sound_track.h"
#include "offline/capture/soundtrack_reader.h"
#include "core/utf8_path.h"
#include "platform/replacement_file.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/log.h>
}

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

namespace {

constexpr const char* kSoundtrackFile = "music.mp3";

// avformat_close_input wants the address of the pointer so that it can null it. Here it nulls only
// the parameter, which is enough because the unique_ptr gives up its own copy at the same time.
struct InputCloser {
    void operator()(AVFormatContext* input) const { avformat_close_input(&input); }
};
using Input = std::unique_ptr<AVFormatContext, InputCloser>;

// av_packet_free drops the packet's data reference as well as the packet, so a return from the
// middle of a read loop leaks neither.
struct PacketFree {
    void operator()(AVPacket* packet) const { av_packet_free(&packet); }
};
using Packet = std::unique_ptr<AVPacket, PacketFree>;

// One segment as checked: what it says it is and what it holds.
struct Segment {
    std::string path;
    SegmentTag tag;
    // Copied out of the input, since that is closed once the check ends. checkCoverage compares it
    // between segments.
    std::vector<uint8_t> codecHeader;  // the H.264 stream's extradata (its settings)
};

// A capture described for a message: what a segment belongs to.
std::string describe(const SegmentTag& tag) {
    char text[160];
    // Nine significant digits tell any two floats apart, so captures whose times differ only in
    // the last bit still read differently in the message.
    std::snprintf(text, sizeof text, "%dx%d at %d/%d fps, from %.9g to %.9g s, crf %d, preset %s", tag.width, tag.height,
                  tag.fpsNum, tag.fpsDen, static_cast<double>(tag.from), static_cast<double>(tag.to), tag.crf,
                  tag.preset.c_str());
    return text;
}

// Whether two segments belong to one capture (their frames apart).
bool sameCapture(const SegmentTag& a, const SegmentTag& b) {
    // The times are compared exactly, since every frame's time is computed from them. The frame
    // range is left out because it differs from segment to segment.
    return a.from == b.from && a.to == b.to && a.fpsNum == b.fpsNum && a.fpsDen == b.fpsDen && a.width == b.width &&
           a.height == b.height && a.crf == b.crf && a.preset == b.preset;
}

std::string frameRange(long first, long last) {
    // Both ends are included: 7 and 7 give "frame 7", 0 and 599 give "frames 0-599".
    return first == last ? "frame " + std::to_string(first)
                         : "frames " + std::to_string(first) + "-" + std::to_string(last);
}

Input openInput(const std::string& path, std::string& error) {
    // A failed avformat_open_input frees what it allocated, so the context gets its owner only
    // after a successful open.
    AVFormatContext* raw = nullptr;
    int status = avformat_open_input(&raw, path.c_str(), nullptr, nullptr);
    if (status < 0) {
        error = "cannot read it (" + avError(status) + ")";
        return nullptr;
    }
    Input input(raw);
    // Fills in stream details such as the average frame rate, which checkSegment compares. Packets
    // read for this are buffered and still come out of av_read_frame, so a later count starts at
    // the first one.
    if ((status = avformat_find_stream_info(input.get(), nullptr)) < 0) {
        error = "cannot read it (" + avError(status) + ")";
        return nullptr;
    }
    return input;
}

// Reads the segment at `path` through, checking it belongs to the capture
// `wanted` describes (apart from its frames) and holds every frame it says.
bool checkSegment(const std::string& path, const SegmentTag& wanted, Segment& segment, std::string& error) {
    // The cheap checks of tag and stream come first; only a file that passes them is read to its
    // end. The segment is filled in along the way, so its contents count only when this returns
    // true.
    Input input = openInput(path, error);
    if (!input) {
        return false;
    }
    const AVDictionaryEntry* comment = av_dict_get(input->metadata, "comment", nullptr, 0);
    if (!comment || !parseSegmentTag(comment->value, segment.tag)) {
        error = "not a segment of a capture (made by --render --frames)";
        return false;
    }
    const SegmentTag& tag = segment.tag;
    if (!sameCapture(tag, wanted)) {
        error = "a segment of another capture (" + describe(tag) + "; this join's: " + describe(wanted) + ")";
        return false;
    }
    // A file with more than one stream is refused too: segments are video only, and the sound is
    // made anew in the join.
    const AVStream* stream = input->nb_streams == 1 ? input->streams[0] : nullptr;
    // av_cmp_q compares values, not terms, so a stream that reports 2997/100 matches a tag of
    // 29970/1000.
    if (!stream || stream->codecpar->codec_id != AV_CODEC_ID_H264 || stream->codecpar->width != tag.width ||
        stream->codecpar->height != tag.height ||
        av_cmp_q(stream->avg_frame_rate, AVRational{tag.fpsNum, tag.fpsDen}) != 0) {
        error = "its video is not the H.264 stream its tag describes";
        return false;
    }
    segment.path = path;
    segment.codecHeader.assign(stream->codecpar->extradata,
                               stream->codecpar->extradata + stream->codecpar->extradata_size);
    Packet packet(av_packet_alloc());
    long frames = 0;
    int status = 0;
    while ((status = av_read_frame(input.get(), packet.get())) == 0) {
        // The flags and size must be read before the unref below, which resets the packet's
        // fields.
        const bool whole = !(packet->flags & AV_PKT_FLAG_CORRUPT) && packet->size > 0;
        // Only the first packet has to be a key frame. Without one there, the start of the segment
        // would refer to frames that the joined file takes from another encoding.
        const bool startsClean = frames > 0 || (packet->flags & AV_PKT_FLAG_KEY);
        av_packet_unref(packet.get());
        if (!whole || !startsClean) {
            // The frame number counts packets in file order: with a tag that starts at 600 and 12
            // packets already accepted, the damaged one is reported as frame 612.
            error = whole ? "does not start on a key frame"
                          : "cut short or damaged at frame " + std::to_string(tag.first + frames) + " (it holds " +
                                frameRange(tag.first, tag.last) + ")";
            return false;
        }
        ++frames;
    }
    // The loop also ends on a read error, hence the test for end of file. The count catches a file
    // that ends early but cleanly between two packets.
    if (status != AVERROR_EOF || frames != tag.frames()) {
        error = "cut short: " + std::to_string(frames) + " of its " + std::to_string(tag.frames()) + " frames (" +
                frameRange(tag.first, tag.last) + ") read";
        return false;
    }
    return true;
}

// The segments in frame order must cover frames 0..total-1 once each.
bool checkCoverage(const std::vector<Segment>& segments, long total, std::string& error) {
    // The first frame not yet covered. Segments 0-599 and 600-1199 take it from 0 to 600 to 1200,
    // which must equal the total; if the second began at 700, frames 600-699 would be reported
    // missing. The list must not be empty, as the messages use its first and last entries.
    long next = 0;
    for (size_t i = 0; i < segments.size(); ++i) {
        const Segment& s = segments[i];
        if (s.tag.first > next) {
            error = s.path + ": " + frameRange(next, s.tag.first - 1) + " are missing before it";
            return false;
        }
        if (s.tag.first < next) {
            // The shared range ends with whichever segment stops first. After one ending at 599, a
            // segment 500-700 shares 500-599, and a segment 500-549 shares all of its own frames.
            // A segment given twice ends up here as well.
            error = s.path + ": overlaps " + segments[i - 1].path + " (" +
                    frameRange(s.tag.first, std::min(next, s.tag.last + 1) - 1) + " in both)";
            return false;
        }
        // The joined stream carries one codec header, taken from the first segment, so packets
        // encoded with other settings would not decode under it.
        if (s.codecHeader != segments.front().codecHeader) {
            error = s.path + ": encoded with other codec settings than " + segments.front().path;
            return false;
        }
        next = s.tag.last + 1;
    }
    if (next != total) {
        error = segments.back().path + ": " + frameRange(next, total - 1) + " are missing after it (the capture has " +
                std::to_string(total) + " frames)";
        return false;
    }
    return true;
}

// The joined file being written: the segments' video stream as it is, and
// the soundtrack encoded for the frames written so far.
class JoinWriter {
public:
    JoinWriter(const SegmentTag& capture, SoundtrackReader& soundtrack) : capture_(capture), sound_(soundtrack) {}
    // After a successful finish() the file is already closed and pb is null, so it is closed here
    // only when writing stopped early. Freeing the context does not close it, and a null context
    // is accepted.
    ~JoinWriter() {
        if (output_ && output_->pb) {
            avio_closep(&output_->pb);
        }
        avformat_free_context(output_);
    }
    // A copy would close and free the same output a second time.
    JoinWriter(const JoinWriter&) = delete;
    JoinWriter& operator=(const JoinWriter&) = delete;

    // Comes first, then addSegment for each segment in frame order, then finish once. `model`
    // lends only its codec parameters, which are copied, extradata included.
    bool open(const std::string& path, const AVStream* model) {
        int status = avformat_alloc_output_context2(&output_, nullptr, "mp4", path.c_str());
        if (status < 0 || !output_) {
            return fail("no MP4 writer in this FFmpeg: " + avError(status));
        }
        video_ = avformat_new_stream(output_, nullptr);
        if (!video_ || avcodec_parameters_copy(video_->codecpar, model->codecpar) < 0) {
            return fail("out of memory");
        }
        // Zero lets the MP4 muxer pick the tag that suits it instead of inheriting the one from
        // the input.
        video_->codecpar->codec_tag = 0;
        // Only a request: the muxer may choose another time base when the header is written, which
        // is why addSegment rescales each packet before writing it.
        video_->time_base = frameDuration();
        video_->avg_frame_rate = AVRational{capture_.fpsNum, capture_.fpsDen};
        // The sound stream has to exist before the file is started, since the MP4 header fixes the
        // set of streams.
        if (!sound_.open(output_)) {
            return fail(sound_.error());
        }
        std::string error;
        return startMp4File(output_, path, error) || fail(error);
    }

    // Copies every packet of the segment, moved to its frames' place.
    bool addSegment(const Segment& segment) {
        std::string error;
        Input input = openInput(segment.path, error);
        if (!input) {
            return fail(segment.path + ": " + error);
        }
        // The unit of the segment's own timestamps. With 1/15360 at 60 fps, a timestamp of 2560 is
        // frame 10 of the segment; if the segment starts at 600, it becomes frame 610 of the
        // capture.
        const AVRational from = input->streams[0]->time_base;
        Packet packet(av_packet_alloc());
        int status = 0;
        while ((status = av_read_frame(input.get(), packet.get())) == 0) {
            // Frame numbers within the segment, then within the capture.
            for (int64_t* ts : {&packet->pts, &packet->dts}) {
                *ts = av_rescale_q(*ts, from, frameDuration()) + segment.tag.first;
            }
            // One frame, in the same unit as the timestamps at this point; all three are converted
            // together below.
            packet->duration = 1;
            // The byte position belonged to the segment's file and means nothing in the new one.
            packet->pos = -1;
            packet->stream_index = video_->index;
            // The muxer needs rising decode times. They may start below the first frame number
            // when frames are reordered: a 600-frame segment running from -2 to 597 is followed by
            // one starting at 600 - 2 = 598, which still fits.
            if (packet->dts <= lastDts_) {
                av_packet_unref(packet.get());
                return fail(segment.path + ": its timestamps run back into the segment before it");
            }
            lastDts_ = packet->dts;
            av_packet_rescale_ts(packet.get(), frameDuration(), video_->time_base);
            // Takes over the packet's data and leaves it blank, even on failure, so it needs no
            // unref and can be filled again. The muxer holds packets back as needed to order video
            // and sound by time.
            if ((status = av_interleaved_write_frame(output_, packet.get())) < 0) {
                return fail("cannot write the video: " + avError(status));
            }
            ++framesWritten_;
            // The sound up to the end of the frames so far keeps the streams
            // interleaved.
            if (!sound_.encodeUntil(soundSamplesFor(framesWritten_), false)) {
                return fail(sound_.error());
            }
        }
        // Any other status means that reading failed midway, although the segment was read through
        // once before.
        if (status != AVERROR_EOF) {
            return fail(segment.path + ": cannot read it (" + avError(status) + ")");
        }
        return true;
    }

    bool finish() {
        // The rest of the sound has to be in the file before the trailer, which completes the
        // index of all packets.
        if (!sound_.encodeUntil(soundSamplesFor(framesWritten_), true) || !sound_.flush()) {
            return fail(sound_.error());
        }
        int status = av_write_trailer(output_);
        // Closing can still report a failed write, so its result counts. It also nulls pb, which
        // keeps the destructor from closing the file again.
        if (status < 0 || (status = avio_closep(&output_->pb)) < 0) {
            return fail("cannot complete the video: " + avError(status));
        }
        return true;
    }

    const std::string& error() const { return error_; }

private:
    // Returns false so that a caller can record the reason and leave in one statement.
    bool fail(const std::string& reason) {
        error_ = reason;
        return false;
    }

    // The inverse of the frame rate, 1/60 s at 60 fps. Used as a time base, it makes timestamps
    // plain frame numbers.
    AVRational frameDuration() const { return AVRational{capture_.fpsDen, capture_.fpsNum}; }

    int64_t soundSamplesFor(int64_t frames) const {
        // Computed from the total each time, so rounding never adds up. At 29970/1000 fps one
        // frame gives 1471 samples and two give 2943, where adding 1471 twice would fall one
        // short.
        return av_rescale(frames, static_cast<int64_t>(kCaptureSampleRate) * capture_.fpsDen, capture_.fpsNum);
    }

    SegmentTag capture_;
    SoundTrack sound_;
    std::string error_;
    AVFormatContext* output_ = nullptr;
    // Belongs to output_ and is freed with it.
    AVStream* video_ = nullptr;
    // In capture frame numbers, not the muxer's time base, and kept across segments so that the
    // seams are checked too. The starting value lets a negative first decode time through.
    int64_t lastDts_ = INT64_MIN;
    // Runs over all segments and sets how far the sound is encoded.
    int64_t framesWritten_ = 0;
};

void complain(const std::string& what, const std::string& reason) {
    std::fprintf(stderr, "velmorrow: %s: %s\n", what.c_str(), reason.c_str());
}

// Writes the joined file at `partial`; false with the reason in `error`.
bool writeJoined(const std::string& partial, const std::vector<Segment>& segments, const SegmentTag& capture,
                 SoundtrackReader& soundtrack, std::string& error) {
    // Kept open only to describe the video stream; addSegment opens the first segment again to
    // read its packets from the start.
    Input model = openInput(segments.front().path, error);
    if (!model) {
        error = segments.front().path + ": " + error;
        return false;
    }
    JoinWriter writer(capture, soundtrack);
    bool ok = writer.open(partial, model->streams[0]);
    // Stops at the first failure, so the error taken below is the one that ended the writing.
    for (size_t i = 0; ok && i < segments.size(); ++i) {
        ok = writer.addSegment(segments[i]);
    }
    ok = ok && writer.finish();
    if (!ok) {
        error = writer.error();
    }
    return ok;
}

}  // namespace

int runJoin(const CommandLine& options) {
    const std::string& target = options.file;
    const CaptureFormat format = captureFormat(options);
    // Counted as runRender counts it, so the segments' frame numbers and this total refer to the
    // same frames.
    const long total = captureFrameCount(options.from, options.to, format.fpsNum, format.fpsDen);
    // Serves as the pattern for every segment; its range spans the whole capture and is not
    // compared.
    const SegmentTag capture = segmentTagFor(options, format, 0, total - 1);
    // Every segment is read through before anything is written; a damaged
    // one is reported by our message alone.
    av_log_set_level(AV_LOG_QUIET);
    std::vector<Segment> segments(options.segments.size());
    std::string error;
    for (size_t i = 0; i < segments.size(); ++i) {
        if (!checkSegment(options.segments[i], capture, segments[i], error)) {
            complain(options.segments[i], error);
            return 1;
        }
    }
    // Segments may be given in any order. Those with the same first frame keep the order given, so
    // the overlap message names the later one.
    std::stable_sort(segments.begin(), segments.end(),
                     [](const Segment& a, const Segment& b) { return a.tag.first < b.tag.first; });
    if (!checkCoverage(segments, total, error)) {
        std::fprintf(stderr, "velmorrow: %s\n", error.c_str());
        return 1;
    }

    av_log_set_level(AV_LOG_ERROR);
    SoundtrackReader soundtrack;
    // The sample at which the capture begins: a start at 12.5 s gives 551250.
    const long long firstSample = std::llround(static_cast<double>(options.from) * kCaptureSampleRate);
    if (!soundtrack.open(kSoundtrackFile, kCaptureSampleRate, firstSample, error)) {
        std::fprintf(stderr, "velmorrow: %s\n", error.c_str());
        return 1;
    }
    // Written under a name of its own beside the target, removed again unless
    // it takes the target's place.
    platform::ReplacementFile joined;
    if (!joined.create(pathFromUtf8(target), error)) {
        complain(target, error);
        return 1;
    }
    if (!writeJoined(joined.path().u8string(), segments, capture, soundtrack, error)) {
        complain(target, error);
        return 1;
    }
    if (!joined.commit(error)) {
        // The segments were joined in full, so only the name is at fault and the file is kept for
        // the user to rename.
        joined.keep();
        complain(target, "cannot rename the joined video into place (" + error + "); it is kept as " +
                             joined.path().u8string());
        return 1;
    }
    std::fprintf(stderr, "velmorrow: wrote %s: %ld frames from %zu segments\n", target.c_str(), total,
                 segments.size());
    return 0;
}

int runListSegments(const CommandLine& options) {
    const CaptureFormat format = captureFormat(options);
    const long total = captureFrameCount(options.from, options.to, format.fpsNum, format.fpsDen);
    // With 1450 frames in segments of 600 this prints 0-599, 600-1199 and 1200-1449. segmentFrames
    // must be above zero or the loop would not advance; a capture without frames prints nothing.
    for (long first = 0; first < total; first += options.segmentFrames) {
        std::printf("%ld-%ld\n", first, std::min(total, first + options.segmentFrames) - 1);
    }
    return 0;
}

// Carries on after a bad segment, unlike runJoin, so one run reports them all. Each is judged
// alone: gaps, overlaps and differing codec headers between segments show up only in the join.
int runCheckSegments(const CommandLine& options) {
    const CaptureFormat format = captureFormat(options);
    const long total = captureFrameCount(options.from, options.to, format.fpsNum, format.fpsDen);
    const SegmentTag capture = segmentTagFor(options, format, 0, total - 1);
    av_log_set_level(AV_LOG_QUIET);
    int status = 0;
    for (const std::string& path : options.segments) {
        Segment segment;
        std::string error;
        if (checkSegment(path, capture, segment, error)) {
            std::printf("%s: %s, complete\n", path.c_str(), frameRange(segment.tag.first, segment.tag.last).c_str());
        } else {
            std::printf("%s: %s\n", path.c_str(), error.c_str());
            status = 1;
        }
    }
    return status;
}
