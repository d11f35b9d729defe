// The terminal the program was started from, for the command-line modes'
// output.
#pragma once

namespace platform {

// Sends standard output and error to the console of the process that
// started the program when they lead nowhere else: a windowed program on
// Windows has no console of its own, so --help and the others would print
// into nothing. Where the system gives every program its terminal, nothing
// needs doing.
void useStartingConsole();

}  // namespace platform
