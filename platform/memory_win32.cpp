#include "platform/memory.h"

namespace platform {

// The Windows heap has no limits like these to set: it serves large blocks
// from the system by its own rules. Nothing is put in place.
bool keepFrameBuffersResident() {
    return false;
}

}  // namespace platform
