// Requests from outside to end the program (Ctrl+C, a kill, a closed
// terminal), taken as a flag that the program reads at its own pace, so it
// ends through its normal path: the desktop's display mode back, everything
// released. A crash is no request: it leaves at once, and the display guard
// (display_guard.h) puts the desktop back.
#pragma once

namespace platform {

// From now on the signals that ask a program to end only raise the flag; a
// second one, of any of them, ends the program at once through its default
// action (for a program that no longer reads the flag). A signal the program
// was started with ignored (nohup, a script's background job) stays ignored.
// Crash signals keep their default action. The handler does nothing but set
// the flag and reset the dispositions: no allocation, no I/O.
void catchEndRequests();

// True once an end was requested.
bool endRequested();

// 128 + the number of the signal that asked to end, as a shell reports a
// process a signal ended: the exit status of a run that stops early on a
// request and exits by itself. Meaningful once endRequested().
int endRequestExitStatus();

// Ends the process as the request asked it to end (the signal's own default
// action, so the caller sees the usual status), once the program has put
// everything back; returns at once when no end was requested.
void endAsRequested();

}  // namespace platform
