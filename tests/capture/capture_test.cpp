// --render end to end: the file's streams, frame count and durations, its
// pictures against --shot, its sound against the soundtrack, the failures
// that must leave nothing behind, and Ctrl+C, SIGTERM and SIGHUP leaving a
// playable video.
#include "media_probe.h"
#include "program_run.h"
#include "support/test_files.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr int kRate = 44100;

using capturetests::ProgramRun;
using capturetests::runProgram;

// A time as the command line takes it, with every digit a float needs.
std::string timeArg(double t) {
    char text[32];
    std::snprintf(text, sizeof text, "%.9g", t);
    return text;
}

// The frame --shot renders at show time t.
probe::Picture shotAt(double t, int width, int height) {
    const testfiles::ScratchDir scratch("velmorrow-capture-shot");
    const std::string file = (scratch.path() / "shot.png").string();
    const ProgramRun run = runProgram({"--shot", timeArg(t), file, "--size", std::to_string(width) + "x" + std::to_string(height)});
    if (run.status != 0) return {};
    return probe::readPng(file);
}

const probe::StreamInfo* findStream(const probe::Video& video, bool wantVideo) {
    for (const probe::StreamInfo& s : video.streams) {
        if (s.video == wantVideo) return &s;
    }
    return nullptr;
}

// A stretch across the change from the terrain flight to the tunnel (a white
// flash from 94 s to 95 s), small and at 10 fps so it renders in seconds.
constexpr double kFrom = 93.6;
constexpr double kTo = 95.2;
constexpr int kFps = 10;
constexpr int kWidth = 320, kHeight = 240;

TEST(Render, ShortStretchHasOneH264AndOneAacStreamWithTheExpectedFramesAndDurations) {
    const testfiles::ScratchDir scratch("velmorrow-capture-short");
    const std::string file = (scratch.path() / "short.mp4").string();
    const ProgramRun run = runProgram({"--render", file, "--size", "320x240", "--fps", "10", "--from", timeArg(kFrom), "--to",
                                timeArg(kTo), "--crf", "4"});
    ASSERT_EQ(run.status, 0) << run.err;
    const probe::Video video = probe::readVideo(file, true, true);
    ASSERT_TRUE(video.ok) << video.error;

    ASSERT_EQ(video.streams.size(), 2u);
    const probe::StreamInfo* picture = findStream(video, true);
    const probe::StreamInfo* sound = findStream(video, false);
    ASSERT_TRUE(picture && sound);
    EXPECT_EQ(picture->codec, "h264");
    EXPECT_EQ(sound->codec, "aac");
    EXPECT_EQ(video.pixelFormat, "yuv420p");
    EXPECT_EQ(video.width, kWidth);
    EXPECT_EQ(video.height, kHeight);
    EXPECT_EQ(video.sampleRate, kRate);

    // One frame per 1/10 s of the stretch, at 0, 0.1, ... 1.5 s.
    const int frames = static_cast<int>(std::lround((kTo - kFrom) * kFps));
    ASSERT_EQ(static_cast<int>(video.frameTimes.size()), frames);
    for (int i = 0; i < frames; ++i) {
        EXPECT_NEAR(video.frameTimes[static_cast<size_t>(i)], static_cast<double>(i) / kFps, 1e-3) << "frame " << i;
    }
    EXPECT_NEAR(picture->duration, kTo - kFrom, 1e-3);
    // The sound lasts as long as the picture, within one frame.
    EXPECT_NEAR(sound->duration, picture->duration, 1.0 / kFps);
    EXPECT_NEAR(static_cast<double>(video.left.size()) / kRate, kTo - kFrom, 1.0 / kFps);

    // The pictures are --shot's at the same times, through yuv420p: the
    // terrain before the flash, as it starts, the tunnel's first frame, the last.
    for (int i : {0, 4, 14, frames - 1}) {
        const double t = kFrom + static_cast<double>(i) / kFps;
        const probe::Picture shot = shotAt(t, kWidth, kHeight);
        ASSERT_TRUE(shot.ok) << "no --shot at " << t;
        EXPECT_GE(probe::psnr(video.rgb[static_cast<size_t>(i)], shot.rgb), 40.0) << "frame " << i << " at " << t;
        // Colours come back through the matrix the stream states: a mix-up of
        // BT.601 and BT.709 shifts these bluish frames by more than a level.
        EXPECT_LE(probe::meanColourShift(video.rgb[static_cast<size_t>(i)], shot.rgb), 0.5) << "frame " << i;
    }
}

