// The tornado's shortcuts (bilinear backdrop and glow, glow and flares without
// their dark border, strips that send no back face) against the frame drawn
// the exact way: PSNR of at least 45 dB and no 16x16 block whose mean is off
// by more than 2 levels in any channel; the two that only skip work that
// changes nothing give the same bytes.
#include "scenes/tornado.h"
#include "support/gl_context.h"
#include "support/picture_difference.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

// Each shortcut alone and all together against every shortcut off, from
// afar, among the rings, close to the column and near the scene's end, each
// from a fresh show with the state the live show has there.
TEST(TornadoPicture, EachShortcutStaysWithinAFewLevelsOfTheExactFrame) {
    const int width = testgl::kContextWidth;
    const int height = testgl::kContextHeight;
    TornadoShortcuts exactWay;
    exactWay.bilinearBackdrop = false;
    exactWay.croppedGlow = false;
    exactWay.culledStripBackFaces = false;
    struct Case { const char* name; TornadoShortcuts shortcuts; bool identical; };
    Case cases[] = {
        {"bilinear backdrop", exactWay, true},
        {"cropped glow and flares", exactWay, false},
        {"strips without back faces", exactWay, true},
        {"all shortcuts", TornadoShortcuts{}, false},
    };
    cases[0].shortcuts.bilinearBackdrop = true;
    cases[1].shortcuts.croppedGlow = true;
    cases[2].shortcuts.culledStripBackFaces = true;
    const float times[] = {231.0f, 236.3f, 242.0f, 247.7f, 251.5f, 256.4f};
    for (float t : times) {
        ASSERT_TRUE(testgl::loadShowBefore(t, 10.0f)) << "the show did not load (is data/ generated?)";
        setTornadoShortcuts(exactWay);
        const std::vector<uint8_t> exact = testgl::frameDrawnAt(t);
        for (const Case& c : cases) {
            setTornadoShortcuts(c.shortcuts);
            const std::vector<uint8_t> shortcut = testgl::frameDrawnAt(t);
            const std::string where = std::string(c.name) + " at " + std::to_string(t) + " s";
            if (c.identical) {
                EXPECT_TRUE(exact == shortcut) << where;
            } else {
                EXPECT_FALSE(exact == shortcut) << where << ": the shortcut changed nothing";
            }
            picturediff::expectWithinLimits(exact, shortcut, width, height, where);
        }
    }
    setTornadoShortcuts(TornadoShortcuts{});
}

}  // namespace
