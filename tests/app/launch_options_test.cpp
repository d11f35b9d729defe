#include "app/launch_options.h"

#include <gtest/gtest.h>

namespace {

struct DecodeCase {
    const char* name;
    uint32_t options;
    DisplaySettings expected;
};

TEST(DecodeLaunchOptions, TableOfCases) {
    const DecodeCase cases[] = {
        {"dialog defaults (low, 16 bit, music)", kOptionLow | kOption16Bit | kOptionMusic, {640, 480, 16, true, true}},
        {"no bits at all: defaults, fullscreen, silent", 0, {640, 480, 16, true, false}},
        {"medium", kOptionMedium | kOption16Bit, {800, 600, 16, true, false}},
        {"high, 32 bit, windowed, silent", kOptionHigh | kOption32Bit | kOptionWindowed, {1024, 768, 32, false, false}},
        {"low beats high", kOptionLow | kOptionHigh, {640, 480, 16, true, false}},
        {"medium beats high", kOptionMedium | kOptionHigh | kOption32Bit, {800, 600, 32, true, false}},
        {"16 bit beats 32 bit", kOption16Bit | kOption32Bit, {640, 480, 16, true, false}},
        {"windowed with music", kOptionWindowed | kOptionMusic, {640, 480, 16, false, true}},
        {"unknown high bits ignored", 0x80000000u | kOptionHigh, {1024, 768, 16, true, false}},
    };
    for (const DecodeCase& c : cases) {
        SCOPED_TRACE(c.name);
        DisplaySettings settings;
        decodeLaunchOptions(c.options, settings);
        EXPECT_EQ(settings.width, c.expected.width);
        EXPECT_EQ(settings.height, c.expected.height);
        EXPECT_EQ(settings.colorDepth, c.expected.colorDepth);
        EXPECT_EQ(settings.fullscreen, c.expected.fullscreen);
        EXPECT_EQ(settings.music, c.expected.music);
    }
}

TEST(DecodeLaunchOptions, GroupsWithoutBitKeepWhatIsStored) {
    DisplaySettings settings;
    settings.width = 800;
    settings.height = 600;
    settings.colorDepth = 32;
    decodeLaunchOptions(kOptionWindowed, settings);
    EXPECT_EQ(settings.width, 800);
    EXPECT_EQ(settings.height, 600);
    EXPECT_EQ(settings.colorDepth, 32);
    EXPECT_FALSE(settings.fullscreen);
}

}  // namespace
