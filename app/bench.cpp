/*
 * Times the show frame by frame on an offscreen GL context and reports how long the frames of each
 * scene took. runBench opens the context, loads the show, then steps through show time at a fixed
 * rate and files each frame's duration under the scene it falls in. After the context is closed,
 * frameTimeFigures reduces each scene's list to a median and a 95th percentile, printTable prints
 * them, and benchJson formats the same figures for the optional file. Each timing ends with
 * glFinish, so it covers the drawing itself and not just the issuing of commands.
 */
#include "app/bench.h"

#include "app/offscreen.h"
#include "app/timeline.h"

#include <GL/gl.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <fstream>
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

// The table printed on stdout.
void printTable(int width, int height, double startupMs, const std::vector<SceneBenchFigures>& scenes) {
    std::printf("size %dx%d, start-up %.1f ms\n", width, height, startupMs);
    std::printf("%-5s %-10s %7s %10s %10s %8s\n", "scene", "name", "frames", "median ms", "p95 ms", "fps");
    for (const SceneBenchFigures& s : scenes) {
        std::printf("%-5d %-10s %7d %10.2f %10.2f %8.1f\n", s.scene, s.name.c_str(), s.frames, s.medianMs, s.p95Ms,
                    s.fps);
    }
}

}  // namespace

// Takes the list by value because it sorts it; the caller's frames stay in play order.
void frameTimeFigures(std::vector<double> frameMs, double& medianMs, double& p95Ms) {
    medianMs = 0.0;
    p95Ms = 0.0;
    if (frameMs.empty()) {
        return;
    }
    std::sort(frameMs.begin(), frameMs.end());
    const size_t n = frameMs.size();
    // An even count has no middle element, so the two around the centre are averaged: 10, 12, 14,
    // 30 gives 13.
    medianMs = n % 2 == 1 ? frameMs[n / 2] : 0.5 * (frameMs[n / 2 - 1] + frameMs[n / 2]);
    // Nearest rank: the smallest value with at least 95 % of the list at or below it.
    const size_t rank = static_cast<size_t>(std::ceil(0.95 * static_cast<double>(n)));
    // The rank counts from 1: 30 frames give ceil(28.5) = 29, so index 28 is read.
    p95Ms = frameMs[std::max<size_t>(rank, 1) - 1];
}

std::string benchJson(int width, int height, double startupMs, const std::vector<SceneBenchFigures>& scenes) {
    std::ostringstream out;
    out << "{\"size\": \"" << width << "x" << height << "\", \"startup_ms\": " << oneDecimal(startupMs)
        << ", \"scenes\": [";
    for (size_t i = 0; i < scenes.size(); ++i) {
        const SceneBenchFigures& s = scenes[i];
        out << (i ? ", " : "") << "{\"scene\": " << s.scene << ", \"name\": " << jsonString(s.name)
            << ", \"frames\": " << s.frames << ", \"median_ms\": " << oneDecimal(s.medianMs)
            << ", \"p95_ms\": " << oneDecimal(s.p95Ms) << ", \"fps\": " << oneDecimal(s.fps) << "}";
    }
    out << "]}\n";
    return out.str();
}

int runBench(const CommandLine& options) {
    // The report file is opened first, so a wrong path fails before the long run.
    std::ofstream json;
    if (!options.jsonFile.empty()) {
        json.open(options.jsonFile, std::ios::binary | std::ios::trunc);
        if (!json) {
            std::fprintf(stderr, "velmorrow: cannot write %s\n", options.jsonFile.c_str());
            return 1;
        }
    }
    if (!openOffscreen(options.width, options.height)) {
        return 1;
    }
    // The clock starts once the context is open, so the start-up figure covers loading alone.
    const Clock::time_point loadStart = Clock::now();
    if (!loadOffscreenShow()) {
        closeOffscreen();
        return 1;
    }
    // Waits for GL work the load has queued, which could otherwise be charged to the first frame.
    glFinish();
    const double startupMs = millisecondsBetween(loadStart, Clock::now());

    // Frame times per scene, in timeline order.
    std::vector<std::vector<double>> sceneFrames(kSceneCount);
    const float from = std::max(options.from, 0.0f);
    const float to = std::min(options.to, kShowEnd);
    // Runs after the start-up reading and before the first frame's, so its cost is in no figure.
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
        // A frame that falls in no scene is drawn but not counted. Scene numbers start at 1, the
        // lists at index 0.
        if (scene != nullptr) {
            sceneFrames[scene->number - 1].push_back(ms);
        }
        if (running == 0) {
            break;
        }
    }
    closeOffscreen();

    std::vector<SceneBenchFigures> figures;
    for (int i = 0; i < kSceneCount; ++i) {
        // A scene without timed frames gets no row, instead of one full of zeros.
        if (sceneFrames[i].empty()) {
            continue;
        }
        SceneBenchFigures s;
        // List i was filled from the scene numbered i + 1, so the timeline has to hold its scenes
        // in number order without gaps.
        s.scene = timelineScenes()[i].number;
        s.name = timelineScenes()[i].name;
        s.frames = static_cast<int>(sceneFrames[i].size());
        frameTimeFigures(sceneFrames[i], s.medianMs, s.p95Ms);
        s.fps = s.medianMs > 0.0 ? 1000.0 / s.medianMs : 0.0;
        figures.push_back(s);
    }
    printTable(options.width, options.height, startupMs, figures);
    if (json.is_open()) {
        json << benchJson(options.width, options.height, startupMs, figures);
        json.close();
        // Closing flushes the buffer, so a full disk may show up only here.
        if (json.fail()) {
            std::fprintf(stderr, "velmorrow: cannot write %s\n", options.jsonFile.c_str());
            return 1;
        }
    }
    return 0;
}
