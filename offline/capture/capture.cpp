#include "offline/capture/capture.h"

#include "app/offline_modes.h"
#include "offline/capture/bounded_queue.h"
#include "offline/capture/capture_encoder.h"
#include "offline/capture/segment.h"
#include "offline/offscreen.h"
#include "offline/capture/soundtrack_reader.h"
#include "app/timeline.h"
#include "core/utf8_path.h"
#include "platform/end_request.h"
#include "platform/replacement_file.h"
#include "platform/video.h"

#include <GL/gl.h>
#include <sys/resource.h>
extern "C" {
#include <libavutil/log.h>
}
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

constexpr const char* kSoundtrackFile = "music.mp3";
// Frames waiting between the renderer and the encoder: enough to ride out
// an expensive frame on either side, little memory (0.9 MB each at 640x480).
constexpr size_t kQueuedFrames = 8;
// x264 settings chosen by measuring captures of every scene on two cores:
// the renderer takes about two thirds of the CPU time, so the encoder must be
// cheap for the whole show to capture in less than its own length. superfast
// costs a few ms per 640x480 frame less than veryfast on the busiest scenes
// (ultrafast saves little more and makes files 60-80 % larger); x264's
// own thread count (0) costs the same CPU time as one thread and uses the
// second core while a stretch renders cheaply.
constexpr const char* kX264Preset = "superfast";
constexpr int kX264Threads = 0;

// CPU time of the whole process so far (every thread: ours, the GL
// rasteriser's and the encoder's), in seconds.
double processCpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + t.tv_usec / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

double msBetween(Clock::time_point from, Clock::time_point to) {
    return std::chrono::duration<double, std::milli>(to - from).count();
}

// "m:ss" for a number of seconds.
std::string minutesSeconds(double seconds) {
    const long whole = seconds > 0.0 ? static_cast<long>(seconds + 0.5) : 0;
    char text[32];
    std::snprintf(text, sizeof text, "%ld:%02ld", whole / 60, whole % 60);
    return text;
}

// The progress line on stderr: refreshed in place on a terminal, else a line
// at the first frame and every few seconds.
class Progress {
public:
    explicit Progress(long total) : total_(total), terminal_(isatty(STDERR_FILENO) != 0), start_(Clock::now()) {}

    void update(long done, float showTime, bool force = false) {
        const Clock::time_point now = Clock::now();
        const double sinceLast = msBetween(last_, now);
        const double interval = terminal_ ? 250.0 : 5000.0;
        if (!force && printed_ && sinceLast < interval) {
            return;
        }
        last_ = now;
        printed_ = true;
        const double elapsed = msBetween(start_, now) / 1000.0;
        const double fps = elapsed > 0.0 ? static_cast<double>(done) / elapsed : 0.0;
        const double left = fps > 0.0 ? static_cast<double>(total_ - done) / fps : 0.0;
        constexpr int kBarWidth = 24;
        const int filled = total_ > 0 ? static_cast<int>(kBarWidth * done / total_) : 0;
        std::string bar(static_cast<size_t>(filled), '#');
        bar.append(static_cast<size_t>(kBarWidth - filled), '.');
        std::fprintf(stderr, "%s[%s] %ld/%ld frames  show %6.2f s  %5.1f fps  %s left%s", terminal_ ? "\r" : "",
                     bar.c_str(), done, total_, static_cast<double>(showTime), fps, minutesSeconds(left).c_str(),
                     terminal_ ? "  " : "\n");
        std::fflush(stderr);
    }

    void end() {
        if (terminal_ && printed_) {
            std::fputc('\n', stderr);
        }
    }

private:
    long total_;
    bool terminal_;
    bool printed_ = false;
    Clock::time_point start_;
    Clock::time_point last_;
};

void complain(const std::string& target, const std::string& reason) {
    std::fprintf(stderr, "velmorrow: %s: %s\n", target.c_str(), reason.c_str());
}

}  // namespace

