// Rasterises one character of a font face with FreeType into a straight-alpha
// RGBA tile: the face thickened by `bold` pixels, a round-jointed outline of
// `outline` pixels around it, and a vertical fill gradient measured on the
// font's line so that every glyph of a string shares one gradient.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <ft2build.h>
#include FT_FREETYPE_H

#include "tools/assetgen/common/Style.h"

namespace assetgen::fonts {

struct GlyphStyle {
    double bold = 0;     // pixels added to the stroke of the face
    double outline = 0;  // pixels of outline round it
    Rgb fillTop, fillBottom, outlineColour;
};

struct GlyphTile {
    int width = 0, height = 0;  // 0 x 0 for blank glyphs such as the space
    int left = 0;               // from the pen to the tile's left edge, pixels
    int top = 0;                // from the baseline up to the tile's top edge
    int advance = 0;            // pen advance, pixels
    std::vector<uint8_t> rgba;
};

// Renders code point cp of face (already sized). lineTop and lineBottom are the
// line's ascender and descender in pixels above the baseline (descender
// negative), the span of the fill gradient. False and a message when the face
// cannot render it.
bool rasterGlyph(FT_Library lib, FT_Face face, char32_t cp, const GlyphStyle& style, double lineTop, double lineBottom,
                 GlyphTile& tile, std::string& error);

}  // namespace assetgen::fonts
