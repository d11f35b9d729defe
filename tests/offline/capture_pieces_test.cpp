// The pieces of a capture and of a late start that need no GL: the queue
// between the renderer and the encoder, the frame times and counts, the file
// written before renaming, the frames replayed before a late first frame and
// the clock started at a later show time.
#include "offline/capture/bounded_queue.h"
#include "offline/capture/capture.h"
#include "offline/capture/segment.h"
#include "offline/offscreen.h"
#include "app/timeline.h"
#include "platform/clock.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace {

TEST(BoundedQueue, KeepsOrderAndNeverHoldsMoreThanItsCapacity) {
    constexpr int kItems = 2000;
    constexpr size_t kCapacity = 3;
    BoundedQueue<int> queue(kCapacity);
    std::atomic<int> pushed{0};
    std::thread producer([&] {
        for (int i = 0; i < kItems; ++i) {
            ASSERT_TRUE(queue.push(i));
            pushed.fetch_add(1);
        }
        queue.close();
    });
    int popped = 0;
    int item = -1;
    while (queue.pop(item)) {
        EXPECT_EQ(item, popped);
        ++popped;
        // A push returns only once its item is in the queue, so at most
        // `kCapacity` pushes can be ahead of the pops.
        EXPECT_LE(pushed.load(), popped + static_cast<int>(kCapacity));
    }
    producer.join();
    EXPECT_EQ(popped, kItems);
}

TEST(BoundedQueue, ClosingLetsTheConsumerDrainAndRefusesFurtherPushes) {
    BoundedQueue<int> queue(4);
    ASSERT_TRUE(queue.push(7));
    ASSERT_TRUE(queue.push(8));
    queue.close();
    EXPECT_FALSE(queue.push(9));
    int item = 0;
    ASSERT_TRUE(queue.pop(item));
    EXPECT_EQ(item, 7);
    ASSERT_TRUE(queue.pop(item));
    EXPECT_EQ(item, 8);
    EXPECT_FALSE(queue.pop(item));
}

TEST(BoundedQueue, ClosingWakesAConsumerWaitingOnAnEmptyQueue) {
    BoundedQueue<int> queue(2);
    std::atomic<bool> gotItem{true};
    std::thread consumer([&] {
        int item = 0;
        gotItem = queue.pop(item);
    });
    queue.close();
    consumer.join();  // hangs (and the test times out) if close does not wake it
    EXPECT_FALSE(gotItem.load());
}

TEST(BoundedQueue, ClosingWakesAProducerWaitingOnAFullQueue) {
    BoundedQueue<int> queue(1);
    ASSERT_TRUE(queue.push(1));
    std::atomic<bool> accepted{true};
    std::thread producer([&] { accepted = queue.push(2); });
    queue.close();
    producer.join();
    EXPECT_FALSE(accepted.load());
}

struct RateCase {
    const char* name;
    float fps;
    int numerator, denominator;
};

class FrameRate : public testing::TestWithParam<RateCase> {};

TEST_P(FrameRate, IsAnExactFraction) {
    int num = 0, den = 0;
    frameRateFraction(GetParam().fps, num, den);
    EXPECT_EQ(num, GetParam().numerator);
    EXPECT_EQ(den, GetParam().denominator);
}

INSTANTIATE_TEST_SUITE_P(Cases, FrameRate,
                         testing::Values(RateCase{"sixty", 60.0f, 60, 1}, RateCase{"twenty_five", 25.0f, 25, 1},
                                         RateCase{"ntsc", 29.97f, 29970, 1000},
                                         RateCase{"twelve_and_a_half", 12.5f, 12500, 1000}),
                         [](const testing::TestParamInfo<RateCase>& param) { return param.param.name; });

TEST(CaptureFrames, FrameTimesStepByOneFrameFromTheStart) {
    // 60 fps: frame 90 is 1.5 s in; 29.97 fps: frame 2997 is 100 s in.
    EXPECT_FLOAT_EQ(captureFrameTime(43.0f, 60, 1, 90), 44.5f);
    EXPECT_FLOAT_EQ(captureFrameTime(10.0f, 29970, 1000, 2997), 110.0f);
    EXPECT_EQ(captureFrameTime(94.5f, 10, 1, 5), 95.0f);  // lands exactly on the scene change
}

struct CountCase {
    const char* name;
    float from, to;
    int fpsNum, fpsDen;
    long frames;
};

class CaptureFrameCount : public testing::TestWithParam<CountCase> {};

