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
};

// The median and the 95th percentile (nearest rank) of frame times in ms;
// both 0 for an empty list.
void frameTimeFigures(std::vector<double> frameMs, double& medianMs, double& p95Ms);

// The figures as the JSON document --json writes.
std::string benchJson(int width, int height, double startupMs, const std::vector<SceneBenchFigures>& scenes);

// Runs the benchmark; returns the process exit code (0, or 1 on start-up failure
// or an unwritable JSON file).
int runBench(const CommandLine& options);
