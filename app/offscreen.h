// The show rendered without a display, frame by frame on a virtual clock:
// single frames (--shot), benchmarks and captures build on this.
#pragma once

#include "core/shared.h"

#include <cstdint>
#include <vector>

// Virtual counter ticks per second in offscreen runs: fine enough that every
// frame time of a 60 or 50 fps capture is a whole number of ticks.
constexpr int64_t kOffscreenTicksPerSecond = 3000000;

// Opens a hidden width x height window with a GL context on SDL's offscreen
// driver, with the stored display settings set to that size (windowed, no
// music). Reports "Failed to create window." and the like on failure.
bool openOffscreen(int width, int height);

// Loads the show (initDemo) and starts the virtual clock; reports
// "Failed to init." on failure, having released what was loaded before it.
bool loadOffscreenShow();

// Draws the frame at show time t (clears, scene, fades) into the back buffer.
// Returns drawFrame's result.
int renderFrameAt(SceneTime t);

// Show time of frame number `frame` of a run at fixed steps of
// 1 / framesPerSecond seconds from `from` (from a frame counter, so there is
// no rounding drift over the show).
SceneTime fixedStepTime(float from, long frame, float framesPerSecond);

// The last step of a fixed-step run from show time 0 whose local time in a
// scene starting at `start` (t - start, as the scene computes it) is below
// `local`.
SceneTime lastStepBefore(float start, float local, float framesPerSecond);

// Replays the GL state the live show would carry into the frame at t: the
// first frame of every scene up to t; for a scene that holds what it computed
// up to a moment (TimelineScene::holdsFrom) and t past it, the last step
// before that moment; then the frame one step before t. That is the live
// show's state only for a show that has drawn nothing since it was loaded:
// the scenes set their lasting state in their first frame only once, so a
// second replay redraws earlier scenes over what the first one set.
void replayStateBefore(SceneTime t, float framesPerSecond);

// The same replay through `drawAt` instead of renderFrameAt, for a show on
// screen that starts late.
void replayLastingState(SceneTime t, float framesPerSecond, int (*drawAt)(SceneTime));

// The back buffer as RGB rows, top to bottom.
std::vector<uint8_t> readBackBuffer(int width, int height);

// The whole of a --shot: opens a width x height offscreen window, loads the
// show, replays the state carried into t, renders the frame at t and reads it
// back, then closes everything, so that the next shot in the same process
// starts up afresh. False (reported) when start-up fails.
bool renderShot(SceneTime t, int width, int height, float framesPerSecond, std::vector<uint8_t>& rgb);

// Releases the show data, then the context and window.
void closeOffscreen();