TEST_P(CaptureFrameCount, CountsTheFramesBeforeTheEnd) {
    const CountCase& c = GetParam();
    EXPECT_EQ(captureFrameCount(c.from, c.to, c.fpsNum, c.fpsDen), c.frames);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CaptureFrameCount,
    testing::Values(CountCase{"whole_show_at_60", 0.0f, 381.0f, 60, 1, 22860},
                    CountCase{"one_second_at_10", 94.5f, 95.5f, 10, 1, 10},
                    // 0.25 s at 10 fps: frames at 0, 0.1 and 0.2 s
                    CountCase{"part_of_a_frame_at_the_end", 1.0f, 1.25f, 10, 1, 3},
                    CountCase{"shorter_than_one_frame", 5.0f, 5.01f, 10, 1, 1}),
    [](const testing::TestParamInfo<CountCase>& param) { return param.param.name; });

std::vector<float> replayed;

int recordFrame(SceneTime t) {
    replayed.push_back(t);
    return 1;
}

struct ReplayCase {
    const char* name;
    float t, fps;
    std::vector<float> frames;
};

class LastingStateReplay : public testing::TestWithParam<ReplayCase> {};

TEST_P(LastingStateReplay, DrawsEachEarlierSceneStartThenTheFrameBefore) {
    replayed.clear();
    replayLastingState(GetParam().t, GetParam().fps, recordFrame);
    EXPECT_EQ(replayed, GetParam().frames);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LastingStateReplay,
    testing::Values(ReplayCase{"show_start", 0.0f, 60.0f, {}},
                    ReplayCase{"inside_the_intro", 10.0f, 60.0f, {0.0f, 10.0f - 1.0f / 60.0f}},
                    // The tunnel's first frame: earlier scenes' starts, then 94.9.
                    ReplayCase{"tunnel_start_at_10_fps", 95.0f, 10.0f, {0.0f, 43.0f, 94.9f}},
                    ReplayCase{"mid_tunnel", 100.0f, 60.0f, {0.0f, 43.0f, 95.0f, 100.0f - 1.0f / 60.0f}},
                    // The frame before lies before the scene's start: only the start is drawn.
                    ReplayCase{"just_after_a_scene_start", 43.01f, 60.0f, {0.0f, 43.0f}}),
    [](const testing::TestParamInfo<ReplayCase>& param) { return param.param.name; });

TEST(StartClockAt, TheCounterReadsTheStartTimeRightAway) {
    platform::useVirtualCounter(1000, 0);
    platform::setVirtualCounter(5000);
    clockFrequency = 1000.0f;
    ASSERT_TRUE(startClockAt(95.5f));
    platform::useRealCounter();
    EXPECT_TRUE(clockRunning);
    // 5000 ticks now, 1000 per second: show time 0 was 95500 ticks ago.
    EXPECT_EQ(clockStart, 5000 - 95500);
    clockRunning = false;
}

// A segment's tag read back: every field as written, the times to the bit.
TEST(SegmentTag, ReadsBackWhatWasWritten) {
    SegmentTag tag;
    tag.first = 600;
    tag.last = 1199;
    tag.from = 93.6f;
    tag.to = 381.0f;
    tag.fpsNum = 60000;
    tag.fpsDen = 1001;
    tag.width = 3840;
    tag.height = 2160;
    tag.crf = 12;
    tag.preset = "superfast";
    SegmentTag back;
    ASSERT_TRUE(parseSegmentTag(formatSegmentTag(tag), back)) << formatSegmentTag(tag);
    EXPECT_EQ(back.first, 600);
    EXPECT_EQ(back.last, 1199);
    EXPECT_EQ(back.frames(), 600);
    EXPECT_EQ(back.from, 93.6f);
    EXPECT_EQ(back.to, 381.0f);
    EXPECT_EQ(back.fpsNum, 60000);
    EXPECT_EQ(back.fpsDen, 1001);
    EXPECT_EQ(back.width, 3840);
    EXPECT_EQ(back.height, 2160);
    EXPECT_EQ(back.crf, 12);
    EXPECT_EQ(back.preset, "superfast");
}

// Texts that are not a segment's tag, however close.
TEST(SegmentTag, RefusesOtherTexts) {
    const std::string good =
        "velmorrow segment: frames 5-9 of the capture from 93.5999985 to 95.1999969 s at 10/1 fps, 160x120, crf 0, "
        "preset superfast";
    SegmentTag tag;
    ASSERT_TRUE(parseSegmentTag(good, tag));
    for (const std::string& text :
         {std::string(""), std::string("Lavf59.27.100"), good + " and more", good.substr(0, good.size() - 10),
          std::string("velmorrow segment: frames 9-5 of the capture from 0 to 1 s at 10/1 fps, 16x16, crf 0, preset x"),
          std::string("velmorrow segment: frames 0-5 of the capture from 0 to 1 s at 0/1 fps, 16x16, crf 0, preset x")}) {
        EXPECT_FALSE(parseSegmentTag(text, tag)) << text;
    }
}

}  // namespace
