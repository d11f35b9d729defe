// The fixed-step grid that --bench and --shot share, and the last step before
// a scene's held moment that --shot replays.
#include "app/timeline.h"

#include <gtest/gtest.h>

namespace {

TEST(FixedSteps, StepTimesComeFromTheFrameCounter) {
    EXPECT_EQ(fixedStepTime(0.0f, 0, 60.0f), 0.0f);
    EXPECT_EQ(fixedStepTime(0.0f, 21510, 60.0f), 358.5f);
    EXPECT_EQ(fixedStepTime(358.5f, 30, 60.0f), 359.0f);
    EXPECT_EQ(fixedStepTime(0.0f, 17925, 50.0f), 358.5f);
}

TEST(FixedSteps, LastStepBeforeAHeldMoment) {
    struct Case {
        const char* name;
        float start, local, fps;
        double expected;  // worked out as frame / fps
    };
    const Case cases[] = {
        // 366 s is itself a step (21960 / 60): the step before it counts.
        {"finale stop on the 60 fps grid", 358.5f, 7.5f, 60.0f, 21959.0 / 60.0},
        {"finale stop on the 50 fps grid", 358.5f, 7.5f, 50.0f, 18299.0 / 50.0},
        // 101.01 s lies between steps 6060 (101.0 s) and 6061 (101.0167 s).
        {"moment between two steps", 100.0f, 1.01f, 60.0f, 6060.0 / 60.0},
        {"a slow grid of 1 fps", 358.5f, 7.5f, 1.0f, 365.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const float step = lastStepBefore(c.start, c.local, c.fps);
        EXPECT_EQ(step, static_cast<float>(c.expected));
        EXPECT_LT(step - c.start, c.local);
    }
}

}  // namespace
