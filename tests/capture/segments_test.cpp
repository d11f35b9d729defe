// Segments (--render --frames) and --join: segments rendered apart hold the
// whole capture's frames to the bit, join into the capture with its sound,
// and a set of segments that does not fit together is refused.
#include "media_probe.h"
#include "program_run.h"
#include "support/test_files.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

// Named, so that its constants stand apart from the suite's other files in
// one batch.
namespace segmenttests {
namespace {

namespace fs = std::filesystem;

using capturetests::ProgramRun;
using capturetests::runProgram;

// Across the white flash from the terrain flight to the tunnel, lossless so
// decoded frames are the rendered ones; from a time a float cannot hold
// exactly, so frames timed from a segment's own start would differ.
const std::vector<std::string> kCapture = {"--size", "160x120", "--fps", "10", "--from", "93.6", "--to", "95.2",
                                           "--crf", "0"};
constexpr int kFrames = 16;
constexpr int kFps = 10;
constexpr int kRate = 44100;

// Temporary files left beside `target` (TARGET.XXXXXX.partial).
std::vector<std::string> partialsBeside(const std::string& target) {
    const fs::path path(target);
    const std::string prefix = path.filename().string() + ".";
    std::vector<std::string> found;
    for (const fs::directory_entry& entry : fs::directory_iterator(path.parent_path())) {
        const std::string name = entry.path().filename().string();
        if (name.rfind(prefix, 0) == 0 && name.size() > 8 && name.substr(name.size() - 8) == ".partial") {
            found.push_back(name);
        }
    }
    return found;
}

std::vector<std::string> withCapture(std::vector<std::string> args, const std::vector<std::string>& capture = kCapture) {
    args.insert(args.end(), capture.begin(), capture.end());
    return args;
}

// The capture rendered whole and in three segments, once for the program.
class Segments : public testing::Test {
protected:
    static void SetUpTestSuite() {
        if (dir_) return;
        dir_ = new fs::path(testfiles::scratchPath("segments"));
        fs::create_directories(*dir_);
        for (const auto& [name, frames] : {std::pair{"whole.mp4", ""}, {"a.mp4", "0-4"}, {"b.mp4", "5-9"},
                                           {"c.mp4", "10-15"}}) {
            std::vector<std::string> args{"--render", path(name)};
            if (*frames) args.insert(args.end(), {"--frames", frames});
            const ProgramRun run = runProgram(withCapture(args));
            ASSERT_EQ(run.status, 0) << name << ": " << run.err;
        }
    }
    static std::string path(const std::string& name) { return (*dir_ / name).string(); }

