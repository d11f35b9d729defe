/*
 * Draws the show into a hidden window on a virtual counter, so a frame depends on the time asked
 * for and not on how long drawing takes. The window has to be open before the show loads, and the
 * load starts the clock whose clockStart renderFrameAt adds to each time. renderShot runs the
 * whole order for one frame, from opening to teardown.
 */
#include "offline/offscreen.h"

#include "app/launch_options.h"
#include "app/loading.h"
#include "app/show_directory.h"
#include "app/timeline.h"
#include "render/view.h"
#include "platform/clock.h"
#include "platform/end_request.h"
#include "platform/message_box.h"
#include "platform/video.h"

#include <cmath>

namespace {
// True only from a successful load until closeOffscreen. A failed load has already freed its data,
// so the teardown after it must not free it again.
bool showLoaded = false;

void report(const char* message) {
    platform::showErrorBox(message, platform::MessageIcon::Warning);
}
}  // namespace

bool openOffscreen(int width, int height) {
    platform::setMessageBoxesEnabled(false);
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
        platform::releaseWindow();
        report("Failed to create rendering context.");
        return false;
    }
    if (!platform::makeContextCurrent()) {
        platform::releaseWindow();
        report("Failed to make current rendering context.");
        return false;
    }
    initGL();
    return true;
}

bool loadOffscreenShow() {
    platform::useVirtualCounter(kOffscreenTicksPerSecond, 0);
    if (!initDemo()) {
        // What the steps before the failing one made goes now: a process
        // that starts up again (shots in turn) would otherwise lose it.
        freeDemo();
        if (platform::endRequested()) {
            return false;  // stopped on request: nothing failed
        }
        reportMissingShowData();
        report("Failed to init.");
        return false;
    }
    showLoaded = true;
    // Back to 0 before the clock starts, whatever the load did to the counter.
    platform::setVirtualCounter(0);
    startClock();
    return true;
}

int renderFrameAt(SceneTime t) {
    // Rounded because a time held just under 0.02 s gives about 59999.999 ticks: that becomes
    // 60000, where the cast alone would cut it to 59999.
    const double ticks = std::round(static_cast<double>(t) * kOffscreenTicksPerSecond);
    platform::setVirtualCounter(clockStart + static_cast<int64_t>(ticks));
    return drawFrame();
}

void replayStateBefore(SceneTime t, float framesPerSecond) {
    replayLastingState(t, framesPerSecond, renderFrameAt);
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
    // Read before closeOffscreen, which releases the window holding the picture.
    rgb = platform::readBackBuffer(width, height);
    closeOffscreen();
    return true;
}

void closeOffscreen() {
    if (showLoaded) {
        freeDemo();
        showLoaded = false;
    }
    platform::releaseWindow();
    platform::shutdownVideo();
    platform::useRealCounter();
}
