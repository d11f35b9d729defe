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

// The timeline's replay of the GL state carried into the frame at t
// (replayLastingState), drawn through renderFrameAt.
void replayStateBefore(SceneTime t, float framesPerSecond);

// The whole of a --shot: opens a width x height offscreen window, loads the
// show, replays the state carried into t, renders the frame at t and reads it
// back, then closes everything, so that the next shot in the same process
// starts up afresh. False (reported) when start-up fails.
bool renderShot(SceneTime t, int width, int height, float framesPerSecond, std::vector<uint8_t>& rgb);

// Releases the show data, then the context and window.
void closeOffscreen();
