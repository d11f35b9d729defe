// Picks the offline mode the command line asks for.
#include "app/offline_modes.h"

#include "offline/bench.h"
#include "offline/capture/capture.h"
#include "offline/gallery.h"
#include "offline/inspect.h"
#include "offline/shots.h"

int runOfflineMode(const CommandLine& options) {
    switch (options.mode) {
    case RunMode::Shot:
        return options.shots.size() == 1 && options.showDirectories.empty()
                   ? runShot(options.time, options.file, options)
                   : runShotsInTurn(options);
    case RunMode::Bench:
        return runBench(options);
    case RunMode::Inspect:
        return runInspect(options.file);
    case RunMode::Gallery:
        return runGallery(options);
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
