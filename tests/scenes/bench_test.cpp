/*
 * Tests the frame time figures of the benchmark at two levels. The first group feeds hand-made
 * frame times to the functions that compute the figures and write the JSON, where results can be
 * stated exactly. The second group starts the built program through the shell with --bench and
 * reads back what it wrote, so timings are unknown there and the outputs are compared with one
 * another. Those runs depend on the JSON layout that the exact string test pins down.
 */
#include "offline/bench.h"
#include "support/test_files.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <regex>
#include <string>
#include <vector>

namespace {

TEST(BenchFigures, MedianAndNearestRank95thAnd99thPercentiles) {
    struct Case { std::vector<double> times; double median, p95, p99; };
    // With an even count the median is the mean of the middle pair, so 1 to 20 gives 10.5. The
    // percentiles take the value at rank n * p rounded up: for 20 values, 95 % is rank 19 exactly
    // and 99 % is 19.8, so rank 20. With three values both ranks round up to the largest.
    std::vector<double> oneToTwenty, oneToHundred;
    for (int i = 1; i <= 20; ++i) oneToTwenty.push_back(21 - i);  // unsorted on purpose
    for (int i = 1; i <= 100; ++i) oneToHundred.push_back(i);
    const Case cases[] = {
        {{}, 0, 0, 0},
        {{4.0}, 4, 4, 4},
        {{5, 1, 3}, 3, 5, 5},
        {oneToTwenty, 10.5, 19, 20},
        {oneToHundred, 50.5, 95, 99},
    };
    for (const Case& c : cases) {
        // Starting from -1 shows that the empty list really writes zeros, instead of leaving the
        // variables untouched.
        double median = -1, p95 = -1, p99 = -1;
        frameTimeFigures(c.times, median, p95, p99);
        EXPECT_DOUBLE_EQ(median, c.median) << c.times.size();
        EXPECT_DOUBLE_EQ(p95, c.p95) << c.times.size();
        EXPECT_DOUBLE_EQ(p99, c.p99) << c.times.size();
    }
}

// A scene's figures come from its own frames only; the slowest frame is
// named by its show time.
TEST(BenchFigures, SceneFiguresTakeOnlyThatScenesFramesAndNameTheSlowest) {
    // The terrain's 50 ms is slower than anything in the intro, and the scenes differ in count. A
    // frame counted for the wrong scene would therefore change the slowest time or the number of
    // frames.
    const std::vector<BenchFrame> frames = {
        {41.0f, 1, 9.0}, {41.1f, 1, 30.0}, {41.2f, 1, 8.0}, {42.6f, 2, 50.0}, {42.7f, 2, 5.0},
    };
    const SceneBenchFigures intro = sceneFigures(1, "intro", frames);
    EXPECT_EQ(intro.frames, 3);
    EXPECT_DOUBLE_EQ(intro.medianMs, 9.0);
    EXPECT_DOUBLE_EQ(intro.slowestMs, 30.0);
    EXPECT_FLOAT_EQ(intro.slowestAt, 41.1f);
    const SceneBenchFigures terrain = sceneFigures(2, "terrain", frames);
    EXPECT_EQ(terrain.frames, 2);
    EXPECT_DOUBLE_EQ(terrain.slowestMs, 50.0);
    EXPECT_FLOAT_EQ(terrain.slowestAt, 42.6f);
    // A scene without frames gives a count of 0 and no failure.
    EXPECT_EQ(sceneFigures(3, "tunnel", frames).frames, 0);
}

TEST(BenchFigures, JsonHasOneEntryPerScene) {
    std::vector<SceneBenchFigures> scenes(2);
    // Assigning a braced list replaces the whole struct, so the p99 and slowest fields have to be
    // filled in after this line. For the second scene they are left at their defaults, which the
    // expected text shows as zeros.
    scenes[0] = {1, "intro", 2580, 9.1, 12.04, 109.89};
    scenes[1] = {2, "terrain", 30, 10.0, 11.0, 100.0};
    scenes[0].p99Ms = 14.0;
    scenes[0].slowestMs = 31.256;
    scenes[0].slowestAt = 12.5f;
    // The list need not match the counts above: the writer prints the figures it is given and does
    // not recount them. The odd values show the rounding, such as 31.256 to 31.26 and 8.004 to
    // 8.00.
    const std::vector<BenchFrame> frames = {{0.0f, 1, 8.004}, {42.55f, 2, 10.0}};
    EXPECT_EQ(benchJson(640, 480, 812.5, scenes, frames),
              "{\"size\": \"640x480\", \"startup_ms\": 812.5, \"scenes\": ["
              "{\"scene\": 1, \"name\": \"intro\", \"frames\": 2580, \"median_ms\": 9.1, \"p95_ms\": 12.0, \"fps\": 109.9, "
              "\"p99_ms\": 14.0, \"slowest_ms\": 31.26, \"slowest_at\": 12.500}, "
              "{\"scene\": 2, \"name\": \"terrain\", \"frames\": 30, \"median_ms\": 10.0, \"p95_ms\": 11.0, \"fps\": 100.0, "
              "\"p99_ms\": 0.0, \"slowest_ms\": 0.00, \"slowest_at\": 0.000}"
              "], \"frame_times\": [{\"t\": 0.000, \"scene\": 1, \"ms\": 8.00}, {\"t\": 42.550, \"scene\": 2, \"ms\": 10.00}]}\n");
}

// The whole of a text file.
std::string readText(const std::string& path) {
    // A file that cannot be opened yields an empty string, so a missing output shows up as a
    // failed comparison in the caller.
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Runs the program; returns its exit status and its standard error in `errors`.
int run(const std::string& arguments, std::string* errors = nullptr) {
    const std::string errorFile = testfiles::scratchPath("bench_stderr.txt");
    // The arguments stay unquoted so that one string can carry several options. Standard output is
    // thrown away; a test that needs the printed table has to start the program itself.
    const std::string command =
        std::string("\"") + VELMORROW_BINARY + "\" " + arguments + " > /dev/null 2> " + errorFile;
    const int status = std::system(command.c_str());
    if (errors != nullptr) {
        std::ifstream in(errorFile);
        std::stringstream text;
        text << in.rdbuf();
        *errors = text.str();
    }
    // The value from std::system is a wait status and not the exit code, so it has to be decoded.
    // A run ended by a signal gives -1, which no expected exit code here equals.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(BenchRun, CountsFramesPerSceneOverAStretch) {
    const std::string json = testfiles::scratchPath("bench_stretch.json");
    // A file left by an earlier run could otherwise satisfy the checks even if this run wrote
    // nothing.
    std::remove(json.c_str());
    // 42.5 .. 43.5 at 20 steps a second: 10 frames of the intro, 10 of the terrain flight.
    ASSERT_EQ(run("--bench --size 160x120 --fps 20 --from 42.5 --to 43.5 --json " + json), 0);
    std::ifstream in(json);
    std::stringstream text;
    text << in.rdbuf();
    const std::string body = text.str();
    EXPECT_NE(body.find("\"size\": \"160x120\""), std::string::npos) << body;
    // The comma after the count is part of the search, so 100 frames would not pass for 10. The
    // end of the stretch is left out: frames run from 42.5 to 43.45, and the one at 43.0 already
    // belongs to the terrain.
    EXPECT_NE(body.find("{\"scene\": 1, \"name\": \"intro\", \"frames\": 10,"), std::string::npos) << body;
    EXPECT_NE(body.find("{\"scene\": 2, \"name\": \"terrain\", \"frames\": 10,"), std::string::npos) << body;
    // The same key is used in the list of frame times, so this also rules out a single stray frame
    // of scene 3.
    EXPECT_EQ(body.find("\"scene\": 3"), std::string::npos) << body;
}

// The per-frame list of a short run agrees with the scene figures and the
// printed table: one entry per fixed step, each scene's count, slowest frame
// and median recomputed from the list.
TEST(BenchRun, FrameTimesAgreeWithTheSceneFiguresAndTheTable) {
    const std::string json = testfiles::scratchPath("bench_frames.json");
    const std::string table = testfiles::scratchPath("bench_table.txt");
    std::remove(json.c_str());
    // The command is built here because run() discards standard output, and the table is printed
    // there.
    const std::string command = std::string("\"") + VELMORROW_BINARY +
                                "\" --bench --size 160x120 --fps 20 --from 42.5 --to 43.5 --json " + json + " > " + table;
    ASSERT_EQ(std::system(command.c_str()), 0);
    const std::string body = readText(json);

    struct Frame { double t; int scene; double ms; };
    std::vector<Frame> frames;
    // Frame entries begin with "t" and scene entries with "scene", so neither pattern can match
    // the other kind.
    const std::regex frameEntry(R"(\{"t": ([0-9.]+), "scene": ([0-9]+), "ms": ([0-9.]+)\})");
    for (auto it = std::sregex_iterator(body.begin(), body.end(), frameEntry); it != std::sregex_iterator(); ++it) {
        frames.push_back({std::stod((*it)[1]), std::stoi((*it)[2]), std::stod((*it)[3])});
    }
    // The fixed indices further down rely on ten frames for each of the two scenes, so a wrong
    // total stops the test here.
    ASSERT_EQ(frames.size(), 20u) << body;
    for (size_t i = 0; i < frames.size(); ++i) {
        EXPECT_NEAR(frames[i].t, 42.5 + 0.05 * static_cast<double>(i), 1e-3) << i;
        // Times are read back from three decimals, so the frame at the cut is exactly 43.0 and
        // falls to scene 2.
        EXPECT_EQ(frames[i].scene, frames[i].t < 43.0 ? 1 : 2) << frames[i].t;
        EXPECT_GT(frames[i].ms, 0.0);
    }
    const std::string text = readText(table);
    // The groups are, in order, scene, frames, median, p95, p99, slowest and its time. The fps
    // value is matched but not captured.
    const std::regex sceneEntry(
        R"(\{"scene": ([0-9]+), "name": "[a-z]+", "frames": ([0-9]+), "median_ms": ([0-9.]+), "p95_ms": ([0-9.]+), )"
        R"("fps": [0-9.]+, "p99_ms": ([0-9.]+), "slowest_ms": ([0-9.]+), "slowest_at": ([0-9.]+)\})");
    int scenesSeen = 0;
    for (auto it = std::sregex_iterator(body.begin(), body.end(), sceneEntry); it != std::sregex_iterator(); ++it) {
        const int scene = std::stoi((*it)[1]);
        std::vector<double> ms;
        const Frame* slowest = nullptr;
        for (const Frame& f : frames) {
            if (f.scene == scene) {
                ms.push_back(f.ms);
                // The strict comparison keeps the earliest of equally slow frames. The pointer
                // stays valid because the list no longer grows.
                slowest = slowest == nullptr || f.ms > slowest->ms ? &f : slowest;
            }
        }
        ASSERT_EQ(std::stoi((*it)[2]), static_cast<int>(ms.size())) << scene;
        std::sort(ms.begin(), ms.end());
        // Of ten sorted times, indices 4 and 5 are the middle pair. Both percentiles, at ranks 9.5
        // and 9.9, round up to the tenth value, ms[9]. The summary prints these with one decimal,
        // which alone can be 0.05 off.
        EXPECT_NEAR(std::stod((*it)[3]), 0.5 * (ms[4] + ms[5]), 0.051) << "median of scene " << scene;
        EXPECT_NEAR(std::stod((*it)[4]), ms[9], 0.051) << "p95 of scene " << scene;
        EXPECT_NEAR(std::stod((*it)[5]), ms[9], 0.051) << "p99 of scene " << scene;
        EXPECT_NEAR(std::stod((*it)[6]), slowest->ms, 0.0051) << "slowest of scene " << scene;
        EXPECT_NEAR(std::stod((*it)[7]), slowest->t, 1e-3) << "slowest frame's time of scene " << scene;
        // The table's line for the scene ends with the same slowest frame.
        char tail[64];
        // The widths and the newline are part of the searched text, so the two numbers must be the
        // last columns of a line.
        std::snprintf(tail, sizeof tail, "%11.2f %9.2f\n", slowest->ms, slowest->t);
        EXPECT_NE(text.find(tail), std::string::npos) << tail << " in\n" << text;
        ++scenesSeen;
    }
    // Without this count, a pattern that matched nothing would skip the loop and let the test
    // pass.
    EXPECT_EQ(scenesSeen, 2) << body;
    EXPECT_NE(text.find("p99 ms"), std::string::npos) << text;
}

TEST(BenchRun, UnwritableJsonFileFailsBeforeTheRun) {
    std::string errors;
    EXPECT_EQ(run("--bench --size 160x120 --from 1 --to 1.1 --json /nonexistent-dir/x.json", &errors), 1);
    // The whole of standard error is compared, so any further message would fail the test too.
    EXPECT_EQ(errors, "velmorrow: cannot write /nonexistent-dir/x.json: No such file or directory\n");
}

}  // namespace
