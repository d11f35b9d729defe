// The real counter and millisecond ticks in a browser: the page's
// high-resolution time (performance.now), in microseconds.
#include "platform/clock.h"
#include "platform/clock_system.h"

#include <emscripten.h>

#include <cmath>

namespace platform {

namespace {

constexpr int64_t kMicrosecondsPerSecond = 1000000;

// performance.now() in milliseconds, read through the page, which notes the
// readings (the show's clock against its sound).
EM_JS(double, readPageClock, (), { return Module.page.readClock(); });

EM_JS(void, notePageFrameTime, (double seconds), { Module.page.noteFrameTime(seconds); });

}  // namespace

int64_t systemCounterFrequency() {
    return kMicrosecondsPerSecond;
}

int64_t systemCounterValue() {
    return static_cast<int64_t>(std::llround(readPageClock() * 1000.0));
}

uint32_t tickCount() {
    return static_cast<uint32_t>(static_cast<uint64_t>(emscripten_get_now()));
}

void noteFrameTime(double seconds) {
    notePageFrameTime(seconds);
}

// The page keeps running meanwhile (the wait yields to the browser).
void sleepMilliseconds(uint32_t milliseconds) {
    emscripten_sleep(milliseconds);
}

}  // namespace platform
