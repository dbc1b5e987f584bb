/*
 * Draws one character twice, once as the plain fill and once grown outwards by the stroker for the
 * border, and blends the two into a coloured tile. render() turns each outline into a Coverage, a
 * grey mask that keeps its position relative to pen and baseline. rasterGlyph() then takes the box
 * that holds both masks and lays fill over border pixel by pixel.
 */
#include "tools/assetgen/fonts/GlyphRaster.h"

#include <algorithm>
#include <cmath>

#include FT_GLYPH_H
#include FT_OUTLINE_H
#include FT_STROKER_H

namespace assetgen::fonts {
namespace {

struct Coverage {
    int left = 0, top = 0, width = 0, rows = 0;
    std::vector<uint8_t> a;
    // Rows run down from top while y runs up: with top 20, y 20 is row 0 and y 19 is row 1.
    // Outside the mask the result is 0, so masks of different sizes can be read on one grid.
    uint8_t at(int x, int y) const {  // x, y in pixels from the tile origin
        const int cx = x - left, cy = top - y;
        if (cx < 0 || cy < 0 || cx >= width || cy >= rows) return 0;
        return a[size_t(cy) * width + cx];
    }
};

// Takes the glyph over: on success both outline and bitmap are freed, so the caller must not use
// its pointer again.
bool render(FT_Glyph glyph, Coverage& out) {
    if (FT_Glyph_To_Bitmap(&glyph, FT_RENDER_MODE_NORMAL, nullptr, 1) != 0) return false;
    auto* bg = reinterpret_cast<FT_BitmapGlyph>(glyph);
    out.left = bg->left;
    out.top = bg->top;
    out.width = int(bg->bitmap.width);
    out.rows = int(bg->bitmap.rows);
    out.a.assign(size_t(out.width) * out.rows, 0);
    for (int y = 0; y < out.rows; ++y)
        for (int x = 0; x < out.width; ++x)
            out.a[size_t(y) * out.width + x] = bg->bitmap.buffer[y * bg->bitmap.pitch + x];
    FT_Done_Glyph(glyph);
    return true;
}

}  // namespace

bool rasterGlyph(FT_Library lib, FT_Face face, char32_t cp, const GlyphStyle& style, double lineTop, double lineBottom,
                 GlyphTile& tile, std::string& error) {
    const FT_UInt index = FT_Get_Char_Index(face, FT_ULong(cp));
    if (index == 0) {
        error = "no glyph";
        return false;
    }
    if (FT_Load_Glyph(face, index, FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP) != 0 ||
        face->glyph->format != FT_GLYPH_FORMAT_OUTLINE) {
        error = "cannot load outline";
        return false;
    }
    const FT_Pos bold = FT_Pos(std::lround(style.bold * 64));
    if (bold > 0) FT_Outline_EmboldenXY(&face->glyph->outline, bold, bold);
    tile = GlyphTile{};
    // Set before the blank test, so a space keeps its advance. FreeType counts in 64ths: 1792 is
    // 28 pixels, and with bold 0.9 and outline 3 the sum 31.9 rounds to 32.
    tile.advance = int(std::lround(face->glyph->advance.x / 64.0 + style.bold + style.outline));
    if (face->glyph->outline.n_points == 0) return true;  // a blank such as the space

    FT_Glyph fillGlyph = nullptr, borderGlyph = nullptr;
    if (FT_Get_Glyph(face->glyph, &fillGlyph) != 0 || FT_Glyph_Copy(fillGlyph, &borderGlyph) != 0) {
        error = "cannot copy glyph";
        return false;
    }
    FT_Stroker stroker = nullptr;
    FT_Stroker_New(lib, &stroker);
    FT_Stroker_Set(stroker, FT_Fixed(std::lround(style.outline * 64)), FT_STROKER_LINECAP_ROUND,
                   FT_STROKER_LINEJOIN_ROUND, 0);
    // Without an outline the border stays a plain copy of the fill.
    const bool stroked = style.outline <= 0 || FT_Glyph_StrokeBorder(&borderGlyph, stroker, 0, 1) == 0;
    FT_Stroker_Done(stroker);
    Coverage fill, border;
    if (!stroked || !render(fillGlyph, fill) || !render(borderGlyph, border)) {
        error = "cannot render";
        return false;
    }
    const int left = std::min(fill.left, border.left), top = std::max(fill.top, border.top);
    const int right = std::max(fill.left + fill.width, border.left + border.width);
    const int bottom = std::min(fill.top - fill.rows, border.top - border.rows);
    tile.left = left;
    tile.top = top;
    tile.width = right - left;
    tile.height = top - bottom;
    tile.rgba.assign(size_t(tile.width) * tile.height * 4, 0);
    const Rgb oc = style.outlineColour;
    for (int y = 0; y < tile.height; ++y) {
        const int py = top - y;  // pixels above the baseline
        // Row py covers py - 1 to py, so its centre is py - 0.5. The clamp holds ink beyond the
        // line at the end colours, and the floor of 1 prevents a division by zero.
        const double t = std::clamp((lineTop - (py - 0.5)) / std::max(1.0, lineTop - lineBottom), 0.0, 1.0);
        const Rgb fc = style.fillTop.mix(style.fillBottom, t);
        for (int x = 0; x < tile.width; ++x) {
            const double f = fill.at(left + x, py) / 255.0, o = border.at(left + x, py) / 255.0;
            // The fill laid over the outline, kept in straight alpha.
            const double a = f + o * (1 - f);
            uint8_t* p = &tile.rgba[(size_t(y) * tile.width + x) * 4];
            // Empty pixels stay transparent black; the division by a below needs this. With f and
            // o both 0.5, a is 0.75 and the fill weighs two thirds.
            if (a <= 0) continue;
            const double r = (fc.r * f + oc.r * o * (1 - f)) / a, g = (fc.g * f + oc.g * o * (1 - f)) / a,
                         b = (fc.b * f + oc.b * o * (1 - f)) / a;
            p[0] = uint8_t(std::lround(r * 255));
            p[1] = uint8_t(std::lround(g * 255));
            p[2] = uint8_t(std::lround(b * 255));
            p[3] = uint8_t(std::lround(a * 255));
        }
    }
    return true;
}

}  // namespace assetgen::fonts
