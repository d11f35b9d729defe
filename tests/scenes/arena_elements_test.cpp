// The arena's light elements are seen where the scene draws them: the fog
// cone streaming up around the lift (shots 3 and 4), and, while the lift is
// down (shots 1 and 2), the two swirls lying on the lift top and the faint
// upside-down sculpture mirrored below it. Each is painted over what is
// already there, and the arena model drawn after them can hide it entirely;
// so the same view is rendered with the element and without it, and a clear
// share of the pixels between the bars must change.
//
// Without an element: the fog with its sprite picture made black (its
// sprites then add nothing); the swirls and the reflection with their
// texture's alpha set to 0 in this process (both blend by source alpha; the
// sculpture, drawn with the same texture, does not blend).
//
// The cheaper ways the scene draws (one mipmap level for the fog and the
// surfaces, sprites without their dark border, the puffs in one batch) stay
// within a few levels of the frame drawn the exact way.
#include "offline/offscreen.h"
#include "app/timeline.h"
#include "scenes/arena.h"
#include "scenes/shared_resources.h"
#include "support/gl_context.h"
#include "support/picture_difference.h"
#include "support/test_files.h"

#include <GL/gl.h>
#include <GL/glu.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr int kWidth = testgl::kContextWidth;
constexpr int kHeight = testgl::kContextHeight;
constexpr float kArenaStart = 161.5f;

// Share of the pixels between the bars that differ between two frames.
double changedShare(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
    int changed = 0, all = 0;
    for (int y = kLetterboxBar; y < kHeight - kLetterboxBar; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            const size_t i = (static_cast<size_t>(y) * kWidth + x) * 3;
            changed += (a[i] != b[i] || a[i + 1] != b[i + 1] || a[i + 2] != b[i + 2]) ? 1 : 0;
            ++all;
        }
    }
    return static_cast<double>(changed) / all;
}

// The frame at show time t rendered by the program in `showDirectory`.
std::vector<uint8_t> shotIn(const fs::path& showDirectory, float t) {
    const std::string file = testfiles::scratchPath("arena_element.png");
    std::remove(file.c_str());
    const std::string command = "cd '" + showDirectory.string() + "' && '" VELMORROW_BINARY "' --shot " +
                                std::to_string(t) + " '" + file + "' --size " + std::to_string(kWidth) + "x" +
                                std::to_string(kHeight) + " >/dev/null 2>&1";
    if (std::system(command.c_str()) != 0) {
        return {};
    }
    int width = 0, height = 0;
    return testfiles::readRgbPng(file, width, height, kWidth, kHeight);
}

TEST(ArenaElements, TheFogConeShowsInShotsThreeAndFour) {
    const testfiles::ScratchDir withoutFog("velmorrow-arena");
    ASSERT_FALSE(withoutFog.path().empty());
    ASSERT_TRUE(testfiles::makeShowWithBlackPicture(withoutFog.path(), VELMORROW_SHOW_DIR, "arena_fog.jpg", 64));
    struct Case { float s; const char* what; };
    const Case cases[] = {
        {29.5f, "shot 3, the fog thickening"},
        {31.5f, "shot 3, the lift rising"},
        {34.0f, "shot 4, early"},
        {37.5f, "shot 4, the lift near the top"},
        {40.5f, "shot 4, the fog thinning"},
    };
    for (const Case& c : cases) {
        const float t = kArenaStart + c.s;
        const std::vector<uint8_t> with = shotIn(VELMORROW_SHOW_DIR, t);
        const std::vector<uint8_t> without = shotIn(withoutFog.path(), t);
        ASSERT_FALSE(with.empty() || without.empty()) << c.what << ": no picture (is data/ generated?)";
        const double share = changedShare(with, without);
        std::printf("fog, %s (s = %.1f): %.1f %% of the view\n", c.what, c.s, 100.0 * share);
        EXPECT_GT(share, 0.05) << c.what;
    }
}

