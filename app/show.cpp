#include "app/show.h"

#include "app/launch_options.h"
#include "app/loading.h"
#include "app/music.h"
#include "core/png_file.h"
#include "app/show_directory.h"
#include "app/timeline.h"
#include "render/view.h"
#include "platform/clock.h"
#include "platform/end_request.h"
#include "platform/message_box.h"
#include "platform/video.h"

#include <cstdio>
#include <cstdlib>

namespace {

using platform::MessageIcon;

void fail(const char* message) {
    platform::showErrorBox(message, MessageIcon::Warning);
}

// Wait for the display to settle after a mode change (or until the show is
// asked to end).
void waitForDisplayModeToSettle() {
    const uint32_t changed = platform::tickCount();
    while (platform::tickCount() - changed < 1000u && !platform::endRequested()) {
        platform::sleepMilliseconds(10);
    }
}

// Frame counters the tests drive by hand: a fixed step per clock read.
void applyVirtualClockFromEnvironment() {
    const char* step = std::getenv(kVirtualClockEnv);
    if (step && *step) {
        constexpr int64_t kTicksPerSecond = 1000000;
        const double seconds = std::atof(step);
        platform::useVirtualCounter(kTicksPerSecond, static_cast<int64_t>(seconds * kTicksPerSecond));
    }
}

// Opens the window and its GL context; shows the failure message and returns
// false when a step fails (releasing the window first where one exists).
bool createShowWindow() {
    if (!platform::initVideo(platform::VideoTarget::Screen)) {
        fail("Failed to create window.");
        std::fprintf(stderr,
                     "velmorrow: no X11 or Wayland display to show the demo on. "
                     "'velmorrow --shot T FILE.png' renders single frames without a display.\n");
        return false;
    }
    if (displaySettings.fullscreen &&
        !platform::findDisplayMode(displaySettings.width, displaySettings.height, displaySettings.colorDepth)) {
        fail("Failed to change display settings.");
        return false;
    }
    // The framebuffer format is part of the window on X11, so it is requested first.
    if (!platform::requestPixelFormat(displaySettings.colorDepth)) {
        fail("Failed to set pixel format.");
        return false;
    }
    const platform::WindowDesc desc{"Velmorrow", displaySettings.width, displaySettings.height,
                                    displaySettings.fullscreen, displaySettings.colorDepth, false};
    switch (platform::createWindow(desc)) {
    case platform::WindowResult::Created:
        break;
    case platform::WindowResult::DisplayModeFailed:
        // The desktop's mode is back and no window is left.
        fail("Failed to change display settings.");
        return false;
    case platform::WindowResult::WindowFailed:
        fail("Failed to create window.");
        return false;
    }
    if (displaySettings.fullscreen) {
        waitForDisplayModeToSettle();
        platform::showCursor(false);
    }
    if (!platform::createContext()) {
        platform::releaseWindow();
        fail("Failed to create rendering context.");
        return false;
    }
    if (!platform::makeContextCurrent()) {
        platform::releaseWindow();
        fail("Failed to make current rendering context.");
        return false;
    }
    return true;
}

// Writes the back buffer to the file the first-frame test hook names, if any.
void saveFirstFrameForTests() {
    const char* file = std::getenv(kFirstFrameEnv);
    if (file && *file) {
        int width = 0, height = 0;
        platform::drawableSize(width, height);
        if (!writePngRgb(file, width, height, platform::readBackBuffer(width, height))) {
            std::fprintf(stderr, "velmorrow: cannot write %s\n", file);
        }
    }
}

// Events first, then one frame, then the swap, as fast as frames come, until
// the show ends, is closed or is asked to end.
void runFrameLoop() {
    bool quit = false;
    bool first = true;
    while (!quit && !platform::endRequested()) {
        platform::Event event;
        while (platform::pollEvent(event)) {
            if (event.kind == platform::EventKind::Close || event.kind == platform::EventKind::Escape) {
                quit = true;
            } else if (event.kind == platform::EventKind::Resize) {
                resizeView(event.width, event.height);
            }
        }
        if (quit) {
            break;
        }
        if (drawFrame() == 0) {
            quit = true;
        }
        if (first) {
            saveFirstFrameForTests();  // before the swap: the back buffer holds the frame
            first = false;
        }
        platform::swapBuffers();
    }
}

// A show started late begins from the state a full run would have: the
// frames that set lasting GL state are drawn (and never shown) first, as a
// display of this rate would have drawn them.
constexpr float kReplayFramesPerSecond = 60.0f;

// The show from its window to its release; the setup dialog is answered.
// Each failure is reported in its "Error" box; an end request leaves
// through the same release, quietly.
int playShow(float startTime) {
    if (!createShowWindow()) {
        return kShowFailed;
    }
    // The drawable may still differ from the request (a window manager that
    // resizes windows): the viewport follows the real drawable.
    initGL();
    int drawableWidth = 0, drawableHeight = 0;
    platform::drawableSize(drawableWidth, drawableHeight);
    if (drawableWidth != displaySettings.width || drawableHeight != displaySettings.height) {
        resizeView(drawableWidth, drawableHeight);
    }

    drawLoadingScreen();
    platform::swapBuffers();

    if (!initDemo()) {
        platform::releaseWindow();
        if (platform::endRequested()) {
            return kShowEnded;
        }
        reportMissingShowData();
        fail("Failed to init.");
        return kShowFailed;
    }
    if (startTime > 0.0f) {
        replayLastingState(startTime, kReplayFramesPerSecond, drawFrameAt);
    }
    if (displaySettings.music && !startMusic(startTime)) {
        platform::releaseWindow();
        fail("Music playback failed.");
        return kShowFailed;
    }
    if (!startClockAt(startTime)) {
        platform::releaseWindow();
        fail("No high-resolution performance counter.");
        return kShowFailed;
    }

    // =========================================================================
    // Main loop
    // =========================================================================
    runFrameLoop();

    // =========================================================================
    // De-initialization
    // =========================================================================
    freeDemo();
    platform::releaseWindow();
    return kShowEnded;
}

}  // namespace

int runShow(float startTime) {
    // =========================================================================
    // Initialization
    // =========================================================================
    if (runSetupDialog(launchOptions) == SetupResult::Skip) {
        return kShowEnded;
    }
    // From here on Ctrl+C and kill end the show through its release below.
    platform::catchEndRequests();
    decodeLaunchOptions(launchOptions, displaySettings);
    applyVirtualClockFromEnvironment();

    const int status = playShow(startTime);
    platform::shutdownVideo();
    platform::endAsRequested();
    return status;
}
