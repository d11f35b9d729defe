// The show itself: setup dialog, window, loading, frame loop and release.
#pragma once

// Runs the whole show as a viewer starts it, or from show time `startTime`
// on (music, clock and carried GL state as a full run has them there).
// Always returns 0.
int runShow(float startTime = 0.0f);

// Test hook: when set, the show's clock advances by this many seconds on
// every read instead of following the real counter.
constexpr const char* kVirtualClockEnv = "VELMORROW_TEST_CLOCK_STEP";

// Test hook: when set, the show's first frame is also written to this PNG
// file, so a test can see where a show started with --start begins.
constexpr const char* kFirstFrameEnv = "VELMORROW_TEST_FIRST_FRAME";
