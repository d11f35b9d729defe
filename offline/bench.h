// --bench: the show played offscreen on a virtual clock at fixed steps, as fast
// as the renderer allows, with frame-time figures per scene.
#pragma once

#include "app/command_line.h"

#include <string>
#include <vector>

// Frame-time figures of one scene over the benchmarked stretch.
struct SceneBenchFigures {
    int scene = 0;
    std::string name;
    int frames = 0;
    double medianMs = 0.0;
    double p95Ms = 0.0;
    double fps = 0.0;  // 1000 / median
    double p99Ms = 0.0;
    double slowestMs = 0.0;
    float slowestAt = 0.0f;  // show time of the slowest frame
};

// One benchmarked frame: its show time, scene and duration.
struct BenchFrame {
    float showTime = 0.0f;
    int scene = 0;
    double ms = 0.0;
};

// The median and the 95th and 99th percentiles (nearest rank) of frame times
// in ms; all 0 for an empty list.
void frameTimeFigures(std::vector<double> frameMs, double& medianMs, double& p95Ms, double& p99Ms);

// The figures of one scene's frames (those of `frames` whose scene it is).
SceneBenchFigures sceneFigures(int scene, const std::string& name, const std::vector<BenchFrame>& frames);

// The figures as the JSON document --json writes, every frame's time included.
std::string benchJson(int width, int height, double startupMs, const std::vector<SceneBenchFigures>& scenes,
                      const std::vector<BenchFrame>& frames);

// Runs the benchmark; returns the process exit code (0, or 1 on start-up failure,
// a stretch with no frame of a scene or an unwritable JSON file, which leaves an
// earlier file there as it was).
int runBench(const CommandLine& options);
