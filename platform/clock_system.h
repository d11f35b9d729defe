// The system's own counter and millisecond ticks beneath clock.h: on SDL2 for
// the desktop systems (clock_sdl.cpp), on the page's high-resolution time in
// a browser (clock_web.cpp).
#pragma once

#include <cstdint>

namespace platform {

// The real counter's ticks per second (0 when the system has no counter).
int64_t systemCounterFrequency();

// The real counter's value now.
int64_t systemCounterValue();

}  // namespace platform
