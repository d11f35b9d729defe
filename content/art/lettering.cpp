/*
 * Turns a string into a coverage mask with FreeType, and a mask into a glowing picture. renderRun
 * draws the text on a scratch canvas and crops it to its ink; textMask squeezes and places that
 * crop in a square layer, which glowText then blurs at three radii and colours. A font that cannot
 * be opened ends the process inside renderRun, while missingFonts reports the same messages
 * without exiting, so it can be asked beforehand.
 */
#include "content/art/lettering.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace art {

namespace {

// Each font's file in Debian's DejaVu folder, and the Debian package that
// installs it (the condensed and light faces are not in the core package).
struct FontFile {
    const char* file;
    const char* package;
};

FontFile fontFile(Font font) {
    switch (font) {
    case Font::Sans: return {"DejaVuSans.ttf", "fonts-dejavu-core"};
    case Font::SansBold: return {"DejaVuSans-Bold.ttf", "fonts-dejavu-core"};
    case Font::SerifBold: return {"DejaVuSerif-Bold.ttf", "fonts-dejavu-core"};
    case Font::SansCondensedBold: return {"DejaVuSansCondensed-Bold.ttf", "fonts-dejavu-extra"};
    case Font::SansExtraLight: return {"DejaVuSans-ExtraLight.ttf", "fonts-dejavu-extra"};
    }
    // Reached only by a value outside the enum, since every enumerator returns above.
    return {"DejaVuSans.ttf", "fonts-dejavu-core"};
}

// A glyph run rendered at an oversized scratch canvas before placement.
struct Ink {
    // Zero width marks a run without ink; otherwise cover holds width x height values, row by row
    // from the top.
    int width = 0, height = 0;
    std::vector<float> cover;
};

// Lays out the text on a baseline and rasterises it, then crops to the ink.
Ink renderRun(const std::string& text, Font font, float pixelHeight, float tracking) {
    FT_Library library;
    if (FT_Init_FreeType(&library) != 0) {
        std::fprintf(stderr, "FreeType does not start\n");
        std::exit(1);
    }
    const std::string path = fontPath(font);
    FT_Face face;
    if (FT_New_Face(library, path.c_str(), 0, &face) != 0) {
        std::fprintf(stderr, "%s\n", missingFontMessage(font).c_str());
        std::exit(1);
    }
    // A width of 0 tells FreeType to use the height for both; fractions of a pixel in the em size
    // are rounded away here.
    FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(std::lround(pixelHeight)));
    // One em per character plus two spare: nine letters at 104 pixels give a canvas of 1160 x 224,
    // with the baseline at row 145.
    int canvasW = static_cast<int>(pixelHeight * (text.size() + 2)) + 16;
    int canvasH = static_cast<int>(pixelHeight * 2.0f) + 16;
    std::vector<float> canvas(static_cast<size_t>(canvasW) * canvasH, 0.0f);
    int penX = static_cast<int>(pixelHeight * 0.5f);
    int baseline = static_cast<int>(pixelHeight * 1.4f);
    FT_UInt previous = 0;
    // Each byte is looked up as one character code; unsigned keeps codes above 127 from turning
    // negative.
    for (unsigned char ch : text) {
        FT_UInt index = FT_Get_Char_Index(face, ch);
        // Index 0 stands for "no letter before", so the first letter gets no kerning.
        if (previous != 0 && FT_HAS_KERNING(face)) {
            FT_Vector kern;
            FT_Get_Kerning(face, previous, index, FT_KERNING_DEFAULT, &kern);
            penX += static_cast<int>(kern.x >> 6);
        }
        // Loading overwrites the face's single glyph slot, so the bitmap must be copied to the
        // canvas before the next letter is loaded.
        FT_Load_Glyph(face, index, FT_LOAD_RENDER | FT_LOAD_NO_HINTING);
        FT_GlyphSlot glyph = face->glyph;
        const FT_Bitmap& bitmap = glyph->bitmap;
        for (unsigned row = 0; row < bitmap.rows; ++row) {
            for (unsigned col = 0; col < bitmap.width; ++col) {
                int x = penX + glyph->bitmap_left + static_cast<int>(col);
                // bitmap_top counts upwards from the baseline while canvas rows count downwards,
                // hence the subtraction.
                int y = baseline - glyph->bitmap_top + static_cast<int>(row);
                if (x < 0 || y < 0 || x >= canvasW || y >= canvasH) {
                    continue;
                }
                float c = bitmap.buffer[row * bitmap.pitch + col] / 255.0f;
                float& dst = canvas[static_cast<size_t>(y) * canvasW + x];
                // The maximum, not the sum, keeps coverage within 1 where neighbouring letters
                // overlap.
                dst = std::max(dst, c);
            }
        }
        // Advances are in 1/64 pixel: 640 moves the pen 10 pixels, and a tracking of 4 makes it
        // 14. The gap after the last letter vanishes in the crop.
        penX += static_cast<int>(glyph->advance.x >> 6) + static_cast<int>(tracking);
        previous = index;
    }
    FT_Done_Face(face);
    FT_Done_FreeType(library);

