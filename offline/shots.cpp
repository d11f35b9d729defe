/*
 * Renders shots to PNG files, one alone or a list repeated in each show directory. Each shot goes
 * through runShot, which opens and closes its own offscreen show, so a failed one does not stop
 * those after it. An end request is checked between shots and again before a file is written.
 */
#include "offline/shots.h"

#include "offline/offscreen.h"
#include "core/png_file.h"
#include "core/utf8_path.h"
#include "platform/end_request.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace {
// Has to be nonzero: runOfflineMode puts the end request's exit status in place of a mode's result
// only when that is nonzero.
constexpr int kExitFailure = 1;
}  // namespace

int runShot(float time, const std::string& file, const CommandLine& options) {
    std::vector<uint8_t> pixels;
    if (!renderShot(time, options.width, options.height, options.fps, pixels)) {
        return kExitFailure;
    }
    // Asked to end while it rendered: the earlier file stays.
    if (platform::endRequested()) {
        return kExitFailure;
    }
    return writePngRgb(file, options.width, options.height, pixels) ? 0 : kExitFailure;
}

int runShotsInTurn(const CommandLine& options) {
    // Without directories, one empty name makes the loop run once in the current directory.
    const std::vector<std::string> directories =
        options.showDirectories.empty() ? std::vector<std::string>{""} : options.showDirectories;
    int worst = 0;
    int number = 0;
    for (const std::string& directory : directories) {
        if (platform::endRequested()) {
            return kExitFailure;  // shots left unwritten
        }
        // Fresh for each directory: one that cannot be entered fails all its shots unrendered, and
        // the next is still tried.
        std::error_code error;
        if (!directory.empty()) {
            std::filesystem::current_path(pathFromUtf8(directory), error);
        }
        for (const CommandLine::Shot& shot : options.shots) {
            if (platform::endRequested()) {
                return kExitFailure;  // shots left unwritten
            }
            // Counts on across directories: with three shots each, the second directory starts at
            // 4.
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