void frameRateFraction(float fps, int& numerator, int& denominator) {
    if (std::floor(fps) == fps) {
        numerator = static_cast<int>(fps);
        denominator = 1;
    } else {
        numerator = static_cast<int>(std::lround(static_cast<double>(fps) * 1000.0));
        denominator = 1000;
    }
}

float captureFrameTime(float from, int fpsNum, int fpsDen, long index) {
    // The steps of --bench and the replay, so held scene state lands alike.
    return fixedStepTime(from, index, static_cast<float>(static_cast<double>(fpsNum) / fpsDen));
}

long captureFrameCount(float from, float to, int fpsNum, int fpsDen) {
    long count = 0;
    while (captureFrameTime(from, fpsNum, fpsDen, count) < to) {
        ++count;
    }
    return count;
}

bool videoCaptureAvailable() {
    return true;
}

CaptureFormat captureFormat(const CommandLine& options) {
    CaptureFormat format;
    format.width = options.width;
    format.height = options.height;
    frameRateFraction(options.fps, format.fpsNum, format.fpsDen);
    format.crf = options.crf;
    format.preset = kX264Preset;
    format.threads = kX264Threads;
    return format;
}

SegmentTag segmentTagFor(const CommandLine& options, const CaptureFormat& format, long first, long last) {
    SegmentTag tag;
    tag.first = first;
    tag.last = last;
    tag.from = options.from;
    tag.to = options.to;
    tag.fpsNum = format.fpsNum;
    tag.fpsDen = format.fpsDen;
    tag.width = format.width;
    tag.height = format.height;
    tag.crf = format.crf;
    tag.preset = format.preset;
    return tag;
}

