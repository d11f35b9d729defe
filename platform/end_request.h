// Requests from outside to end the program (Ctrl+C, a kill, a closed
// terminal), taken as a flag that the program reads at its own pace, so it
// ends through its normal path: the desktop's display mode back, everything
// released. A crash is no request: it leaves at once, and the display guard
// (display_guard.h) puts the desktop back.
#pragma once

namespace platform {

// From now on the signals that ask a program to end only raise the flag; a
// second one ends the program at once (for a program that no longer reads
// the flag). Crash signals keep their default action. The handler does
// nothing but set the flag: no allocation, no I/O, no library call.
void catchEndRequests();

// True once an end was requested.
bool endRequested();

// Ends the process as the request asked it to end (the signal's own default
// action, so the caller sees the usual status), once the program has put
// everything back; returns at once when no end was requested.
void endAsRequested();

}  // namespace platform
