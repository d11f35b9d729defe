// The process keeps frame-sized blocks in its heap, so the renderer's
// per-frame buffers reuse pages instead of being mapped and faulted in anew.
#include "platform/memory.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdint>
#include <cstdlib>

namespace {

// True when `block` lies in the heap the program break bounds, not in a
// separate mapping of its own.
bool inBreakHeap(const void* block) {
    return reinterpret_cast<uintptr_t>(block) < reinterpret_cast<uintptr_t>(sbrk(0));
}

TEST(MemoryPolicy, FrameSizedBlocksComeFromTheHeapAndStayThere) {
    ASSERT_TRUE(platform::keepFrameBuffersResident());
    // Sizes of one colour or depth buffer at 640x480 and 1024x768, and of a
    // large vertex upload: all would be mapped on their own by default.
    for (size_t size : {size_t{1228800}, size_t{3145728}, size_t{12u << 20}}) {
        SCOPED_TRACE(size);
        void* first = std::malloc(size);
        ASSERT_NE(first, nullptr);
        EXPECT_TRUE(inBreakHeap(first));
        const void* brk = sbrk(0);
        std::free(first);
        // Freeing does not hand the pages back, so the next frame's block of
        // the same size reuses them.
        EXPECT_EQ(sbrk(0), brk);
        void* second = std::malloc(size);
        EXPECT_EQ(second, first);
        std::free(second);
    }
}

}  // namespace
