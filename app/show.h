// The show itself: setup dialog, window, loading, frame loop and release.
#pragma once

// The show's exit statuses: it ended (by itself, Escape, the close box, or
// Skip in the setup dialog), or a start-up step failed (its "Error" box was
// shown first).
constexpr int kShowEnded = 0;
constexpr int kShowFailed = 1;

// Runs the whole show as a viewer starts it, or from show time `startTime`
// on (music, clock and carried GL state as a full run has them there).
// Returns kShowEnded or kShowFailed. Once the dialog is answered, Ctrl+C and
// kill end the show through the same release, then end the process with
// their own signal.
int runShow(float startTime = 0.0f);

// Test hook: when set, the show's clock advances by this many seconds on
// every read instead of following the real counter.
constexpr const char* kVirtualClockEnv = "VELMORROW_TEST_CLOCK_STEP";

// Test hook: when set, the show's first frame is also written to this PNG
// file, so a test can see where a show started with --start begins.
constexpr const char* kFirstFrameEnv = "VELMORROW_TEST_FIRST_FRAME";
