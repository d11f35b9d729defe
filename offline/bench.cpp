#include "offline/bench.h"

#include "offline/offscreen.h"
#include "app/timeline.h"
#include "core/replace_file.h"
#include "core/utf8_path.h"
#include "platform/end_request.h"

#include <GL/gl.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <sstream>

namespace {

using Clock = std::chrono::steady_clock;

// Milliseconds between two readings.
double millisecondsBetween(Clock::time_point from, Clock::time_point to) {
    return std::chrono::duration<double, std::milli>(to - from).count();
}


// Escapes a string for a JSON string literal (scene names are plain ASCII).
std::string jsonString(const std::string& text) {
    std::string out = "\"";
    for (char c : text) {
        if (c == '"' || c == '\\') {
            out += '\\';
        }
        out += c;
    }
    return out + "\"";
}

// One number with one decimal, as the report prints it.
std::string oneDecimal(double value) {
    char text[64];
    std::snprintf(text, sizeof text, "%.1f", value);
    return text;
}

// A duration with two decimals, as the per-frame list gives it.
std::string twoDecimals(double value) {
    char text[64];
    std::snprintf(text, sizeof text, "%.2f", value);
    return text;
}

// A show time to the millisecond.
std::string showTimeText(float t) {
    char text[64];
    std::snprintf(text, sizeof text, "%.3f", static_cast<double>(t));
    return text;
}

// The table printed on stdout.
void printTable(int width, int height, double startupMs, const std::vector<SceneBenchFigures>& scenes) {
    std::printf("size %dx%d, start-up %.1f ms\n", width, height, startupMs);
    std::printf("%-5s %-10s %7s %10s %10s %8s %10s %11s %9s\n", "scene", "name", "frames", "median ms", "p95 ms",
                "fps", "p99 ms", "slowest ms", "at s");
    for (const SceneBenchFigures& s : scenes) {
        std::printf("%-5d %-10s %7d %10.2f %10.2f %8.1f %10.2f %11.2f %9.2f\n", s.scene, s.name.c_str(), s.frames,
                    s.medianMs, s.p95Ms, s.fps, s.p99Ms, s.slowestMs, s.slowestAt);
    }
}

// The value at percentile q of a sorted list by nearest rank: the smallest
// value with at least q of the list at or below it.
double nearestRank(const std::vector<double>& sorted, double q) {
    const size_t rank = static_cast<size_t>(std::ceil(q * static_cast<double>(sorted.size()) - 1e-9));
    return sorted[std::max<size_t>(rank, 1) - 1];
}

}  // namespace

void frameTimeFigures(std::vector<double> frameMs, double& medianMs, double& p95Ms, double& p99Ms) {
    medianMs = 0.0;
    p95Ms = 0.0;
    p99Ms = 0.0;
    if (frameMs.empty()) {
        return;
    }
    std::sort(frameMs.begin(), frameMs.end());
    const size_t n = frameMs.size();
    medianMs = n % 2 == 1 ? frameMs[n / 2] : 0.5 * (frameMs[n / 2 - 1] + frameMs[n / 2]);
    p95Ms = nearestRank(frameMs, 0.95);
    p99Ms = nearestRank(frameMs, 0.99);
}

SceneBenchFigures sceneFigures(int scene, const std::string& name, const std::vector<BenchFrame>& frames) {
    SceneBenchFigures s;
    s.scene = scene;
    s.name = name;
    std::vector<double> frameMs;
    for (const BenchFrame& f : frames) {
        if (f.scene != scene) {
            continue;
        }
        frameMs.push_back(f.ms);
        if (f.ms > s.slowestMs) {
            s.slowestMs = f.ms;
            s.slowestAt = f.showTime;
        }
    }
    s.frames = static_cast<int>(frameMs.size());
    frameTimeFigures(frameMs, s.medianMs, s.p95Ms, s.p99Ms);
    s.fps = s.medianMs > 0.0 ? 1000.0 / s.medianMs : 0.0;
    return s;
}

