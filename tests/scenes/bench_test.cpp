#include "app/bench.h"
#include "support/test_files.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

namespace {

TEST(BenchFigures, MedianAndNearestRank95thPercentile) {
    struct Case { std::vector<double> times; double median, p95; };
    std::vector<double> oneToTwenty, oneToHundred;
    for (int i = 1; i <= 20; ++i) oneToTwenty.push_back(21 - i);  // unsorted on purpose
    for (int i = 1; i <= 100; ++i) oneToHundred.push_back(i);
    const Case cases[] = {
        {{}, 0, 0},
        {{4.0}, 4, 4},
        {{5, 1, 3}, 3, 5},
        {oneToTwenty, 10.5, 19},
        {oneToHundred, 50.5, 95},
    };
    for (const Case& c : cases) {
        double median = -1, p95 = -1;
        frameTimeFigures(c.times, median, p95);
        EXPECT_DOUBLE_EQ(median, c.median) << c.times.size();
        EXPECT_DOUBLE_EQ(p95, c.p95) << c.times.size();
    }
}

TEST(BenchFigures, JsonHasOneEntryPerScene) {
    std::vector<SceneBenchFigures> scenes(2);
    scenes[0] = {1, "intro", 2580, 9.1, 12.04, 109.89};
    scenes[1] = {2, "terrain", 30, 10.0, 11.0, 100.0};
    EXPECT_EQ(benchJson(640, 480, 812.5, scenes),
              "{\"size\": \"640x480\", \"startup_ms\": 812.5, \"scenes\": ["
              "{\"scene\": 1, \"name\": \"intro\", \"frames\": 2580, \"median_ms\": 9.1, \"p95_ms\": 12.0, \"fps\": 109.9}, "
              "{\"scene\": 2, \"name\": \"terrain\", \"frames\": 30, \"median_ms\": 10.0, \"p95_ms\": 11.0, \"fps\": 100.0}"
              "]}\n");
}

// Runs the program; returns its exit status and its standard error in `errors`.
int run(const std::string& arguments, std::string* errors = nullptr) {
    const std::string errorFile = testfiles::scratchPath("bench_stderr.txt");
    const std::string command =
        std::string("\"") + VELMORROW_BINARY + "\" " + arguments + " > /dev/null 2> " + errorFile;
    const int status = std::system(command.c_str());
    if (errors != nullptr) {
        std::ifstream in(errorFile);
        std::stringstream text;
        text << in.rdbuf();
        *errors = text.str();
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(BenchRun, CountsFramesPerSceneOverAStretch) {
    const std::string json = testfiles::scratchPath("bench_stretch.json");
    std::remove(json.c_str());
    // 42.5 .. 43.5 at 20 steps a second: 10 frames of the intro, 10 of the terrain flight.
    ASSERT_EQ(run("--bench --size 160x120 --fps 20 --from 42.5 --to 43.5 --json " + json), 0);
    std::ifstream in(json);
    std::stringstream text;
    text << in.rdbuf();
    const std::string body = text.str();
    EXPECT_NE(body.find("\"size\": \"160x120\""), std::string::npos) << body;
    EXPECT_NE(body.find("{\"scene\": 1, \"name\": \"intro\", \"frames\": 10,"), std::string::npos) << body;
    EXPECT_NE(body.find("{\"scene\": 2, \"name\": \"terrain\", \"frames\": 10,"), std::string::npos) << body;
    EXPECT_EQ(body.find("\"scene\": 3"), std::string::npos) << body;
}

TEST(BenchRun, UnwritableJsonFileFailsBeforeTheRun) {
    std::string errors;
    EXPECT_EQ(run("--bench --size 160x120 --from 1 --to 1.1 --json /nonexistent-dir/x.json", &errors), 1);
    EXPECT_EQ(errors, "velmorrow: cannot write /nonexistent-dir/x.json\n");
}

}  // namespace
