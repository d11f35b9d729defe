// Child processes in a browser: a page runs one program instance, none to copy.
#include "platform/child_process.h"

namespace platform {

bool childProcessesAvailable() {
    return false;
}

bool runInChildProcess(const std::function<bool(std::vector<uint8_t>&)>&, std::vector<uint8_t>& result) {
    result.clear();
    return false;
}

}  // namespace platform
