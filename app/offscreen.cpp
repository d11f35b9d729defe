/*
 * Renders frames of the show into a hidden window and reads them back as pixels, with time taken
 * from a virtual counter. renderShot shows the order the calls need: open, load, replay the
 * carried state, draw, read back, close. Each draw sets the counter first, and drawFrame turns it
 * back into show time through the shared clockStart. The replay walks the timeline's scenes in
 * rising time, so lasting GL state builds up as in a full run.
 */
#include "app/offscreen.h"

#include "app/launch_options.h"
#include "app/loading.h"
#include "app/show.h"
#include "app/show_directory.h"
#include "app/timeline.h"
#include "render/view.h"
#include "platform/clock.h"
#include "platform/message_box.h"
#include "platform/video.h"

#include <GL/gl.h>

#include <algorithm>
#include <cmath>

namespace {
// Set only once initDemo has succeeded; a failed load has already called freeDemo, so
// closeOffscreen must not call it again.
bool showLoaded = false;

void report(const char* message) {
    platform::showErrorBox(message, platform::MessageIcon::Warning);
}
}  // namespace

bool openOffscreen(int width, int height) {
    platform::setMessageBoxesEnabled(false);
    // Starts from defaults, so nothing set earlier carries over; the frame's scissor rectangle is
    // computed from this width and height.
    displaySettings = DisplaySettings{};
    displaySettings.width = width;
    displaySettings.height = height;
    displaySettings.colorDepth = 32;
    displaySettings.fullscreen = false;
    displaySettings.music = false;

    if (!platform::initVideo(platform::VideoTarget::Offscreen) || !platform::requestPixelFormat(32)) {
        report("Failed to create window.");
        return false;
    }
    const platform::WindowDesc desc{"Velmorrow", width, height, false, 32, true};
    if (platform::createWindow(desc) != platform::WindowResult::Created) {
        report("Failed to create window.");
        return false;
    }
    if (!platform::createContext()) {
        releaseWindow();
        report("Failed to create rendering context.");
        return false;
    }
    if (!platform::makeContextCurrent()) {
        releaseWindow();
        report("Failed to make current rendering context.");
        return false;
    }
    initGL();
    return true;
}

bool loadOffscreenShow() {
    // The step of 0 keeps the counter still between reads, so time moves only through
    // setVirtualCounter.
    platform::useVirtualCounter(kOffscreenTicksPerSecond, 0);
    if (!initDemo()) {
        // What the steps before the failing one made goes now: a process
        // that starts up again (shots in turn) would otherwise lose it.
        freeDemo();
        reportMissingShowData();
        report("Failed to init.");
        return false;
    }
    showLoaded = true;
    platform::setVirtualCounter(0);
    startClock();
    return true;
}

int renderFrameAt(SceneTime t) {
    // Rounds because a float time can lie just under its tick: 0.7f gives about 2099999.96, which
    // truncation would turn into 2099999 instead of 2100000.
    const double ticks = std::round(static_cast<double>(t) * kOffscreenTicksPerSecond);
    platform::setVirtualCounter(clockStart + static_cast<int64_t>(ticks));
    return drawFrame();
}

SceneTime fixedStepTime(float from, long frame, float framesPerSecond) {
    return static_cast<float>(from + static_cast<double>(frame) * (1.0 / framesPerSecond));
}

SceneTime lastStepBefore(float start, float local, float framesPerSecond) {
    // With start 43, local 2 and 60 fps the estimate is frame 2700, exactly 2 s in and so not
    // below the bound; the first loop steps back to 2699, about 44.983.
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
    // Strictly before t: a scene starting exactly at t gets its first frame from the caller's own
    // draw.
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
    // At t = 43.01 and 60 fps the previous step is about 42.993, before the replayed start at 43;
    // drawing it would go back to the intro, so it is skipped.
    if (previous > lastReplayed && previous >= 0.0f) {
        drawAt(previous);
    }
}

void replayStateBefore(SceneTime t, float framesPerSecond) {
    replayLastingState(t, framesPerSecond, renderFrameAt);
}

std::vector<uint8_t> readBackBuffer(int width, int height) {
    std::vector<uint8_t> bottomUp(static_cast<size_t>(width) * height * 3);
    glFinish();
    glReadBuffer(GL_BACK);
    // Packs rows without padding; the default alignment of 4 would overrun the buffer for widths
    // whose row size is not a multiple of 4.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGB, GL_UNSIGNED_BYTE, bottomUp.data());
    std::vector<uint8_t> topDown(bottomUp.size());
    const size_t stride = static_cast<size_t>(width) * 3;
    for (int row = 0; row < height; ++row) {
        // GL returns the bottom row first, so output row 0 comes from source row height - 1.
        std::copy_n(bottomUp.data() + static_cast<size_t>(height - 1 - row) * stride, stride,
                    topDown.data() + static_cast<size_t>(row) * stride);
    }
    return topDown;
}

bool renderShot(SceneTime t, int width, int height, float framesPerSecond, std::vector<uint8_t>& rgb) {
    if (!openOffscreen(width, height)) {
        return false;
    }
    if (!loadOffscreenShow()) {
        closeOffscreen();
        return false;
    }
    replayStateBefore(t, framesPerSecond);
    renderFrameAt(t);
    rgb = readBackBuffer(width, height);
    closeOffscreen();
    return true;
}

void closeOffscreen() {
    if (showLoaded) {
        // Runs while the context still exists, before releaseWindow.
        freeDemo();
        showLoaded = false;
    }
    releaseWindow();
    platform::shutdownVideo();
    platform::useRealCounter();
}
