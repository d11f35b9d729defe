// The tunnel's shortcuts (the face trails read one mipmap level of the flare
// and leave out its dark border) against the frame drawn the exact way: PSNR of at least 45 dB and no 16x16
// block whose mean is off by more than 2 levels in any channel.
#include "scenes/tunnel.h"
#include "support/gl_context.h"
#include "support/picture_difference.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

constexpr int kWidth = testgl::kContextWidth;
constexpr int kHeight = testgl::kContextHeight;

// The chased object far and near, the first and the last pass of the smaller
// copy with both trails on screen: each shortcut alone and both together stay
// within the criterion of the exact frame, and the trails do change it (the
// shortcut is in effect, not drawn the exact way twice).
TEST(TunnelPicture, TrailShortcutsStayWithinAFewLevelsOfTheExactFrame) {
    TunnelShortcuts exactWay;
    exactWay.nearestTrailMipmap = false;
    exactWay.croppedTrailFlares = false;
    struct Case { const char* name; TunnelShortcuts shortcuts; };
    Case cases[] = {
        {"nearest mipmap on the trails", exactWay},
        {"cropped trail flares", exactWay},
        {"both shortcuts", TunnelShortcuts{}},
    };
    cases[0].shortcuts.nearestTrailMipmap = true;
    cases[1].shortcuts.croppedTrailFlares = true;
    const float times[] = {103.1f, 105.4f, 111.2f, 115.5f, 121.6f};
    for (float t : times) {
        ASSERT_TRUE(testgl::loadShowBefore(t, 10.0f)) << "the show did not load (is data/ generated?)";
        setTunnelShortcuts(exactWay);
        const std::vector<uint8_t> exact = testgl::frameDrawnAt(t);
        for (const Case& c : cases) {
            setTunnelShortcuts(c.shortcuts);
            const std::vector<uint8_t> shortcut = testgl::frameDrawnAt(t);
            const std::string where = std::string(c.name) + " at " + std::to_string(t) + " s";
            EXPECT_FALSE(exact == shortcut) << where;
            picturediff::expectWithinLimits(exact, shortcut, kWidth, kHeight, where);
        }
    }
    setTunnelShortcuts(TunnelShortcuts{});
}

}  // namespace
