// The show's lettering: title, end cards, loading card, credit captions, the
// handles that become particle clouds, and the greeting signs.
#include "content/art/catalogue.h"
#include "content/art/lettering.h"

#include <cmath>

namespace art {

namespace {

const Color kPaleBlue{0.74f, 0.86f, 0.98f};

// A horizontal lens streak through (0.5, cv): a thin Gaussian line fading
// towards both ends, zero from `halfLength` out.
Layer streak(int size, float cv, float thickness, float halfLength) {
    return generate(size, [=](float u, float v) {
        float along = std::fmax(0.0f, 1.0f - std::fabs(u - 0.5f) / halfLength);
        float across = std::exp(-(v - cv) * (v - cv) / (2.0f * thickness * thickness));
        return across * along * along;
    });
}

// Glowing white lettering with an optional streak, all on pure black.
Picture sign(int size, const std::string& text, Font font, float em, float cv, float maxWidth, float tracking,
             float glowScale, float streakStrength) {
    Layer mask = textMask(size, text, font, em, 0.5f, cv, maxWidth, tracking);
    Picture out = glowText(mask, 1.0f, glowScale);
    if (streakStrength > 0.0f) {
        // Just under the letters' baseline, where it reads as a reflection.
        float below = cv + 0.42f * em / size;
        Picture line = tint(streak(size, below, 0.003f, 0.46f), kPaleBlue * streakStrength);
        out = combine(out, line, Blend::Add);
    }
    return fadeBorder(out, 0.06f);
}

// A handle for a particle cloud: solid white strokes (red well above 128),
// only a faint halo below that threshold, so every particle sits on a stroke.
Picture handle(const std::string& text) {
    Layer mask = textMask(256, text, Font::SansBold, 66.0f, 0.5f, 0.5f, 0.94f, 2.0f);
    Layer strokes = remap(mask, [](float c) { return smoothstep(0.35f, 0.6f, c); });
    Layer halo = blur(mask, 4, false);
    Picture out(256);
    for (size_t i = 0; i < out.px.size(); ++i) {
        float h = std::fmin(halo.v[i] * 0.3f, 0.25f);
        out.px[i] = Color{1.0f, 1.0f, 1.0f} * strokes.v[i] + kPaleBlue * (h * (1.0f - strokes.v[i]));
    }
    return out;
}

// A credit caption: a bold word about 88 pixels tall (ink box), filling the
// width of the upper part of its square, so on screen it sits just above and
// left of the handle's cloud and reads over the bright chrome arms. The
// condensed face needs the least horizontal squeeze to fit; `em` is chosen
// per word so that words with and without descenders stand equally tall.
Picture caption(const std::string& text, float em) {
    Layer mask = textMask(256, text, Font::SansCondensedBold, em, 0.5f, 0.3f, 0.92f, 2.0f);
    return fadeBorder(glowText(mask, 1.1f, 1.2f), 0.04f);
}

}  // namespace

void addLetteringRecipes(std::vector<PictureRecipe>& out) {
    // Title: drawn low on the screen, so the word sits in the upper part of
    // the square, where the view shows it.
    out.push_back({"title.jpg", [] { return sign(512, "Velmorrow", Font::SansBold, 104.0f, 0.3f, 0.86f, 4.0f, 1.0f, 0.9f); }});
    // End cards: the title above; the two later cards share the lower half
    // and cross-fade there over the first.
    out.push_back({"end1.jpg", [] { return sign(512, "Velmorrow", Font::SansBold, 96.0f, 0.3f, 0.84f, 4.0f, 1.0f, 0.8f); }});
    out.push_back({"end2.jpg", [] { return sign(512, "thanks for watching", Font::Sans, 50.0f, 0.68f, 0.86f, 2.0f, 0.8f, 0.0f); }});
    out.push_back({"end3.jpg", [] { return sign(512, "the end", Font::SansBold, 70.0f, 0.68f, 0.8f, 6.0f, 0.9f, 0.5f); }});
    out.push_back({"load.jpg", [] {
                       Picture title = sign(512, "Velmorrow", Font::SansBold, 92.0f, 0.44f, 0.84f, 4.0f, 1.0f, 0.8f);
                       Layer word = textMask(512, "loading", Font::Sans, 34.0f, 0.5f, 0.6f, 0.6f, 8.0f);
                       return fadeBorder(combine(title, glowText(word, 0.8f, 0.6f), Blend::Add), 0.06f);
                   }});
    out.push_back({"credit_code.jpg", [] { return caption("code", 112.0f); }});
    out.push_back({"credit_gfx.jpg", [] { return caption("graphics", 90.0f); }});
    out.push_back({"credit_music.jpg", [] { return caption("music", 112.0f); }});
    out.push_back({"vekto.jpg", [] { return handle("vekto"); }});
    out.push_back({"quib.jpg", [] { return handle("quib"); }});
    out.push_back({"dorpi.jpg", [] { return handle("dorpi"); }});
    for (const char* name : {"arvok", "belmish", "corvant", "dulvex", "eskarn", "gorrim", "haldo", "fennow", "ixtrel"}) {
        std::string text = name;
        out.push_back({"greets_" + text + ".jpg",
                       [text] { return sign(256, text, Font::SansBold, 54.0f, 0.5f, 0.8f, 2.0f, 1.0f, 0.7f); }});
    }
}

}  // namespace art
