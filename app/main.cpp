// Entry point: the show by default; offscreen frames and tools by option.
#include "app/bench.h"
#include "app/capture.h"
#include "app/command_line.h"
#include "app/gallery.h"
#include "app/inspect.h"
#include "app/launch_options.h"
#include "app/offscreen.h"
#include "app/show_directory.h"
#include "core/png_file.h"
#include "app/show.h"
#include "platform/memory.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace {

// Exit codes of the command-line modes; the show itself always returns 0.
constexpr int kExitFailure = 1;
constexpr int kExitUsage = 2;

// --shot: the frame at show time T, as a live run would show it.
int runShot(float time, const std::string& file, const CommandLine& options) {
    std::vector<uint8_t> pixels;
    if (!renderShot(time, options.width, options.height, options.fps, pixels)) {
        return kExitFailure;
    }
    return writePngRgb(file, options.width, options.height, pixels) ? 0 : kExitFailure;
}

// Several --shot options, or --in: every shot in every show directory in
// turn, each from a fresh window, start-up and teardown, so that many frames
// or data folders (the damaged copies of the tests) cost one process. The
// numbered lines around each shot tell which exit code a --shot alone would
// have had, and whose messages lie between them. The worst code is returned.
int runShotsInTurn(const CommandLine& options) {
    const std::vector<std::string> directories =
        options.showDirectories.empty() ? std::vector<std::string>{""} : options.showDirectories;
    int worst = 0;
    int number = 0;
    for (const std::string& directory : directories) {
        std::error_code error;
        if (!directory.empty()) {
            std::filesystem::current_path(directory, error);
        }
        for (const CommandLine::Shot& shot : options.shots) {
            ++number;
            std::fprintf(stderr, "velmorrow: shot %d at %g s%s%s\n", number, shot.time,
                         directory.empty() ? "" : " in ", directory.c_str());
            std::fflush(stderr);
            int code = kExitFailure;
            if (error) {
                std::fprintf(stderr, "velmorrow: cannot enter %s: %s\n", directory.c_str(), error.message().c_str());
            } else {
                code = runShot(shot.time, shot.file, options);
            }
            std::fprintf(stderr, "velmorrow: shot %d: exit %d\n", number, code);
            std::fflush(stderr);
            worst = std::max(worst, code);
        }
    }
    return worst;
}

// --setup-only: the setup dialog and the decoded settings, for checking the
// dialog by hand or from a test.
int runSetupOnly() {
    uint32_t options = 0;
    const SetupResult result = runSetupDialog(options);
    if (result == SetupResult::Skip) {
        std::printf("skip\n");
        return 0;
    }
    DisplaySettings settings;
    decodeLaunchOptions(options, settings);
    std::printf("%s %dx%d %d bit %s %s\n", result == SetupResult::Unavailable ? "defaults" : "ok", settings.width,
                settings.height, settings.colorDepth, settings.fullscreen ? "fullscreen" : "windowed",
                settings.music ? "music" : "silent");
    return 0;
}

// Modes that play the show read its data files.
bool readsShowData(RunMode mode) {
    return mode == RunMode::Show || mode == RunMode::Shot || mode == RunMode::Bench || mode == RunMode::Render ||
           mode == RunMode::Gallery;
}

// Keeps the user's file names relative to where the program was started,
// then moves to the directory that holds the show's data (see
// show_directory.h). A missing data/ folder is reported when start-up fails.
// With --in, the directories are anchored instead, FILE stays relative to
// each of them, and each is entered in turn.
void prepareShowDirectory(CommandLine& options) {
    std::error_code error;
    const std::string start = std::filesystem::current_path(error).string();
    if (!options.showDirectories.empty()) {
        for (std::string& directory : options.showDirectories) {
            directory = error ? directory : anchorUserPath(directory, start);
        }
        return;
    }
    if (!error) {
        options.file = anchorUserPath(options.file, start);
        options.jsonFile = anchorUserPath(options.jsonFile, start);
        for (CommandLine::Shot& shot : options.shots) {
            shot.file = anchorUserPath(shot.file, start);
        }
    }
    enterShowDirectory();
}

}  // namespace

int main(int argc, char** argv) {
    platform::keepFrameBuffersResident();
    const std::vector<std::string> args(argv + 1, argv + argc);
    CommandLine options;
    std::string error;
    if (!parseCommandLine(args, options, error)) {
        std::fprintf(stderr, "velmorrow: %s\nTry 'velmorrow --help'.\n", error.c_str());
        return kExitUsage;
    }
    if (readsShowData(options.mode)) {
        prepareShowDirectory(options);
    }
    switch (options.mode) {
    case RunMode::Show:
        return runShow(options.start);
    case RunMode::Shot:
        return options.shots.size() == 1 && options.showDirectories.empty()
                   ? runShot(options.time, options.file, options)
                   : runShotsInTurn(options);
    case RunMode::SetupOnly:
        return runSetupOnly();
    case RunMode::Help:
        std::fputs(usageText(), stdout);
        return 0;
    case RunMode::Version:
        std::printf("velmorrow %s\n", VELMORROW_VERSION);
        return 0;
    case RunMode::Bench:
        return runBench(options);
    case RunMode::Inspect:
        return runInspect(options.file);
    case RunMode::Gallery:
        return runGallery(options);
    case RunMode::Render:
        return runRender(options);
    }
    return 0;
}
