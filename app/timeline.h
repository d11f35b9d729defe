// The show's clock, the per-frame routine and the fixed timeline of scenes
// with their white flashes, black fades and the 40-pixel letterbox.
#pragma once

#include "core/shared.h"
#include "core/show_time.h"

#include <cstdint>

extern float clockFrequency;  // counter ticks per second
extern int64_t clockStart;    // counter value at show time 0
extern bool clockRunning;     // frames are drawn only once this is true

// Show length: the frame with t >= kShowEnd ends the show.
constexpr float kShowEnd = 381.0f;
// Height of the black bars at top and bottom, in pixels.
constexpr int kLetterboxBar = 40;

// Reads the counter into clockStart and marks the clock running; false when
// there is no counter.
bool startClock();

// Like startClock, but the clock reads show time `t` right away: the show
// goes on from there.
bool startClockAt(SceneTime t);

// Draws one frame for the current counter reading into the back buffer.
// Returns 0 once the show is over, 1 otherwise; the caller swaps either way.
int drawFrame();

// Draws the frame at show time t as drawFrame does for a counter reading of
// t, whether or not the clock runs. Returns 0 for t >= kShowEnd, else 1.
// When t lies past the start of scenes not drawn since the last frame (the
// clock jumped over them), their first frames are drawn first, unseen, so
// the frame at t has the lasting GL state a frame-by-frame run gives it.
int drawFrameAt(SceneTime t);

// A freshly loaded show has drawn no scene yet (initDemo calls this).
void forgetDrawnScenes();

// Draws the timeline's content for show time t (scene, then its fades),
// without reading the clock or clearing.
void drawTimelineAt(SceneTime t);

// One scene window of the timeline.
struct TimelineScene {
    int number;         // 1..8
    const char* name;   // short name for reports
    float start;        // first show time of the window (also the draw argument)
    float end;          // window end (exclusive)
    // Local time from which the scene's frames reuse what its last frame
    // before that time computed (the finale's stopped camera); 0 for none.
    float holdsFrom;
    void (*draw)(float start);     // the scene's draw step, given `start`
    void (*fades)(SceneTime t);    // its fade overlays, drawn after it
};
// The eight scene windows in show order; drawTimelineAt draws through them.
const TimelineScene* timelineScenes();
constexpr int kSceneCount = 8;
// The scene whose window holds t, or nullptr from 380 on. The intro's window
// has no lower end.
const TimelineScene* sceneAt(SceneTime t);

// Show time of frame number `frame` of a run at fixed steps of
// 1 / framesPerSecond seconds from `from` (from a frame counter, so there is
// no rounding drift over the show).
SceneTime fixedStepTime(float from, long frame, float framesPerSecond);

// The last step of a fixed-step run from show time 0 whose local time in a
// scene starting at `start` (t - start, as the scene computes it) is below
// `local`.
SceneTime lastStepBefore(float start, float local, float framesPerSecond);

// Replays, through `drawAt`, the GL state a run at framesPerSecond would
// carry into the frame at t: the first frame of every scene up to t; for a
// scene that holds what it computed up to a moment (TimelineScene::holdsFrom)
// and t past it, the last step before that moment; then the frame one step
// before t. That is the live show's state only for a show that has drawn
// nothing since it was loaded: the scenes set their lasting state in their
// first frame only once, so a second replay redraws earlier scenes over what
// the first one set.
void replayLastingState(SceneTime t, float framesPerSecond, int (*drawAt)(SceneTime));