TEST(ArenaElements, TheFogAddsNothingAtItsCutAndShowsRightAfter) {
    const testfiles::ScratchDir withoutFog("velmorrow-arena");
    ASSERT_FALSE(withoutFog.path().empty());
    ASSERT_TRUE(testfiles::makeShowWithBlackPicture(withoutFog.path(), VELMORROW_SHOW_DIR, "arena_fog.jpg", 64));
    // At the cut (s = 27) the fog's alpha is 0; a fifth of a second later it
    // is 0.05, faint, but its brightest puffs already add to the frame.
    struct Case { float s; bool fogShows; };
    const Case cases[] = {{27.0f, false}, {27.2f, true}};
    for (const Case& c : cases) {
        const float t = kArenaStart + c.s;
        const std::vector<uint8_t> with = shotIn(VELMORROW_SHOW_DIR, t);
        const std::vector<uint8_t> without = shotIn(withoutFog.path(), t);
        ASSERT_FALSE(with.empty() || without.empty()) << "s = " << c.s << ": no picture (is data/ generated?)";
        const double share = changedShare(with, without);
        std::printf("fog at s = %.1f: %.3f %% of the view\n", c.s, 100.0 * share);
        if (c.fogShows) {
            EXPECT_GT(share, 0.01) << "s = " << c.s;
        } else {
            EXPECT_EQ(with, without) << "s = " << c.s;
        }
    }
}

// A mipmapped texture of the loaded show whose alpha the test can turn off:
// level 0 is read back and the mipmaps rebuilt from it, as the loader built
// them, so only alpha differs between the two states.
class TextureAlpha {
public:
    explicit TextureAlpha(TextureId texture) : texture_(static_cast<GLuint>(texture)) {
        glBindTexture(GL_TEXTURE_2D, texture_);
        glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &width_);
        glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &height_);
        glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_COMPONENTS, &components_);
        original_.resize(static_cast<size_t>(width_) * height_ * 4);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, original_.data());
    }
    ~TextureAlpha() { upload(original_, components_); }
    TextureAlpha(const TextureAlpha&) = delete;
    TextureAlpha& operator=(const TextureAlpha&) = delete;

    bool ok() const { return width_ > 0 && height_ > 0; }
    // The picture as loaded (an RGB texture then has alpha 1), or with every
    // alpha 0.
    void show(bool visible) {
        std::vector<uint8_t> pixels = original_;
        if (!visible) {
            for (size_t i = 3; i < pixels.size(); i += 4) {
                pixels[i] = 0;
            }
        }
        upload(pixels, 4);
    }

private:
    void upload(const std::vector<uint8_t>& rgba, GLint components) {
        glBindTexture(GL_TEXTURE_2D, texture_);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        gluBuild2DMipmaps(GL_TEXTURE_2D, components, width_, height_, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    }

    GLuint texture_;
    GLint width_ = 0, height_ = 0, components_ = 0;
    std::vector<uint8_t> original_;
};

// The frame at show time t after replaying the state carried into it, on the
// show this test loaded. After the test's first replay the scenes' lasting
// state is already set, so every later replay leaves the two frames of a pair
// the same state to start from (not the fresh show a --shot starts from).
std::vector<uint8_t> frameAt(float t) {
    replayStateBefore(t, 60.0f);
    return testgl::frameDrawnAt(t);
}

