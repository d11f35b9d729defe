// The real counter and millisecond ticks on SDL2 (Linux and Windows).
#include "platform/clock.h"
#include "platform/clock_system.h"

#include <SDL.h>

namespace platform {

int64_t systemCounterFrequency() {
    return static_cast<int64_t>(SDL_GetPerformanceFrequency());
}

int64_t systemCounterValue() {
    return static_cast<int64_t>(SDL_GetPerformanceCounter());
}

uint32_t tickCount() {
    return SDL_GetTicks();
}

void sleepMilliseconds(uint32_t milliseconds) {
    SDL_Delay(milliseconds);
}

// A desktop window shows the frame and the mixer plays the sound: no one to tell.
void noteFrameTime(double) {}

}  // namespace platform
