#include "app/timeline.h"

#include "app/gl_check.h"
#include "app/launch_options.h"
#include "render/fades.h"
#include "render/view.h"
#include "platform/clock.h"
#include "scenes/finale_math.h"
#include "scenes/scenes.h"

#include <GL/gl.h>

#include <algorithm>
#include <cmath>

float clockFrequency = 1.0f;
int64_t clockStart = 0;
bool clockRunning = false;

namespace {

// The last scene whose frame was drawn since the show was loaded (its index
// in kScenes), or -1: the scenes between it and the next one drawn had their
// first frames skipped.
int lastDrawnScene = -1;

// Each scene's fades, drawn after its draw step; t lies in the scene's window.
void introFades(SceneTime t) {
    if (t >= 41.0f) whiteFade(true, 2.0f, t, 41.0f);
    if (t < 4.0f) blackFade(false, 4.0f, t, 0.0f);
}

void terrainFades(SceneTime t) {
    if (t <= 46.0f) whiteFade(false, 3.0f, t, 43.0f);
    if (t >= 94.0f) whiteFade(true, 1.0f, t, 94.0f);
}

void tunnelFades(SceneTime t) {
    if (t < 100.0f) whiteFade(false, 5.0f, t, 95.0f);
    if (t >= 128.0f) whiteFade(true, 1.0f, t, 128.0f);
}

// The blobs' fades restore the timeline's projection first.
void blobsFades(SceneTime t) {
    if (t <= 134.0f) {
        setPerspective(45.0f, 5.0f, 100.0f);
        whiteFade(false, 3.0f, t, 129.0f);
    }
    if (t > 158.0f) {
        setPerspective(45.0f, 5.0f, 100.0f);
        whiteFade(true, 3.0f, t, 158.0f);
    }
}

// So do the arena's.
void arenaFades(SceneTime t) {
    if (t < 165.5f) {
        setPerspective(45.0f, 5.0f, 100.0f);
        whiteFade(false, 4.0f, t, 161.5f);
    }
    if (t >= 226.5f) {
        setPerspective(45.0f, 5.0f, 100.0f);
        whiteFade(true, 2.0f, t, 226.5f);
    }
}

void tornadoFades(SceneTime t) {
    if (t < 230.5f) whiteFade(false, 2.0f, t, 228.5f);
    if (t >= 256.0f) whiteFade(true, 2.0f, t, 256.0f);
}

void greetsFades(SceneTime t) {
    if (t < 261.0f) whiteFade(false, 3.0f, t, 258.0f);
    if (t >= 357.5f) whiteFade(true, 1.0f, t, 357.5f);
}

// The finale lies under a thinning white overlay all through, then goes to black.
void finaleFades(SceneTime t) {
    whiteFade(false, 3.0f, t, 358.5f);
    if (t >= 379.0f) blackFade(true, 1.0f, t, 379.0f);
}

const TimelineScene kScenes[kSceneCount] = {
    {1, "intro", 0.0f, 43.0f, 0.0f, drawIntro, introFades},
    {2, "terrain", 43.0f, 95.0f, 0.0f, drawTerrainFlight, terrainFades},
    {3, "tunnel", 95.0f, 129.0f, 0.0f, drawTunnel, tunnelFades},
    {4, "blobs", 129.0f, 161.5f, 0.0f, drawBlobs, blobsFades},
    {5, "arena", 161.5f, 228.5f, 0.0f, drawArena, arenaFades},
    {6, "tornado", 228.5f, 258.0f, 0.0f, drawTornado, tornadoFades},
    {7, "greets", 258.0f, 358.5f, 0.0f, drawGreets, greetsFades},
    {8, "finale", 358.5f, 380.0f, kFinaleCameraStops, drawFinale, finaleFades},
};

}  // namespace

const TimelineScene* timelineScenes() {
    return kScenes;
}

// The first window is open below: a time before 0 still draws the intro.
const TimelineScene* sceneAt(SceneTime t) {
    for (const TimelineScene& scene : kScenes) {
        if ((t >= scene.start || scene.number == 1) && t < scene.end) {
            return &scene;
        }
    }
    return nullptr;
}

bool startClock() {
    return startClockAt(0.0f);
}