TEST(Render, SoundStartsAtTheFirstFrameTimeAndMatchesTheSoundtrack) {
    constexpr double kStart = 100.0;
    const testfiles::ScratchDir scratch("velmorrow-capture-sound");
    const std::string file = (scratch.path() / "sound.mp4").string();
    const ProgramRun run = runProgram({"--render", file, "--size", "64x48", "--fps", "10", "--from", timeArg(kStart), "--to",
                                timeArg(kStart + 1.5)});
    ASSERT_EQ(run.status, 0) << run.err;
    const probe::Video video = probe::readVideo(file, false, true);
    ASSERT_TRUE(video.ok) << video.error;
    const probe::Sound track = probe::decodeMp3(std::string(VELMORROW_SHOW_DIR) + "/music.mp3");
    ASSERT_TRUE(track.ok);
    ASSERT_EQ(track.rate, kRate);
    ASSERT_GE(video.left.size(), static_cast<size_t>(kRate));

    // The first second of the file's sound, searched for in the soundtrack
    // within 50 ms of `kStart`: it must sit there to the millisecond.
    const long expected = std::lround(kStart * kRate);
    const long maxLag = kRate / 20;
    const long oneMs = kRate / 1000;
    for (const auto& [name, ours, theirs] :
         {std::make_tuple("left", &video.left, &track.left), std::make_tuple("right", &video.right, &track.right)}) {
        const std::vector<float> part(ours->begin(), ours->begin() + kRate);
        const long lag = probe::bestLag(*theirs, expected, part, maxLag);
        EXPECT_LE(std::labs(lag), oneMs) << name << " channel is " << lag << " samples off";
    }
}

// A failure: what the program is asked, where it runs, what it must say.
struct FailureCase {
    const char* name;
    std::vector<std::string> args;  // after --render FILE
    const char* target;             // "" = a file in a fresh directory
    const char* showDirectory;      // "show" = the real one; "empty", "no-music": a prepared copy
    int status;
    const char* message;            // must appear on stderr
};

std::ostream& operator<<(std::ostream& out, const FailureCase& c) {
    return out << c.name;
}

class RenderFailure : public testing::TestWithParam<FailureCase> {};

TEST_P(RenderFailure, SaysWhyExitsAndLeavesNoFile) {
    const FailureCase& c = GetParam();
    const testfiles::ScratchDir scratchDir("velmorrow-capture-failure");
    const fs::path& scratch = scratchDir.path();
    fs::create_directories(scratch / "out");
    std::string directory = VELMORROW_SHOW_DIR;
    if (std::string(c.showDirectory) != "show") {
        // A show directory with one part missing: the data files after the
        // first two (those two mark data/ as the show's, so the program
        // stays there instead of going on to its own), or the music.
        directory = (scratch / "show").string();
        fs::create_directories(directory);
        if (std::string(c.showDirectory) == "empty") {
            fs::copy_file(fs::path(VELMORROW_SHOW_DIR) / "music.mp3", fs::path(directory) / "music.mp3");
            fs::create_directories(fs::path(directory) / "data");
            for (const char* first : {"chamfer.3ds", "env_chamfer.jpg"}) {
                fs::copy_file(fs::path(VELMORROW_SHOW_DIR) / "data" / first, fs::path(directory) / "data" / first);
            }
        } else {
            fs::create_directory_symlink(fs::path(VELMORROW_SHOW_DIR) / "data", fs::path(directory) / "data");
        }
    }
    const std::string target = *c.target ? std::string(c.target) : (scratch / "out" / "video.mp4").string();
    std::vector<std::string> args{"--render", target};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const ProgramRun run = runProgram(args, directory);

    EXPECT_EQ(run.status, c.status) << run.err;
    EXPECT_NE(run.err.find(c.message), std::string::npos) << "stderr: " << run.err;
    EXPECT_FALSE(fs::exists(target));
    EXPECT_FALSE(fs::exists(target + ".partial"));
    EXPECT_TRUE(fs::is_empty(scratch / "out")) << "something was left beside the target";
}

