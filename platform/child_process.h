// Work done in a fresh copy of the process, for results that must not depend
// on what the process did before (program-wide state of earlier work).
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

namespace platform {

// True where the system can run work in a copy of the process.
bool childProcessesAvailable();

// Runs `work` in a child process that is a copy of this one and returns the
// bytes it produced in `result`. False when no child could be made, or the
// work failed (returned false) or died in the child.
bool runInChildProcess(const std::function<bool(std::vector<uint8_t>&)>& work, std::vector<uint8_t>& result);

}  // namespace platform
