// Several shots in one process (repeated --shot, and --in show directories):
// each must be the frame, and give the exit code, that a --shot of its own
// gives, so that tests can take many shots at the cost of few processes.
#include "support/program_runs.h"
#include "support/test_files.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr const char* kSize = " --size 160x120";

std::vector<uint8_t> picture(const fs::path& path) {
    int width = 0, height = 0;
    return testfiles::readRgbPng(path.string(), width, height, 160, 120);
}

// A show directory whose data/ links every generated file but `left out`.
fs::path showWithout(const fs::path& dir, const std::string& leftOut) {
    fs::create_directories(dir / "data");
    for (const auto& entry : fs::directory_iterator(fs::path(VELMORROW_SHOW_DIR) / "data")) {
        if (entry.path().filename() != leftOut) {
            fs::create_symlink(entry.path(), dir / "data" / entry.path().filename());
        }
    }
    return dir;
}

class ShotsInTurn : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_FALSE(scratch_.path().empty()); }
    const fs::path& scratch() const { return scratch_.path(); }

    // The frames a --shot of their own gives at 60 s and 300 s.
    void shootAlone() {
        const std::vector<programruns::RunResult> alone = programruns::runAll(
            {{scratch(), "'" VELMORROW_BINARY "' --shot 60 alone60.png" + std::string(kSize)},
             {scratch(), "'" VELMORROW_BINARY "' --shot 300 alone300.png" + std::string(kSize)}},
            2, 600);
        ASSERT_EQ(alone[0].exitCode, 0) << programruns::describe(alone[0]);
        ASSERT_EQ(alone[1].exitCode, 0) << programruns::describe(alone[1]);
        at60_ = picture(scratch() / "alone60.png");
        at300_ = picture(scratch() / "alone300.png");
        ASSERT_FALSE(at60_.empty() || at300_.empty());
        ASSERT_NE(at60_, at300_);
    }

    std::vector<uint8_t> at60_, at300_;

private:
    testfiles::ScratchDir scratch_{"velmorrow-shots-in-turn"};
};

// Two shots in one process, the second after the first's teardown: both are
// the frames of runs of their own, pixel for pixel.
TEST_F(ShotsInTurn, RepeatedShotsGiveTheFramesOfSeparateRuns) {
    shootAlone();
    const programruns::RunResult run = programruns::runAll(
        {{scratch(), "'" VELMORROW_BINARY "' --shot 300 late.png --shot 60 early.png" + std::string(kSize)}}, 1,
        600)[0];
    ASSERT_EQ(run.exitCode, 0) << programruns::describe(run);
    EXPECT_TRUE(picture(scratch() / "late.png") == at300_) << "the first shot, at 300 s";
    EXPECT_TRUE(picture(scratch() / "early.png") == at60_) << "the second shot, at 60 s, after the first's teardown";
    // Each shot between its two numbered lines, with the exit code it had.
    for (const char* line : {"velmorrow: shot 1 at 300 s\n", "velmorrow: shot 1: exit 0\n",
                             "velmorrow: shot 2 at 60 s\n", "velmorrow: shot 2: exit 0\n"}) {
        EXPECT_NE(run.errors.find(line), std::string::npos) << line << "missing from:\n" << run.errors;
    }
}

// Show directories in turn, one without a file start-up needs: that one is
// refused with exit code 1 and "Failed to init." between its lines; those
// around it still give their frames, in their own directories.
TEST_F(ShotsInTurn, EachShowDirectoryGetsItsOwnStartUpAndExitCode) {
    shootAlone();
    const fs::path whole = showWithout(scratch() / "whole", "");
    const fs::path broken = showWithout(scratch() / "broken", "title.jpg");
    const fs::path again = showWithout(scratch() / "again", "");
    const std::vector<programruns::RunResult> results = programruns::runInTurn(
        scratch(), "'" VELMORROW_BINARY "' --shot 60 frame.png" + std::string(kSize),
        {"--in '" + whole.string() + "'", "--in '" + broken.string() + "'", "--in '" + again.string() + "'"}, 1, 600);
    ASSERT_EQ(results.size(), 3u);
    EXPECT_EQ(results[0].exitCode, 0) << programruns::describe(results[0]);
    EXPECT_EQ(results[0].errors.find("Failed to init."), std::string::npos) << results[0].errors;
    EXPECT_TRUE(picture(whole / "frame.png") == at60_);
    EXPECT_EQ(results[1].exitCode, 1) << programruns::describe(results[1]);
    EXPECT_NE(results[1].errors.find("Failed to init."), std::string::npos) << results[1].errors;
    EXPECT_FALSE(fs::exists(broken / "frame.png"));
    EXPECT_EQ(results[2].exitCode, 0) << programruns::describe(results[2]);
    EXPECT_EQ(results[2].errors.find("Failed to init."), std::string::npos) << results[2].errors;
    EXPECT_TRUE(picture(again / "frame.png") == at60_) << "the directory after a refused one";
}

// The test helper that shares shots out over processes, with a stand-in for
// the program that prints the same lines: a shot whose process crashes gets
// the crash, the shots after it still run (in a new process), and a report
// made as a process exits goes to every shot that process took.
TEST_F(ShotsInTurn, AShotThatEndsItsProcessGetsTheEndAndTheRestGoOn) {
    const fs::path standIn = scratch() / "stand-in.sh";
    {
        std::ofstream script(standIn);
        script << "n=0\n"
                  "for dir in \"$@\"; do\n"
                  "  case $dir in --in) continue ;; esac\n"
                  "  n=$((n + 1))\n"
                  "  echo \"velmorrow: shot $n at 1 s in $dir\" >&2\n"
                  "  case $dir in *crash*) echo 'about to crash' >&2; kill -SEGV $$ ;; esac\n"
                  "  case $dir in *refuse*) echo 'Failed to init.' >&2; code=1 ;; *) code=0 ;; esac\n"
                  "  echo \"velmorrow: shot $n: exit $code\" >&2\n"
                  "done\n"
                  "case \"$*\" in *leak*) echo '==1==ERROR: LeakSanitizer: detected memory leaks' >&2; exit 23 ;; esac\n";
    }
    const std::vector<std::string> jobs = {"--in a", "--in refuse", "--in crash", "--in b", "--in leak", "--in c"};
    const std::vector<programruns::RunResult> results =
        programruns::runInTurn(scratch(), "sh '" + standIn.string() + "'", jobs, 1, 60);
    ASSERT_EQ(results.size(), jobs.size());
    EXPECT_EQ(results[0].exitCode, 0) << programruns::describe(results[0]);
    EXPECT_EQ(results[1].exitCode, 1) << programruns::describe(results[1]);
    EXPECT_NE(results[1].errors.find("Failed to init."), std::string::npos);
    EXPECT_EQ(results[0].errors.find("Failed to init."), std::string::npos) << "another shot's message";
    EXPECT_EQ(results[2].signal, 11) << programruns::describe(results[2]);
    EXPECT_NE(results[2].errors.find("about to crash"), std::string::npos);
    // b, leak and c ran in a new process, which reported a leak as it ended.
    for (size_t i = 3; i < jobs.size(); ++i) {
        EXPECT_EQ(results[i].exitCode, 23) << jobs[i] << ": " << programruns::describe(results[i]);
        EXPECT_NE(programruns::sanitizerReport(results[i].errors), "") << jobs[i];
    }
    // The first process reported nothing as it ended: its shots keep theirs.
    EXPECT_EQ(programruns::sanitizerReport(results[0].errors), "");
}

}  // namespace
