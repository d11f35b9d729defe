// The display guard: a small process of the program's own that gives the
// desktop its display mode back when the program that changed it ends
// without doing so itself (killed, crashed, out of memory, hung and ended
// from outside). It records the desktop's mode as it starts and waits on a
// link to the program; when the program's end of the link closes, it puts
// the mode back where it differs, then exits. Where the system undoes a
// program's mode change by itself when the program dies, there is no guard.
#pragma once

namespace platform {

// The internal option that runs the program as the guard (not in --help).
constexpr const char* kDisplayGuardOption = "--guard-display";

// Starts the guard, once the desktop's mode is recorded: call before the
// first display-mode change. Does nothing when a guard already runs, where
// none is needed, or when none could start (the change then goes ahead,
// restored by the program alone as before).
void startDisplayGuard();

// Tells the guard that the program put the desktop's mode back itself: the
// guard exits without touching the display, and is reaped here.
void dismissDisplayGuard();

// The guard's own life, run by the option above; returns its exit status.
int runDisplayGuard();

}  // namespace platform
