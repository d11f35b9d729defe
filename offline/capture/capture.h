// --render: the show captured to a video file with its soundtrack, frame by
// frame on the virtual clock, rendering and encoding side by side.
#pragma once

#include "app/command_line.h"

#include <string>

// The frame rate as a fraction: whole rates exactly, others to 1/1000.
void frameRateFraction(float fps, int& numerator, int& denominator);

// The show time of frame `index` of a capture starting at `from` at
// fpsNum / fpsDen frames per second: from + index * fpsDen / fpsNum.
float captureFrameTime(float from, int fpsNum, int fpsDen, long index);

// Frames of a capture from `from` to `to`: those whose time is before `to`.
long captureFrameCount(float from, float to, int fpsNum, int fpsDen);

// Runs the capture into a file of its own beside the target (TARGET.XXXXXX.partial),
// renamed over the target once complete and on disk; returns 0, 1 on failure
// (nothing left at the target, but a finished video that could not be
// renamed stays under its temporary name), or 128 + the signal's number
// after SIGINT, SIGTERM, SIGHUP or SIGQUIT (a shorter video at the target;
// during the load: nothing).
int runRender(const CommandLine& options);
