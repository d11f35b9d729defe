// The high-resolution counter the show's clock reads. It is either the real
// performance counter or a virtual one that single frames, captures and tests
// drive by hand, so a frame depends only on the time it is asked for.
#pragma once

#include <cstdint>

namespace platform {

// Counter ticks per second; false when no counter exists.
bool counterFrequency(int64_t& ticksPerSecond);

// The current counter value; false when no counter exists.
bool counterValue(int64_t& ticks);

// Switches to the virtual counter: `ticksPerSecond` as its frequency, starting
// at 0, and advancing by `stepTicks` after every read (0 = only when set).
void useVirtualCounter(int64_t ticksPerSecond, int64_t stepTicks);

// Sets the virtual counter's value (no effect on the real counter).
void setVirtualCounter(int64_t ticks);

// Back to the real performance counter.
void useRealCounter();

bool usingVirtualCounter();

// Milliseconds since an arbitrary start, wrapping at 2^32 (a tick count: for
// waits measured in wall time, never for the show's clock).
uint32_t tickCount();

// Gives the processor (and in a browser, the page) up for about this long.
void sleepMilliseconds(uint32_t milliseconds);

// The show time the frame being drawn stands for, told to a host that holds
// the picture against the sound (the web page); nothing on the desktop.
void noteFrameTime(double seconds);

}  // namespace platform
