// Lettering: text rendered with FreeType from Debian's DejaVu fonts into
// coverage masks, and the white-on-black glow that the show's signs use.
#pragma once

#include "content/art/picture.h"

#include <string>
#include <vector>

namespace art {

enum class Font { Sans, SansBold, SerifBold, SansCondensedBold, SansExtraLight };
constexpr Font kAllFonts[] = {Font::Sans, Font::SansBold, Font::SerifBold, Font::SansCondensedBold,
                              Font::SansExtraLight};

// The folder the fonts are read from: Debian's DejaVu folder.
constexpr const char* kFontFolder = VELMORROW_FONT_DIR;

// The font's file in `folder`.
std::string fontPath(Font font, const std::string& folder = kFontFolder);

// What to say when the font's file cannot be opened: its path and the Debian
// package that installs it.
std::string missingFontMessage(Font font, const std::string& folder = kFontFolder);

// One message (as above) for each font whose file cannot be opened in
// `folder`; empty when every font is there.
std::vector<std::string> missingFonts(const std::string& folder = kFontFolder);

// Coverage mask (0..1) of `text` drawn at `pixelHeight` (the font's em size
// in pixels), its ink box centred on (cu, cv) in picture units, squeezed
// horizontally to at most maxWidth picture units. `tracking` adds that many
// pixels between letters.
Layer textMask(int size, const std::string& text, Font font, float pixelHeight, float cu, float cv,
               float maxWidth = 0.92f, float tracking = 0.0f);

// The glowing look: a white core, a pale blue halo of two blur radii and a
// wide faint violet haze; black stays exactly black far from the strokes.
// glowScale multiplies the halo radii (1 = the default for a 512 picture).
Picture glowText(const Layer& mask, float glowStrength, float glowScale);

}  // namespace art