std::string benchJson(int width, int height, double startupMs, const std::vector<SceneBenchFigures>& scenes,
                      const std::vector<BenchFrame>& frames) {
    std::ostringstream out;
    out << "{\"size\": \"" << width << "x" << height << "\", \"startup_ms\": " << oneDecimal(startupMs)
        << ", \"scenes\": [";
    for (size_t i = 0; i < scenes.size(); ++i) {
        const SceneBenchFigures& s = scenes[i];
        out << (i ? ", " : "") << "{\"scene\": " << s.scene << ", \"name\": " << jsonString(s.name)
            << ", \"frames\": " << s.frames << ", \"median_ms\": " << oneDecimal(s.medianMs)
            << ", \"p95_ms\": " << oneDecimal(s.p95Ms) << ", \"fps\": " << oneDecimal(s.fps)
            << ", \"p99_ms\": " << oneDecimal(s.p99Ms) << ", \"slowest_ms\": " << twoDecimals(s.slowestMs)
            << ", \"slowest_at\": " << showTimeText(s.slowestAt) << "}";
    }
    // Every frame in play order: its show time, scene and duration.
    out << "], \"frame_times\": [";
    for (size_t i = 0; i < frames.size(); ++i) {
        out << (i ? ", " : "") << "{\"t\": " << showTimeText(frames[i].showTime) << ", \"scene\": " << frames[i].scene
            << ", \"ms\": " << twoDecimals(frames[i].ms) << "}";
    }
    out << "]}\n";
    return out.str();
}

int runBench(const CommandLine& options) {
    // A report file that cannot be made fails before the long run; the file is
    // written only at the end, so an earlier one stays until the new one is whole.
    std::string error;
    if (!options.jsonFile.empty() && !canReplaceFile(pathFromUtf8(options.jsonFile), error)) {
        std::fprintf(stderr, "velmorrow: cannot write %s: %s\n", options.jsonFile.c_str(), error.c_str());
        return 1;
    }
    if (!openOffscreen(options.width, options.height)) {
        return 1;
    }
    const Clock::time_point loadStart = Clock::now();
    if (!loadOffscreenShow()) {
        closeOffscreen();
        return 1;
    }
    glFinish();
    const double startupMs = millisecondsBetween(loadStart, Clock::now());

    // Every frame's time, in play order.
    std::vector<BenchFrame> frames;
    const float from = std::max(options.from, 0.0f);
    const float to = std::min(options.to, kShowEnd);
    replayStateBefore(from, options.fps);
    for (long frame = 0;; ++frame) {
        const float t = fixedStepTime(from, frame, options.fps);
        if (t >= to) {
            break;
        }
        const TimelineScene* scene = sceneAt(t);
        const Clock::time_point frameStart = Clock::now();
        const int running = renderFrameAt(t);
        glFinish();
        const double ms = millisecondsBetween(frameStart, Clock::now());
        if (scene != nullptr) {
            frames.push_back(BenchFrame{t, scene->number, ms});
        }
        if (running == 0 || platform::endRequested()) {
            break;
        }
    }
    closeOffscreen();
    // Asked to end: no table, and an earlier report stays as it was.
    if (platform::endRequested()) {
        return 1;
    }
    if (frames.empty()) {
        std::fprintf(stderr, "velmorrow: --from %g --to %g holds no frame of a scene (the last one ends at %g s)\n",
                     static_cast<double>(options.from), static_cast<double>(options.to),
                     static_cast<double>(timelineScenes()[kSceneCount - 1].end));
        return 1;
    }

    std::vector<SceneBenchFigures> figures;
    for (int i = 0; i < kSceneCount; ++i) {
        const SceneBenchFigures s = sceneFigures(timelineScenes()[i].number, timelineScenes()[i].name, frames);
        if (s.frames > 0) {
            figures.push_back(s);
        }
    }
    printTable(options.width, options.height, startupMs, figures);
    if (!options.jsonFile.empty() &&
        !replaceFileWith(pathFromUtf8(options.jsonFile), benchJson(options.width, options.height, startupMs, figures, frames),
                         error)) {
        std::fprintf(stderr, "velmorrow: cannot write %s: %s\n", options.jsonFile.c_str(), error.c_str());
        return 1;
    }
    return 0;
}
