#include "app/loading.h"

#include "app/launch_options.h"
#include "app/music.h"
#include "app/timeline.h"
#include "platform/clock.h"
#include "scenes/scenes.h"

bool drawLoadingScreen() {
    return false;
}

bool initDemo() {
    int64_t frequency = 0;
    if (!platform::counterFrequency(frequency)) {
        return false;
    }
    clockFrequency = static_cast<float>(frequency);

    if (displaySettings.music && !openMusic()) {
        return false;
    }

    using SetupStep = bool (*)();
    const SetupStep steps[] = {
        setupIntro, setupTerrainFlight, setupTunnel,   setupBlobs,          setupArena,
        setupTornado, setupGreets,      setupFinalePaths, setupFinalePictures,
    };
    for (SetupStep step : steps) {
        if (!step()) {
            return false;
        }
    }
    return true;
}

void freeDemo() {
    if (displaySettings.music) {
        stopMusic();
    }
    releaseScenes();
}