    static fs::path* dir_;
};

fs::path* Segments::dir_ = nullptr;

TEST_F(Segments, ASegmentIsVideoOnlyAndSaysWhichFramesItHolds) {
    const probe::Video video = probe::readVideo(path("b.mp4"), false, false);
    ASSERT_TRUE(video.ok) << video.error;
    ASSERT_EQ(video.streams.size(), 1u);
    EXPECT_EQ(video.streams[0].codec, "h264");
    EXPECT_EQ(video.frameTimes.size(), 5u);
    EXPECT_NE(video.comment.find("frames 5-9 of the capture from 93.5999985 to 95.1999969 s at 10/1 fps, 160x120, crf 0"),
              std::string::npos)
        << video.comment;
}

TEST_F(Segments, JoinedInAnyOrderTheyAreTheWholeCaptureFrameForFrameWithItsSound) {
    const std::string joined = path("joined.mp4");
    const ProgramRun run = runProgram(withCapture({"--join", joined, path("c.mp4"), path("a.mp4"), path("b.mp4")}));
    ASSERT_EQ(run.status, 0) << run.err;
    const probe::Video ours = probe::readVideo(joined, true, true);
    const probe::Video whole = probe::readVideo(path("whole.mp4"), true, true);
    ASSERT_TRUE(ours.ok) << ours.error;
    ASSERT_TRUE(whole.ok) << whole.error;

    ASSERT_EQ(ours.streams.size(), 2u);
    EXPECT_EQ(ours.streams[0].codec, "h264");
    EXPECT_EQ(ours.streams[1].codec, "aac");
    EXPECT_EQ(ours.streams[0].rateNum, kFps);
    EXPECT_EQ(ours.streams[0].rateDen, 1);
    ASSERT_EQ(ours.frameTimes.size(), static_cast<size_t>(kFrames));
    for (int i = 0; i < kFrames; ++i) {
        EXPECT_NEAR(ours.frameTimes[static_cast<size_t>(i)], static_cast<double>(i) / kFps, 1e-6) << "frame " << i;
        EXPECT_TRUE(ours.rgb[static_cast<size_t>(i)] == whole.rgb[static_cast<size_t>(i)]) << "frame " << i;
    }
    EXPECT_NEAR(ours.streams[0].duration, static_cast<double>(kFrames) / kFps, 1e-6);
    EXPECT_NEAR(static_cast<double>(ours.left.size()) / kRate, static_cast<double>(kFrames) / kFps, 1.0 / kFps);
    // Players find nothing to warn about (FFmpeg's own messages while reading).
    EXPECT_TRUE(ours.warnings.empty()) << ours.warnings.front();
    // The sound is encoded once, as the whole capture encodes it.
    EXPECT_TRUE(ours.left == whole.left && ours.right == whole.right);
}

TEST(SegmentFrames, PastTheCapturesLastFrameAreRefusedWithItsRangeAndNoFile) {
    const std::string file = testfiles::scratchPath("past.mp4");
    const ProgramRun run = runProgram(withCapture({"--render", file, "--frames", "10-16"}));
    EXPECT_EQ(run.status, 2) << run.err;
    EXPECT_NE(run.err.find("has frames 0-15"), std::string::npos) << run.err;
    EXPECT_FALSE(std::filesystem::exists(file));
    EXPECT_TRUE(partialsBeside(file).empty());
}

// A set of segments the join must refuse, and the file its message names.
struct RefusedCase {
    const char* name;
    std::vector<std::string> segments;  // names in the suite's directory
    const char* named;                  // the segment the message must name
    const char* reason;                 // and words of its reason
};

const RefusedCase kRefused[] = {
    {"missing_segment", {"a.mp4", "c.mp4"}, "c.mp4", "frames 5-9 are missing"},
    {"missing_last_segment", {"a.mp4", "b.mp4"}, "b.mp4", "frames 10-15 are missing"},
    {"no_such_file", {"a.mp4", "nothing.mp4", "c.mp4"}, "nothing.mp4", "cannot read"},
    {"overlap", {"a.mp4", "b.mp4", "b.mp4", "c.mp4"}, "b.mp4", "frames 5-9 in both"},
    {"truncated", {"a.mp4", "cut.mp4", "c.mp4"}, "cut.mp4", "cut short"},
    {"other_size", {"a.mp4", "size.mp4", "c.mp4"}, "size.mp4", "160x96"},
    {"other_quality", {"a.mp4", "quality.mp4", "c.mp4"}, "quality.mp4", "crf 10"},
    {"other_stretch", {"a.mp4", "stretch.mp4", "c.mp4"}, "stretch.mp4", "another capture"},
    {"not_a_segment", {"whole.mp4"}, "whole.mp4", "not a segment"},
};

// The cases run in one test, so the segments are rendered once: the misfits
// are a segment of another size, another quality, another stretch, and one
// cut short as by a full disk.
TEST_F(Segments, AJoinOfSegmentsThatDoNotFitIsRefusedNamingTheSegmentWithExit1AndNoFile) {
    std::vector<std::string> otherSize = kCapture, otherQuality = kCapture, otherStretch = kCapture;
    otherSize[1] = "160x96";
    otherQuality[9] = "10";
    otherStretch[7] = "95.3";
    for (const auto& [name, capture] : {std::pair{"size.mp4", otherSize}, {"quality.mp4", otherQuality},
                                        {"stretch.mp4", otherStretch}}) {
        const ProgramRun run = runProgram(withCapture({"--render", path(name), "--frames", "5-9"}, capture));
        ASSERT_EQ(run.status, 0) << name << ": " << run.err;
    }
    fs::copy_file(path("b.mp4"), path("cut.mp4"));
    fs::resize_file(path("cut.mp4"), fs::file_size(path("b.mp4")) * 2 / 3);

    for (const RefusedCase& c : kRefused) {
        SCOPED_TRACE(c.name);
        const std::string target = path(std::string("refused-") + c.name + ".mp4");
        std::vector<std::string> args{"--join", target};
        for (const std::string& name : c.segments) args.push_back(path(name));
        const ProgramRun run = runProgram(withCapture(args));
        EXPECT_EQ(run.status, 1) << run.err;
        EXPECT_NE(run.err.find(path(c.named)), std::string::npos) << run.err;
        EXPECT_NE(run.err.find(c.reason), std::string::npos) << run.err;
        EXPECT_FALSE(fs::exists(target));
        EXPECT_TRUE(partialsBeside(target).empty());
    }
}

}  // namespace
}  // namespace segmenttests
