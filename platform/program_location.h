// Where the running program's executable lives, so that files installed beside
// it can be found whatever the working directory is.
#pragma once

#include <string>

namespace platform {

// The directory that holds the running executable, without a trailing
// separator; empty when the system cannot tell.
std::string programDirectory();

}  // namespace platform
