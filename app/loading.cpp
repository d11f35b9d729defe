#include "app/loading.h"

#include "app/launch_options.h"
#include "app/music.h"
#include "app/timeline.h"
#include "assets/texture.h"
#include "platform/clock.h"
#include "platform/end_request.h"
#include "render/draw_helpers.h"
#include "scenes/scenes.h"

#include <GL/gl.h>

// The optional loading card, centred on black; false without it.
bool drawLoadingScreen() {
    TextureId card = loadTexture(GL_CLAMP, GL_CLAMP, GL_LINEAR, GL_LINEAR, 0, "data/load.jpg");
    if (card == -1) {
        return false;  // the card is optional: start-up goes on without it
    }

    // The card, left bound by its creation, as an upright square centred on
    // black, 10 units in front of the start-up projection's eye.
    glPushAttrib(GL_ALL_ATTRIB_BITS);
    glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glTranslatef(0.0f, 0.0f, -10.0f);
    glDisable(GL_LIGHTING);
    glEnable(GL_TEXTURE_2D);
    drawQuad(0.0f, 0.0f, 0.0f, 2.0f);

    releaseTexture(card);
    glPopAttrib();
    glFlush();
    return true;
}

// Clock, music, then every setup step in show order; false at the first
// failure, or before the next step once the show is asked to end.
bool initDemo() {
    int64_t frequency = 0;
    if (!platform::counterFrequency(frequency)) {
        return false;
    }
    clockFrequency = static_cast<float>(frequency);
    forgetDrawnScenes();

    if (displaySettings.music && !openMusic()) {
        return false;
    }

    using SetupStep = bool (*)();
    const SetupStep steps[] = {
        setupIntro, setupTerrainFlight, setupTunnel,   setupBlobs,          setupArena,
        setupTornado, setupGreets,      setupFinalePaths, setupFinalePictures,
    };
    for (SetupStep step : steps) {
        if (platform::endRequested() || !step()) {
            return false;
        }
    }
    return true;
}

// Stops the music and releases everything the setup steps created.
void freeDemo() {
    if (displaySettings.music) {
        stopMusic();
    }
    releaseScenes();
}
