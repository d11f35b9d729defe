// The command-line modes besides the live show: single frames, the benchmark,
// the contact sheet, file inspection and video capture. They render without a
// window or display; their code lives in offline/, above the show's spine,
// and is linked into the same program.
#pragma once

#include "app/command_line.h"

// Runs the offline mode the command line names (any mode but Show,
// SetupOnly, Help and Version); returns the process exit code.
int runOfflineMode(const CommandLine& options);

// False in a build without video capture (no FFmpeg), where --render only
// says so and exits with status 2.
bool videoCaptureAvailable();

// What --help adds in such a build.
constexpr const char* kNoCaptureNote =
    "This build has no video capture: --render and --join say so and exit with status 2.\n"
    "The Linux build of Velmorrow captures the show to video.\n";
