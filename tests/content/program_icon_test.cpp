// The menu's icon: the title picture's lettering across the middle of a
// square at every size the icon theme gets, bright on black.
#include "content/art/icon.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace {

// Brightest channel anywhere in the picture.
float peak(const art::Picture& picture) {
    float highest = 0.0f;
    for (const art::Color& c : picture.px) {
        highest = std::max({highest, c.r, c.g, c.b});
    }
    return highest;
}

class ProgramIcon : public testing::TestWithParam<int> {};

TEST_P(ProgramIcon, LetteringAcrossTheMiddleOfABlackSquare) {
    const int size = GetParam();
    const art::Picture icon = art::programIcon(size);
    ASSERT_EQ(icon.size, size);
    // The title's own picture has the word in its upper third.
    EXPECT_NEAR(art::brightnessCentreRow(icon), size * 0.5f, size * 0.03f);
    EXPECT_GT(peak(icon), 0.8f);
    const art::Color corner = icon.at(0, 0);
    EXPECT_LT(std::max({corner.r, corner.g, corner.b}), 0.02f);
}

INSTANTIATE_TEST_SUITE_P(Sizes, ProgramIcon, testing::ValuesIn(art::kIconSizes),
                         [](const testing::TestParamInfo<int>& testInfo) {
                             return "size_" + std::to_string(testInfo.param);
                         });

// The centre of brightness, the measure the icon is centred by.
TEST(BrightnessCentreRow, WeighsRowsByTheirBrightness) {
    art::Picture picture(8);
    EXPECT_FLOAT_EQ(art::brightnessCentreRow(picture), 4.0f);  // black: the middle
    picture.at(3, 1) = {1.0f, 1.0f, 1.0f};
    EXPECT_FLOAT_EQ(art::brightnessCentreRow(picture), 1.5f);
    picture.at(5, 6) = {3.0f, 0.0f, 0.0f};  // as bright as the first, rows 1 and 6
    EXPECT_FLOAT_EQ(art::brightnessCentreRow(picture), 4.0f);
}

}  // namespace