bool startClockAt(SceneTime t) {
    int64_t now = 0;
    if (!platform::counterValue(now)) {
        return false;
    }
    clockStart = now - static_cast<int64_t>(std::llround(static_cast<double>(t) * clockFrequency));
    clockRunning = true;
    return true;
}

void drawTimelineAt(SceneTime t) {
    // At most one window holds t; from 380 on none does and the cleared frame
    // stays black.
    if (const TimelineScene* scene = sceneAt(t)) {
        scene->draw(scene->start);
        scene->fades(t);
        lastDrawnScene = std::max(lastDrawnScene, static_cast<int>(scene - kScenes));
    }
}

void forgetDrawnScenes() {
    lastDrawnScene = -1;
}

int drawFrame() {
    if (!clockRunning) {
        return 1;
    }
    int64_t now = 0;
    platform::counterValue(now);
    const SceneTime t = static_cast<float>(static_cast<double>(now - clockStart) / clockFrequency);
    platform::noteFrameTime(t);
    return drawFrameAt(t);
}

namespace {

// The frame at t into the back buffer; see drawFrameAt.
int drawTimelineFrameAt(SceneTime t) {
    sceneTime = t;

    glDisable(GL_SCISSOR_TEST);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glLoadIdentity();
    glEnable(GL_SCISSOR_TEST);
    glScissor(0, kLetterboxBar, displaySettings.width, displaySettings.height - 2 * kLetterboxBar);

    drawTimelineAt(t);
    checkGlErrors("the frame's scene and fades");

    if (t >= kShowEnd) {
        return 0;
    }
    glFlush();
    return 1;
}

// A clock that jumped past scene starts since the last frame (a long stall,
// a slow machine) skipped those scenes' first frames, which set the lasting
// state every later scene builds on: they are drawn first, never shown, as
// a show started late replays them. Scenes are never drawn backwards here.
void drawSkippedSceneStarts(SceneTime t) {
    if (lastDrawnScene < 0) {
        return;  // nothing drawn yet: a late start replays what it needs itself
    }
    const TimelineScene* scene = sceneAt(t);
    const int upTo = scene != nullptr ? static_cast<int>(scene - kScenes) : kSceneCount;
    for (int i = lastDrawnScene + 1; i < upTo; ++i) {
        drawTimelineFrameAt(kScenes[i].start);
    }
}

}  // namespace

int drawFrameAt(SceneTime t) {
    drawSkippedSceneStarts(t);
    return drawTimelineFrameAt(t);
}

SceneTime fixedStepTime(float from, long frame, float framesPerSecond) {
    return static_cast<float>(from + static_cast<double>(frame) * (1.0 / framesPerSecond));
}

SceneTime lastStepBefore(float start, float local, float framesPerSecond) {
    long frame = static_cast<long>(std::floor((static_cast<double>(start) + local) * framesPerSecond));
    // The scene compares its own float local time, so the bound is checked
    // the same way, step by step around the estimate.
    while (frame > 0 && fixedStepTime(0.0f, frame, framesPerSecond) - start >= local) {
        --frame;
    }
    while (fixedStepTime(0.0f, frame + 1, framesPerSecond) - start < local) {
        ++frame;
    }
    return fixedStepTime(0.0f, frame, framesPerSecond);
}

void replayLastingState(SceneTime t, float framesPerSecond, int (*drawAt)(SceneTime)) {
    const TimelineScene* scenes = timelineScenes();
    float lastReplayed = -1.0f;
    for (int i = 0; i < kSceneCount && scenes[i].start < t; ++i) {
        const TimelineScene& scene = scenes[i];
        drawAt(scene.start);
        lastReplayed = scene.start;
        // A scene that keeps what its frames computed up to some moment (the
        // finale's stopped camera) gets the last step before that moment too.
        if (scene.holdsFrom > 0.0f && t - scene.start >= scene.holdsFrom) {
            const SceneTime held = lastStepBefore(scene.start, scene.holdsFrom, framesPerSecond);
            if (held > lastReplayed && held < t) {
                drawAt(held);
                lastReplayed = held;
            }
        }
    }
    const float previous = t - 1.0f / framesPerSecond;
    if (previous > lastReplayed && previous >= 0.0f) {
        drawAt(previous);
    }
}