const FailureCase kFailures[] = {
    {"unwritable_directory", {"--to", "1"}, "/nonexistent-dir/video.mp4", "show", 1, "/nonexistent-dir/video.mp4"},
    {"odd_width", {"--size", "321x240"}, "", "show", 2, "--size"},
    {"unknown_size", {"--size", "big"}, "", "show", 2, "--size"},
    {"zero_fps", {"--fps", "0"}, "", "show", 2, "--fps"},
    {"fps_not_a_number", {"--fps", "fast"}, "", "show", 2, "--fps"},
    {"from_after_show_end", {"--from", "390", "--to", "400"}, "", "show", 2, "381"},
    {"to_after_show_end", {"--from", "370", "--to", "382"}, "", "show", 2, "381"},
    {"negative_from", {"--from", "-1"}, "", "show", 2, "--from"},
    {"from_after_to", {"--from", "20", "--to", "10"}, "", "show", 2, "--from"},
    {"quality_out_of_range", {"--crf", "52"}, "", "show", 2, "--crf"},
    {"missing_data_files", {"--to", "1"}, "", "empty", 1, "Failed to init."},
    {"missing_soundtrack", {"--to", "1"}, "", "no-music", 1, "music.mp3"},
};

INSTANTIATE_TEST_SUITE_P(Cases, RenderFailure, testing::ValuesIn(kFailures),
                         [](const testing::TestParamInfo<FailureCase>& param) { return param.param.name; });

// A signal that ends a capture early: Ctrl+C, kill's default, a closed terminal.
struct StopCase {
    const char* name;
    int signal;
};

std::ostream& operator<<(std::ostream& out, const StopCase& c) {
    return out << c.name;
}

class RenderStop : public testing::TestWithParam<StopCase> {};

TEST_P(RenderStop, FinishesAPlayableShorterVideoAndExitsWith128PlusTheSignal) {
    const StopCase& stop = GetParam();
    const testfiles::ScratchDir scratch("velmorrow-render-stop");
    ASSERT_FALSE(scratch.path().empty());
    const std::string file = (scratch.path() / (std::string(stop.name) + ".mp4")).string();
    int errPipe[2];
    ASSERT_EQ(pipe(errPipe), 0);
    const pid_t pid = fork();
    if (pid == 0) {
        if (chdir(VELMORROW_SHOW_DIR) != 0) _exit(127);
        dup2(errPipe[1], STDERR_FILENO);
        close(errPipe[0]);
        execl(VELMORROW_BINARY, VELMORROW_BINARY, "--render", file.c_str(), "--size", "64x48", "--fps", "30",
              static_cast<char*>(nullptr));
        _exit(127);
    }
    close(errPipe[1]);
    // The first progress line comes with the first frame: the capture runs.
    std::string err;
    char c = 0;
    while (read(errPipe[0], &c, 1) == 1) {
        err += c;
        if (c == '\n' && err.find("frames") != std::string::npos) break;
    }
    ASSERT_NE(err.find("frames"), std::string::npos) << err;
    kill(pid, stop.signal);
    while (read(errPipe[0], &c, 1) == 1) err += c;
    close(errPipe[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFEXITED(status)) << err;
    EXPECT_EQ(WEXITSTATUS(status), 128 + stop.signal) << err;
    // The video and nothing else: no temporary file, no core file.
    std::vector<std::string> names;
    for (const fs::directory_entry& entry : fs::directory_iterator(scratch.path())) {
        names.push_back(entry.path().filename().string());
    }
    EXPECT_EQ(names, std::vector<std::string>{std::string(stop.name) + ".mp4"});

    const probe::Video video = probe::readVideo(file, false, true);
    ASSERT_TRUE(video.ok) << video.error;
    ASSERT_EQ(video.streams.size(), 2u);
    const probe::StreamInfo* picture = findStream(video, true);
    const probe::StreamInfo* sound = findStream(video, false);
    ASSERT_TRUE(picture && sound);
    const size_t frames = video.frameTimes.size();
    ASSERT_GE(frames, 1u);
    // Far shorter than the show, and complete: every frame decodes, and the
    // streams end together.
    EXPECT_LT(static_cast<double>(frames) / 30.0, 381.0);
    EXPECT_NEAR(picture->duration, static_cast<double>(frames) / 30.0, 1e-3);
    EXPECT_NEAR(sound->duration, picture->duration, 1.0 / 30.0);
}

const StopCase kStops[] = {{"interrupt", SIGINT}, {"terminate", SIGTERM}, {"hang_up", SIGHUP}, {"quit", SIGQUIT}};

INSTANTIATE_TEST_SUITE_P(Signals, RenderStop, testing::ValuesIn(kStops),
                         [](const testing::TestParamInfo<StopCase>& param) { return param.param.name; });

}  // namespace
