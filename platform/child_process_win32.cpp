#include "platform/child_process.h"

namespace platform {

// Windows starts every process from its program file: there is no copy of a
// running process to hand work to.
bool childProcessesAvailable() {
    return false;
}

bool runInChildProcess(const std::function<bool(std::vector<uint8_t>&)>&, std::vector<uint8_t>& result) {
    result.clear();
    return false;
}

}  // namespace platform
