/*
 * Answers counter reads from one shared virtual counter while that is active, and otherwise passes
 * them on to the system's counter.
 */
#include "platform/clock.h"

#include "platform/clock_system.h"

namespace platform {

namespace {
struct VirtualCounter {
    bool active = false;
    int64_t frequency = 1;
    int64_t value = 0;
    int64_t step = 0;
};
VirtualCounter virtualCounter;
}  // namespace

bool counterFrequency(int64_t& ticksPerSecond) {
    if (virtualCounter.active) {
        ticksPerSecond = virtualCounter.frequency;
        return true;
    }
    ticksPerSecond = systemCounterFrequency();
    return ticksPerSecond > 0;
}

bool counterValue(int64_t& ticks) {
    if (virtualCounter.active) {
        ticks = virtualCounter.value;
        // The caller gets the value from before the step: after useVirtualCounter(1000, 10),
        // successive reads give 0, 10, 20.
        virtualCounter.value += virtualCounter.step;
        return true;
    }
    ticks = systemCounterValue();
    return true;
}

void useVirtualCounter(int64_t ticksPerSecond, int64_t stepTicks) {
    // A frequency of zero or less becomes 1, so the reported one stays positive.
    virtualCounter = VirtualCounter{true, ticksPerSecond > 0 ? ticksPerSecond : 1, 0, stepTicks};
}

// Takes effect only after useVirtualCounter, which restarts the value at 0.
void setVirtualCounter(int64_t ticks) {
    virtualCounter.value = ticks;
}

void useRealCounter() {
    virtualCounter.active = false;
}

bool usingVirtualCounter() {
    return virtualCounter.active;
}

}  // namespace platform
