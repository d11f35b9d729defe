// Picks the offline mode the command line asks for.
#include "app/offline_modes.h"

#include "offline/bench.h"
#include "offline/capture/capture.h"
#include "offline/gallery.h"
#include "offline/inspect.h"
#include "offline/shots.h"
#include "platform/end_request.h"

namespace {

// The modes that write one file at their end: stopped by Ctrl+C, kill or a
// closed terminal, they write nothing, leave an earlier file as it was and
// exit with 128 + the signal's number, whatever step they stopped at.
int runWriterMode(const CommandLine& options) {
    switch (options.mode) {
    case RunMode::Shot:
        return options.shots.size() == 1 && options.showDirectories.empty()
                   ? runShot(options.time, options.file, options)
                   : runShotsInTurn(options);
    case RunMode::Bench:
        return runBench(options);
    case RunMode::Gallery:
        return runGallery(options);
    default:
        return 2;
    }
}

}  // namespace

int runOfflineMode(const CommandLine& options) {
    // From the start: a request during the long load stops it there.
    platform::catchEndRequests();
    switch (options.mode) {
    case RunMode::Shot:
    case RunMode::Bench:
    case RunMode::Gallery: {
        // A request that came once every file was written (as the last one
        // was renamed into place) stopped nothing: the run says it is done.
        const int status = runWriterMode(options);
        return status != 0 && platform::endRequested() ? platform::endRequestExitStatus() : status;
    }
    case RunMode::Inspect:
        return runInspect(options.file);
    case RunMode::Render:
        return runRender(options);
    case RunMode::Join:
        return runJoin(options);
    case RunMode::ListSegments:
        return runListSegments(options);
    case RunMode::CheckSegments:
        return runCheckSegments(options);
    case RunMode::Show:
    case RunMode::SetupOnly:
    case RunMode::Help:
    case RunMode::Version:
        break;
    }
    return 2;  // not an offline mode: the entry point handles it
}
