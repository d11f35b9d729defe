// The heap policy in a browser: WebAssembly memory only grows, so frame
// buffers are always reused.
#include "platform/memory.h"

namespace platform {

bool keepFrameBuffersResident() {
    return true;
}

}  // namespace platform
