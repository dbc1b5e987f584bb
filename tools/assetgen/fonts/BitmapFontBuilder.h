// Builds one bitmap font: rasterises each character, packs the tiles on one
// PNG page and writes the text .fnt description beside it (char ids are code
// points, y offsets measured from the line top). Fails, naming the character,
// when a face lacks one: a font silently missing a glyph would show as a gap.
#pragma once

#include <string>
#include <vector>

#include "tools/assetgen/fonts/GlyphRaster.h"

namespace assetgen::fonts {

struct FontRecipe {
    std::string fntPath;                 // relative to resources, e.g. "fonts/GoldFont.fnt"
    std::string faceName;                // the "face" written in the .fnt info line
    std::vector<std::string> faceFiles;  // tried in order for each character
    int px = 32;                         // em size in pixels
    GlyphStyle style;
    int pageWidth = 512;
    std::vector<char32_t> chars;     // required; sorted, without duplicates
    std::vector<char32_t> optional;  // added when a face has them (whole kana blocks)
    // Set ASCII letters and signs (not digits, which counters want equal) on
    // their ink width: the rounded face is monospaced, which spaces "12.5%" out.
    bool tightAscii = false;
    // Make the line exactly as tall as the glyphs' ink: for digit-only fonts, so a
    // label centred on a point centres its digits there (the faces' own line
    // leaves room for accents that digits do not have).
    bool lineFitsInk = false;
};

// Writes fntPath and its page under resourcesDir, in the picture set of that scale
// (its numbers in the set's texels; a label lays out the same in every set); false
// with a message on stderr.
bool buildBitmapFont(const std::string& resourcesDir, const FontRecipe& recipe, int scale = 1);

// Code points of a UTF-8 string, in order.
std::vector<char32_t> codePoints(const std::string& utf8);

}  // namespace assetgen::fonts