TEST(ArenaElementsInProcess, TheSwirlsAndTheReflectionShowOnTheLiftTopWhileItIsDown) {
    // A fresh start-up: nothing an earlier test drew or set carries over.
    ASSERT_TRUE(testgl::loadFreshShow()) << "the show did not load (is data/ generated?)";
    struct Element { const char* name; TextureId texture; };
    const Element elements[] = {{"swirls", twirlTexture}, {"reflection", tennisTexture}};
    struct Case { float s; const char* what; };
    // Shot 1 circles 150 to 200 units out and sees the lift top small (1 to
    // 2 % of the view at best); shot 2's camera passes over it, then comes
    // down level with the sculpture and the lift top drops out of the view.
    const Case cases[] = {
        {15.0f, "shot 2, the camera over the lift"},
        {15.5f, "shot 2, looking down past the sculpture"},
    };
    // Every scene's first frame, so that both frames of a pair start alike.
    frameAt(kArenaStart + 1.0f);
    for (const Element& element : elements) {
        TextureAlpha texture(element.texture);
        ASSERT_TRUE(texture.ok()) << element.name;
        for (const Case& c : cases) {
            const float t = kArenaStart + c.s;
            texture.show(true);
            const std::vector<uint8_t> with = frameAt(t);
            texture.show(false);
            const std::vector<uint8_t> without = frameAt(t);
            const double share = changedShare(with, without);
            std::printf("%s, %s (s = %.1f): %.1f %% of the view\n", element.name, c.what, c.s, 100.0 * share);
            EXPECT_GT(share, 0.03) << element.name << ", " << c.what;
        }
    }
}

// Every arena shortcut off: the frame drawn the exact way.
ArenaShortcuts exactArena() {
    ArenaShortcuts exact;
    exact.nearestFogMipmap = false;
    exact.croppedFogPuffs = false;
    exact.croppedGlows = false;
    exact.nearestSurfaceMipmap = false;
    exact.batchedFogPuffs = false;
    return exact;
}

// The frame at show time t with the given shortcuts, drawn on the state the
// show is in (testgl::loadShowBefore).
std::vector<uint8_t> arenaFrameAt(float t, const ArenaShortcuts& shortcuts) {
    setArenaShortcuts(shortcuts);
    return testgl::frameDrawnAt(t);
}

TEST(ArenaElementsInProcess, TheShortcutsStayWithinAFewLevelsOfTheExactFrame) {
    struct Case { float s; const char* what; };
    // The swirls under the camera in shot 2; the fog where its puffs are
    // largest and most of them overlap (the camera above the cone in shot 3,
    // circling it in shot 4 at full fog); the concrete and the dome filling
    // the view at a slant in shots 2, 3 and 6.
    const Case cases[] = {
        {15.0f, "shot 2, the camera over the lift"},
        {16.5f, "shot 2, the tiers beyond the dome"},
        {29.5f, "shot 3, the fog thickening"},
        {33.5f, "shot 4, full fog"},
        {37.0f, "shot 4, the lift near the top"},
        {56.5f, "shot 6, the dome from inside"},
    };
    for (const Case& c : cases) {
        const float t = kArenaStart + c.s;
        ASSERT_TRUE(testgl::loadShowBefore(t, 60.0f)) << "the show did not load (is data/ generated?)";
        const std::vector<uint8_t> exact = arenaFrameAt(t, exactArena());
        const std::vector<uint8_t> shown = arenaFrameAt(t, ArenaShortcuts{});
        EXPECT_FALSE(exact == shown) << c.what << ": the shortcuts changed nothing here";
        picturediff::expectWithinLimits(exact, shown, kWidth, kHeight, c.what);
    }
    // Each shortcut alone, at full fog where all of them show.
    const float t = kArenaStart + 33.5f;
    ASSERT_TRUE(testgl::loadShowBefore(t, 60.0f)) << "the show did not load (is data/ generated?)";
    const std::vector<uint8_t> exact = arenaFrameAt(t, exactArena());
    struct Single { const char* name; bool ArenaShortcuts::*flag; };
    const Single singles[] = {
        {"nearest fog mipmap", &ArenaShortcuts::nearestFogMipmap},
        {"cropped fog puffs", &ArenaShortcuts::croppedFogPuffs},
        {"cropped swirls", &ArenaShortcuts::croppedGlows},
        {"nearest surface mipmap", &ArenaShortcuts::nearestSurfaceMipmap},
        {"batched fog puffs", &ArenaShortcuts::batchedFogPuffs},
    };
    for (const Single& single : singles) {
        ArenaShortcuts one = exactArena();
        one.*single.flag = true;
        picturediff::expectWithinLimits(exact, arenaFrameAt(t, one), kWidth, kHeight, single.name);
    }
    setArenaShortcuts(ArenaShortcuts{});
}

}  // namespace
