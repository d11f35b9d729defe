// The process's memory policy for frame-sized buffers.
#pragma once

#include <cstddef>

namespace platform {

// Large blocks up to this size come from the reusable heap, not from fresh
// pages of the system: the software renderer allocates and frees several
// megabytes of frame data every frame.
constexpr size_t kHeapBlockLimit = 32u * 1024u * 1024u;
// Free memory the heap keeps for the next frame instead of returning it.
constexpr size_t kHeapKeptFree = 2 * kHeapBlockLimit;

// Keeps frame-sized blocks in the heap and the heap's free top in the process,
// so a frame reuses the pages of the one before. Without it the C library
// adjusts both limits as it goes, and depending on what was freed before, it
// can map, fault in and unmap those blocks anew every frame (tripling some
// frames' cost). True when the limits are in place.
bool keepFrameBuffersResident();

}  // namespace platform
