// The song's plan against the show's timeline: one section per scene, each
// starting and ending with its scene, on the 120 BPM beat grid, silent
// before the show's last second.
// Built only with the generated content (VELMORROW_BUILD_CONTENT).
#ifdef VELMORROW_HAVE_SOUNDTRACK

#include "app/timeline.h"
#include "content/music/song.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

TEST(SongPlan, HasOneSectionPerSceneWithTheSceneWindow) {
    const music::Song& song = music::soundtrack();
    ASSERT_EQ(song.sections.size(), static_cast<size_t>(kSceneCount));
    const TimelineScene* scenes = timelineScenes();
    for (int i = 0; i < kSceneCount; ++i) {
        SCOPED_TRACE(scenes[i].name);
        EXPECT_DOUBLE_EQ(song.sections[i].startSeconds, scenes[i].start);
        EXPECT_DOUBLE_EQ(song.sections[i].endSeconds, scenes[i].end);
    }
}

TEST(SongPlan, EverySectionStartsOnABeat) {
    // 120 BPM: a beat every 0.5 s.
    for (const music::Section& section : music::soundtrack().sections) {
        const double beats = section.startSeconds / 0.5;
        EXPECT_DOUBLE_EQ(beats, std::round(beats)) << section.name;
    }
}

TEST(SongPlan, LayersStayInsideTheirSections) {
    for (const music::Section& section : music::soundtrack().sections) {
        const double bars = (section.endSeconds - section.startSeconds) / 2.0;
        for (const music::Layer& layer : section.layers) {
            EXPECT_GE(layer.fromBar, 0.0f) << section.name;
            EXPECT_LT(layer.fromBar, layer.toBar) << section.name;
            EXPECT_LE(layer.toBar, bars + 1e-6) << section.name << " layer ends after its section";
        }
    }
}

TEST(SongPlan, FallsSilentBeforeTheLastSecondAndOutlastsTheShow) {
    const music::Song& song = music::soundtrack();
    const TimelineScene& last = timelineScenes()[kSceneCount - 1];
    EXPECT_LE(song.silenceFrom, last.end);
    EXPECT_LT(song.fadeOutFrom, song.silenceFrom);
    EXPECT_GE(song.lengthSeconds, kShowEnd);
}

}  // namespace

#endif  // VELMORROW_HAVE_SOUNDTRACK
