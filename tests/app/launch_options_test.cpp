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

// ---------------------------------------------------------------------------
// The setup dialog's layout in the fonts of the machine it runs on
// ---------------------------------------------------------------------------

// Dialog units scale with the font: a quarter of its letter width across, an
// eighth of its height down, rounded to the nearest pixel.
TEST(DialogUnits, ScaleWithTheFontAndRound) {
    struct Case {
        int units;
        platform::DialogBaseUnits base;
        int x, y;
    };
    const Case cases[] = {
        {4, {6, 13}, 6, 7},        // 6.5 rounds up
        {78, {6, 13}, 117, 127},   // 126.75
        {78, {7, 14}, 137, 137},   // 136.5 rounds up
        {103, {6, 13}, 155, 167},  // 154.5, 167.375
        {0, {9, 17}, 0, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(platform::dialogUnitsToPixelsX(c.units, c.base), c.x) << c.units << " units across";
        EXPECT_EQ(platform::dialogUnitsToPixelsY(c.units, c.base), c.y) << c.units << " units down";
    }
}

// Every caption of the setup dialog fits its box in this machine's dialog
// font (the tests run under a virtual display, so GTK measures real fonts).
TEST(SetupDialog, EveryCaptionFitsItsBox) {
    const auto overflowing = platform::dialogCaptionsThatOverflow(setupDialogTemplate());
    EXPECT_TRUE(overflowing.empty()) << "first overflowing caption: " << overflowing.front();
}

// The check itself: a box far narrower than its caption is reported, the
// others are not.
TEST(SetupDialog, ACaptionWiderThanItsBoxIsReported) {
    using platform::ControlKind;
    const platform::DialogTemplate cramped{
        0, "Cramped", 120, 60,
        {
            {1, ControlKind::CheckBox, "&A long caption in a tiny box", 4, 4, 20, 10, false},
            {2, ControlKind::CheckBox, "&Ok", 4, 20, 100, 10, false},
            {-1, ControlKind::GroupBox, "A group caption wider than its frame", 4, 34, 24, 20, false},
        }};
    const auto overflowing = platform::dialogCaptionsThatOverflow(cramped);
    ASSERT_EQ(overflowing.size(), 2u) << (overflowing.empty() ? "" : overflowing.front());
    EXPECT_STREQ(overflowing[0].c_str(), "&A long caption in a tiny box");
    EXPECT_STREQ(overflowing[1].c_str(), "A group caption wider than its frame");
}