    // The box starts inside out, so x1 stays -1 if no pixel has ink, as with an empty string or
    // only spaces.
    int x0 = canvasW, y0 = canvasH, x1 = -1, y1 = -1;
    for (int y = 0; y < canvasH; ++y) {
        for (int x = 0; x < canvasW; ++x) {
            if (canvas[static_cast<size_t>(y) * canvasW + x] > 0.0f) {
                x0 = std::min(x0, x);
                x1 = std::max(x1, x);
                y0 = std::min(y0, y);
                y1 = std::max(y1, y);
            }
        }
    }
    Ink ink;
    if (x1 < 0) {
        return ink;
    }
    // Both bounds are inclusive: ink in columns 10 to 14 is 5 wide.
    ink.width = x1 - x0 + 1;
    ink.height = y1 - y0 + 1;
    ink.cover.resize(static_cast<size_t>(ink.width) * ink.height);
    for (int y = 0; y < ink.height; ++y) {
        for (int x = 0; x < ink.width; ++x) {
            ink.cover[static_cast<size_t>(y) * ink.width + x] = canvas[static_cast<size_t>(y + y0) * canvasW + x + x0];
        }
    }
    return ink;
}

}  // namespace

std::string fontPath(Font font, const std::string& folder) {
    return folder + "/" + fontFile(font).file;
}

std::string missingFontMessage(Font font, const std::string& folder) {
    const char* package = fontFile(font).package;
    return "cannot open font " + fontPath(font, folder) + ": it comes with the Debian package " + package +
           " (sudo apt-get install " + package + ")";
}

std::vector<std::string> missingFonts(const std::string& folder) {
    std::vector<std::string> messages;
    for (Font font : kAllFonts) {
        // Tests only that the file opens; its contents are not parsed.
        if (std::FILE* file = std::fopen(fontPath(font, folder).c_str(), "rb")) {
            std::fclose(file);
        } else {
            messages.push_back(missingFontMessage(font, folder));
        }
    }
    return messages;
}

Layer textMask(int size, const std::string& text, Font font, float pixelHeight, float cu, float cv, float maxWidth,
               float tracking) {
    Ink ink = renderRun(text, font, pixelHeight, tracking);
    Layer out(size);
    if (ink.width == 0) {
        return out;
    }
    // Horizontal squeeze when the run is wider than allowed.
    float limit = maxWidth * size;
    // With size 512 and maxWidth 0.86 the limit is about 440 pixels, so a run 587 wide is squeezed
    // to about 0.75. Narrower runs are never stretched.
    float squeeze = ink.width > limit ? limit / ink.width : 1.0f;
    float outW = ink.width * squeeze;
    float left = cu * size - outW * 0.5f;
    // The top is rounded to a whole pixel, so ink rows map one to one; left keeps its fraction,
    // which the box filter below absorbs.
    int top = static_cast<int>(std::lround(cv * size - ink.height * 0.5f));
    for (int y = 0; y < ink.height; ++y) {
        int ty = top + y;
        if (ty < 0 || ty >= size) {
            continue;
        }
        for (int x = 0; x < size; ++x) {
            // Box-filter the source span that this target pixel covers.
            float s0 = (x - left) / squeeze, s1 = (x + 1 - left) / squeeze;
            if (s1 <= 0.0f || s0 >= ink.width) {
                continue;
            }
            float sum = 0.0f, weight = 0.0f;
            for (int sx = std::max(0, static_cast<int>(std::floor(s0))); sx < std::min(ink.width, static_cast<int>(std::ceil(s1))); ++sx) {
                float w = std::min(s1, sx + 1.0f) - std::max(s0, static_cast<float>(sx));
                sum += w * ink.cover[static_cast<size_t>(y) * ink.width + sx];
                weight += w;
            }
            if (weight > 0.0f) {
                // Dividing by the whole span, not by weight, gives edge pixels partial coverage:
                // at squeeze 0.5 the span is 2 columns, and one solid column inside it yields 0.5.
                out.at(x, ty) = std::max(out.at(x, ty), sum / (s1 - s0));
            }
        }
    }
    return out;
}

Picture glowText(const Layer& mask, float glowStrength, float glowScale) {
    // Radii scale with the picture: at glowScale 1 they are 3, 10 and 26 for size 512, and 2, 5
    // and 13 for 256. The floor of 1 keeps small pictures from losing a blur.
    float k = glowScale * mask.size / 512.0f;
    Layer nearHalo = blur(mask, std::max(1, static_cast<int>(std::lround(3 * k))), false);
    Layer farHalo = blur(mask, std::max(1, static_cast<int>(std::lround(10 * k))), false);
    Layer haze = blur(mask, std::max(1, static_cast<int>(std::lround(26 * k))), false);
    const Color core{1.0f, 1.0f, 1.0f};
    const Color paleBlue{0.74f, 0.86f, 0.98f};
    const Color violet{0.45f, 0.35f, 0.95f};
    Picture out(mask.size);
    for (size_t i = 0; i < mask.v.size(); ++i) {
        float a = nearHalo.v[i] * 0.5f * glowStrength;
        float b = farHalo.v[i] * 0.55f * glowStrength;
        float c = haze.v[i] * 0.7f * glowStrength;
        Color glow = paleBlue * (a + b) + violet * c;
        // Cut the faintest tail so the background is exactly black.
        auto floorCut = [](float x) { return x < 0.012f ? 0.0f : (x - 0.012f) / 0.988f; };
        Color sum = core * mask.v[i] + glow;
        // Rescaling after the cut keeps 1 at 1 and takes 0.506 to 0.5. Core plus glow may pass 1,
        // and nothing clamps it here.
        out.px[i] = {floorCut(sum.r), floorCut(sum.g), floorCut(sum.b)};
    }
    return out;
}

}  // namespace art
