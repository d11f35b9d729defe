// Entry point: the show by default; offscreen frames and tools by option.
#include "app/command_line.h"
#include "app/launch_options.h"
#include "app/offline_modes.h"
#include "app/show.h"
#include "app/show_directory.h"
#include "platform/console.h"
#include "platform/display_guard.h"
#include "platform/memory.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace {

// Exit code of a command line that cannot be parsed (the show's own are in
// show.h).
constexpr int kExitUsage = 2;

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
           mode == RunMode::Join || mode == RunMode::CheckSegments || mode == RunMode::Gallery;
}

// Keeps the user's file names relative to where the program was started,
// then moves to the directory that holds the show's data (see
// show_directory.h). A missing data/ folder is reported when start-up fails.
// With --in, the directories are anchored instead, FILE stays relative to
// each of them, and each is entered in turn.
void prepareShowDirectory(CommandLine& options) {
    std::error_code error;
    const std::string start = std::filesystem::current_path(error).u8string();  // UTF-8, as the arguments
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
        for (std::string& segment : options.segments) {
            segment = anchorUserPath(segment, start);
        }
    }
    enterShowDirectory();
}

}  // namespace

int main(int argc, char** argv) {
    // The display guard that the show starts for itself: no user's option.
    if (argc == 2 && std::strcmp(argv[1], platform::kDisplayGuardOption) == 0) {
        return platform::runDisplayGuard();
    }
    platform::useStartingConsole();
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
    case RunMode::SetupOnly:
        return runSetupOnly();
    case RunMode::Help:
        std::fputs(usageText(), stdout);
        if (!videoCaptureAvailable()) {
            std::fputs(kNoCaptureNote, stdout);
        }
        return 0;
    case RunMode::Version:
        std::printf("velmorrow %s\n", VELMORROW_VERSION);
        return 0;
    case RunMode::Shot:
    case RunMode::Bench:
    case RunMode::Inspect:
    case RunMode::Gallery:
    case RunMode::Render:
    case RunMode::Join:
    case RunMode::ListSegments:
    case RunMode::CheckSegments:
        return runOfflineMode(options);
    }
    return 0;
}
