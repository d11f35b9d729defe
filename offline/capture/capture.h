// --render: the show captured to a video file with its soundtrack, frame by
// frame on the virtual clock, rendering and encoding side by side.
#pragma once

#include "app/command_line.h"
#include "offline/capture/capture_encoder.h"
#include "offline/capture/segment.h"

#include <string>

// The frame rate as a fraction: whole rates exactly, others to 1/1000.
void frameRateFraction(float fps, int& numerator, int& denominator);

// The show time of frame `index` of a capture starting at `from` at
// fpsNum / fpsDen frames per second: from + index * fpsDen / fpsNum.
float captureFrameTime(float from, int fpsNum, int fpsDen, long index);

// Frames of a capture from `from` to `to`: those whose time is before `to`.
long captureFrameCount(float from, float to, int fpsNum, int fpsDen);

// The encoder's settings for a capture with these options.
CaptureFormat captureFormat(const CommandLine& options);

// What a segment of frames first..last of the capture with these options says
// it is.
SegmentTag segmentTagFor(const CommandLine& options, const CaptureFormat& format, long first, long last);

// Runs the capture into a file of its own beside the target (TARGET.XXXXXX.partial),
// renamed over the target once complete and on disk; returns 0, 1 on failure
// (nothing left at the target, but a finished video that could not be
// renamed stays under its temporary name), or 128 + the signal's number
// after SIGINT, SIGTERM, SIGHUP or SIGQUIT (a shorter video at the target;
// during the load: nothing).
int runRender(const CommandLine& options);

// --join: the segments of one capture (the same options as theirs) put
// together without re-encoding their video, with the soundtrack encoded once
// for the whole stretch. Returns 0, or 1 with a message naming the segment
// that does not fit (nothing left at the target).
int runJoin(const CommandLine& options);

// --list-segments N: the frame ranges ("A-B", one a line on stdout) of the
// capture's segments of N frames, the last one shorter.
int runListSegments(const CommandLine& options);

// --check-segments: one line per segment on stdout, "complete" or why it is
// not; 0 when all are complete segments of the capture, else 1.
int runCheckSegments(const CommandLine& options);
