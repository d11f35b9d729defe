#include "platform/memory.h"

#include <malloc.h>

namespace platform {

bool keepFrameBuffersResident() {
    // Setting either limit also stops the library from moving them later.
    const bool blocks = mallopt(M_MMAP_THRESHOLD, static_cast<int>(kHeapBlockLimit)) == 1;
    const bool top = mallopt(M_TRIM_THRESHOLD, static_cast<int>(kHeapKeptFree)) == 1;
    return blocks && top;
}

}  // namespace platform
