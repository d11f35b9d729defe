// --shot: frames at chosen show times, rendered offscreen and written as PNG.
#pragma once

#include "app/command_line.h"

// The frame at show time `time`, as a live run would show it, written to
// `file`. Returns 0, or 1 when start-up fails or the file cannot be written.
int runShot(float time, const std::string& file, const CommandLine& options);

// Several --shot options, or --in: every shot in every show directory in
// turn, each from a fresh window, start-up and teardown, so that many frames
// or data folders (the damaged copies of the tests) cost one process. The
// numbered lines around each shot tell which exit code a --shot alone would
// have had, and whose messages lie between them. The worst code is returned.
int runShotsInTurn(const CommandLine& options);
