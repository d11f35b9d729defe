// The whole show under AddressSanitizer and UndefinedBehaviorSanitizer: frames
// at several times in every scene of the timeline, each from a fresh start-up
// that replays the lasting state of the frames before it, and one pass over
// the whole show at a fixed step. Any sanitizer report fails the test. The
// times come from the timeline, so scenes are covered as they are added.
#include "app/timeline.h"
#include "support/program_runs.h"
#include "support/test_files.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr float kFrameStep = 1.0f / 60.0f;

// Scratch directories named for this suite.
class ScratchDir : public testfiles::ScratchDir {
public:
    ScratchDir() : testfiles::ScratchDir("velmorrow-sanitized") {}
};

// The frame right after the scene's first (which sets its lasting state),
// its quarter points, and its last frame.
std::vector<float> sampleTimes(const TimelineScene& scene) {
    const float length = scene.end - scene.start;
    return {scene.start + kFrameStep, scene.start + 0.25f * length, scene.start + 0.5f * length,
            scene.start + 0.75f * length, scene.end - kFrameStep};
}

std::string command(const std::string& arguments) {
    return programruns::sanitizerEnvironment() + " '" VELMORROW_SANITIZED_BINARY "' " + arguments;
}

class SanitizedScene : public testing::TestWithParam<TimelineScene> {};

TEST_P(SanitizedScene, FramesMakeNoReport) {
    const TimelineScene& scene = GetParam();
    ScratchDir out;
    ASSERT_FALSE(out.path().empty());
    const std::vector<float> times = sampleTimes(scene);
    std::vector<std::string> shots;
    std::vector<fs::path> frames;
    for (size_t i = 0; i < times.size(); ++i) {
        frames.push_back(out.path() / ("frame" + std::to_string(i) + ".png"));
        char time[32];
        std::snprintf(time, sizeof time, "%.4f", times[i]);
        shots.push_back(std::string("--shot ") + time + " '" + frames.back().string() + "'");
    }
    // The shots taken in turn by one process per processor, each from a
    // fresh start-up that replays the frames before it, as --shot alone does.
    const std::vector<programruns::RunResult> results =
        programruns::runInTurn(VELMORROW_SHOW_DIR, command("--size 160x120"), shots, programruns::workerCount(), 900);
    for (size_t i = 0; i < times.size(); ++i) {
        const bool clean = results[i].exitCode == 0 && programruns::sanitizerReport(results[i].errors).empty();
        EXPECT_TRUE(clean && fs::exists(frames[i]))
            << "t = " << times[i] << ": " << programruns::describe(results[i])
            << (fs::exists(frames[i]) ? "" : "\n  no frame written");
    }
}

INSTANTIATE_TEST_SUITE_P(Timeline, SanitizedScene, testing::ValuesIn(timelineScenes(), timelineScenes() + kSceneCount),
                         [](const testing::TestParamInfo<TimelineScene>& testInfo) {
                             return "scene" + std::to_string(testInfo.param.number) + "_" + testInfo.param.name;
                         });

// Four frames a second from start to end in one process, at a small size:
// every stretch of every scene, in show order, with the state carried over
// from frame to frame as in a live run.
TEST(SanitizedShow, WholeShowAtFourFramesASecondMakesNoReport) {
    const programruns::RunResult run =
        programruns::runAll({{VELMORROW_SHOW_DIR, command("--bench --fps 4 --size 96x64")}}, 1, 1200)[0];
    EXPECT_TRUE(run.exitCode == 0 && programruns::sanitizerReport(run.errors).empty()) << programruns::describe(run);
}

}  // namespace