int runRender(const CommandLine& options) {
    const std::string& target = options.file;
    CaptureFormat format = captureFormat(options);
    const long captureFrames = captureFrameCount(options.from, options.to, format.fpsNum, format.fpsDen);
    // A segment (--frames) is frames first..last of the capture, by index, so
    // its frames are the whole capture's to the bit; it is video only.
    const bool segment = options.firstFrame >= 0;
    const long first = segment ? options.firstFrame : 0;
    if (segment && options.lastFrame >= captureFrames) {
        std::fprintf(stderr, "velmorrow: --frames: the capture from %g to %g s at %g fps has frames 0-%ld\n",
                     static_cast<double>(options.from), static_cast<double>(options.to),
                     static_cast<double>(options.fps), captureFrames - 1);
        return 2;
    }
    const long total = segment ? options.lastFrame - first + 1 : captureFrames;
    if (segment) {
        format.withSound = false;
        format.comment = formatSegmentTag(segmentTagFor(options, format, first, options.lastFrame));
    }
    // Our own progress and messages only; libav's chatter would bury them.
    av_log_set_level(AV_LOG_ERROR);

    // The sound, the GL context and the file first: a missing soundtrack or a
    // wrong path fails at once, before the long load.
    SoundtrackReader soundtrack;
    std::string error;
    const long long firstSample = std::llround(static_cast<double>(options.from) * kCaptureSampleRate);
    if (!segment && !soundtrack.open(kSoundtrackFile, kCaptureSampleRate, firstSample, error)) {
        std::fprintf(stderr, "velmorrow: %s\n", error.c_str());
        return 1;
    }
    if (!openOffscreen(options.width, options.height)) {
        return 1;
    }
    // The video is written under a name of its own beside the target (no
    // other run shares it) and removed again unless it takes the target's
    // place or is kept. End requests were caught from the start (see
    // runOfflineMode): one during the load stops the capture there.
    platform::ReplacementFile video;
    if (!video.create(pathFromUtf8(target), error)) {
        closeOffscreen();
        complain(target, error);
        return 1;
    }
    std::unique_ptr<CaptureEncoder> encoder = openMp4Encoder(video.path().u8string(), format, soundtrack, error);
    if (!encoder) {
        closeOffscreen();
        complain(target, error);
        return 1;
    }
    auto abandon = [&](int status) {
        encoder.reset();
        return status;
    };

    if (!loadOffscreenShow()) {
        closeOffscreen();
        return abandon(platform::endRequested() ? platform::endRequestExitStatus() : 1);
    }

    // The encoder thread takes frames as the renderer delivers them.
    BoundedQueue<std::vector<uint8_t>> queue(kQueuedFrames);
    std::atomic<long> encoded{0};
    bool encodeFailed = false;
    std::thread encoderThread([&] {
        std::vector<uint8_t> frame;
        while (queue.pop(frame)) {
            if (!encoder->addFrame(frame.data())) {
                encodeFailed = true;
                queue.close();
                return;
            }
            encoded.fetch_add(1);
        }
    });

    Progress progress(total);
    double renderMs = 0.0, readBackMs = 0.0;
    long rendered = 0;
    const Clock::time_point started = Clock::now();
    const double cpuAtStart = processCpuSeconds();
    replayStateBefore(captureFrameTime(options.from, format.fpsNum, format.fpsDen, first), options.fps);
    for (; rendered < total && !platform::endRequested(); ++rendered) {
        const float t = captureFrameTime(options.from, format.fpsNum, format.fpsDen, first + rendered);
        const Clock::time_point frameStart = Clock::now();
        renderFrameAt(t);
        glFinish();
        const Clock::time_point drawn = Clock::now();
        std::vector<uint8_t> pixels = platform::readBackBuffer(options.width, options.height);
        readBackMs += msBetween(drawn, Clock::now());
        renderMs += msBetween(frameStart, drawn);
        if (!queue.push(std::move(pixels))) {
            break;
        }
        progress.update(encoded.load(), t, rendered == 0);
    }
    queue.close();
    encoderThread.join();
    closeOffscreen();
    const long done = encoded.load();
    progress.update(done, captureFrameTime(options.from, format.fpsNum, format.fpsDen, first + done), true);
    progress.end();

    if (encodeFailed) {
        complain(target, encoder->error());
        return abandon(1);
    }
    // A segment is whole or not there: the join takes no shorter one.
    if (done == 0 || (segment && done < total)) {
        return abandon(platform::endRequested() ? platform::endRequestExitStatus() : 1);
    }
    if (!encoder->finish()) {
        complain(target, encoder->error());
        return abandon(1);
    }
    const double wallMs = msBetween(started, Clock::now());
    const double cpuSeconds = processCpuSeconds() - cpuAtStart;
    const EncodeStageTimes times = encoder->times();
    encoder.reset();
    // The finished video is kept where it is when it cannot take the target's
    // place: hours of rendering are not thrown away for a name.
    if (!video.commit(error)) {
        video.keep();
        complain(target, "cannot rename the finished video into place (" + error + "); it is kept as " +
                             video.path().u8string());
        return 1;
    }
    const double perFrame = 1.0 / static_cast<double>(done);
    std::fprintf(stderr,
                 "velmorrow: wrote %s: %ld frames in %.1f s (%.1f fps); per frame: render %.2f ms, read-back %.2f ms, "
                 "colour conversion %.2f ms, H.264 %.2f ms, sound %.2f ms; CPU %.1f s (%.2f ms per frame)\n",
                 target.c_str(), done, wallMs / 1000.0, static_cast<double>(done) * 1000.0 / wallMs,
                 renderMs * perFrame, readBackMs * perFrame, times.colourConversionMs * perFrame,
                 times.videoEncodeMs * perFrame, times.audioMs * perFrame, cpuSeconds, cpuSeconds * 1000.0 * perFrame);
    // Stopped early, the video is shorter; a request that came once every
    // frame was in (as the video was renamed into place) stopped nothing.
    return platform::endRequested() && done < total ? platform::endRequestExitStatus() : 0;
}
