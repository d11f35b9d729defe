// The command line: no arguments plays the show; options start it later or add
// single frames, captures to video, benchmarks and file inspection, all
// without a display.
#pragma once

#include <string>
#include <vector>

enum class RunMode { Show, Shot, Bench, Render, Join, ListSegments, CheckSegments, Inspect, Gallery, SetupOnly, Help, Version };

struct CommandLine {
    RunMode mode = RunMode::Show;
    float time = 0.0f;       // --shot T
    std::string file;        // --shot/--render/--join/--inspect/--gallery FILE
    int width = 640;         // --size WxH
    int height = 480;
    float fps = 60.0f;       // --fps N
    float from = 0.0f;       // --from T
    float to = 381.0f;       // --to T
    std::string jsonFile;    // --json FILE
    int crf = 18;            // --crf Q (video quality, 0 best .. 51 worst)
    float start = 0.0f;      // --start T (the show from T)
    // --frames A-B (with --render): frames A to B of the capture, both
    // included, counted from its first; a video-only segment. -1: all.
    long firstFrame = -1;
    long lastFrame = -1;
    std::vector<std::string> segments;  // --join FILE SEGMENT..., --check-segments SEGMENT...
    long segmentFrames = 0;             // --list-segments N
    // Every --shot T FILE given, in order (time and file above are the first).
    struct Shot {
        float time = 0.0f;
        std::string file;
    };
    std::vector<Shot> shots;
    // --in DIR (repeatable, with --shot): show directories to render the shots
    // in, one after another; FILE is then taken relative to each of them.
    std::vector<std::string> showDirectories;
};

// Parses argv; on failure returns false with a one-line reason in `error`.
bool parseCommandLine(const std::vector<std::string>& args, CommandLine& out, std::string& error);

// The --help text.
const char* usageText();
