/*
 * Turns font faces and a list of characters into a text font description and one PNG page of
 * glyphs. Characters are sorted and rasterised at 1x to settle advances, baseline and line height;
 * a larger scale then multiplies those numbers and redraws only the glyphs. The tiles are packed,
 * copied into the page and described line by line. Characters, tiles, advances and rectangles are
 * parallel lists, so index i must mean the same glyph in all of them.
 */
#include "tools/assetgen/fonts/BitmapFontBuilder.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "tools/assetgen/common/Canvas.h"
#include "tools/assetgen/common/Packer.h"
#include "tools/assetgen/common/Png.h"

namespace assetgen::fonts {

// Decodes UTF-8 without validating it. The lead byte gives the length and its low bits, and each
// following byte adds six more: E3 81 82 becomes U+3042. A sequence cut short by the end of the
// string stops there instead of reading on.
std::vector<char32_t> codePoints(const std::string& s) {
    std::vector<char32_t> out;
    for (size_t i = 0; i < s.size();) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        const int n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : 4;
        char32_t cp = n == 1 ? c : n == 2 ? (c & 0x1f) : n == 3 ? (c & 0x0f) : (c & 0x07);
        for (int k = 1; k < n && i + k < s.size(); ++k) cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3f);
        out.push_back(cp);
        i += n;
    }
    return out;
}

namespace {

// Every character rasterised by the first face that has it, the faces already sized.
bool rasterise(FT_Library lib, const std::vector<FT_Face>& faces, const std::vector<char32_t>& chars,
               const GlyphStyle& style, double lineTop, double lineBottom, const std::string& fntPath,
               std::vector<GlyphTile>& tiles) {
    tiles.assign(chars.size(), GlyphTile{});
    for (size_t i = 0; i < chars.size(); ++i) {
        std::string error;
        bool done = false;
        for (FT_Face face : faces) {
            // Index 0 is FreeType's answer for a character the face lacks. The first face that has
            // it decides the result: if drawing fails there, later faces are not tried.
            if (FT_Get_Char_Index(face, FT_ULong(chars[i])) == 0) continue;
            done = rasterGlyph(lib, face, chars[i], style, lineTop, lineBottom, tiles[i], error);
            break;
        }
        if (!done) {
            std::fprintf(stderr, "assetgen_fonts: %s: U+%04X %s\n", fntPath.c_str(), unsigned(chars[i]),
                         error.empty() ? "is in none of the faces" : error.c_str());
            return false;
        }
    }
    return true;
}

}  // namespace

bool buildBitmapFont(const std::string& resourcesDir, const FontRecipe& recipe, int scale) {
    FT_Library lib = nullptr;
    if (FT_Init_FreeType(&lib) != 0) return false;
    std::vector<FT_Face> faces;
    bool ok = true;
    for (const auto& file : recipe.faceFiles) {
        FT_Face face = nullptr;
        if (FT_New_Face(lib, file.c_str(), 0, &face) != 0) {
            std::fprintf(stderr, "assetgen_fonts: cannot open %s (see scripts/deps.sh)\n", file.c_str());
            ok = false;
            break;
        }
        // A width of 0 tells FreeType to use the height for both.
        FT_Set_Pixel_Sizes(face, 0, FT_UInt(recipe.px));
        faces.push_back(face);
    }
    // Line metrics come from the first face, so every glyph shares one baseline.
    const double asc = ok ? faces[0]->size->metrics.ascender / 64.0 : 0;
    // FreeType gives these in 1/64 pixel. The descender is normally negative, so asc - desc is the
    // full line: -320 here means 5 pixels below the baseline.
    const double desc = ok ? faces[0]->size->metrics.descender / 64.0 : 0;
    std::vector<char32_t> chars = recipe.chars;
    // Optional characters join only when some face has them; a missing one is skipped silently,
    // whereas a missing entry of recipe.chars fails the build.
    for (char32_t c : recipe.optional) {
        for (FT_Face face : faces) {
            if (FT_Get_Char_Index(face, FT_ULong(c)) == 0) continue;
            chars.push_back(c);
            break;
        }
    }
    std::sort(chars.begin(), chars.end());
    // Only adjacent duplicates are removed, so the sort must come first.
    chars.erase(std::unique(chars.begin(), chars.end()), chars.end());
    // The layout (advances, line, base) is always worked out at 1x, so that a
    // label is as wide in every set; a larger set only draws finer glyphs on it.
    std::vector<GlyphTile> tiles;
    ok = ok && rasterise(lib, faces, chars, recipe.style, asc, desc, recipe.fntPath, tiles);
    std::vector<bool> tight(chars.size());
    for (size_t i = 0; ok && i < chars.size(); ++i) {
        const char32_t c = chars[i];
        // Digits are left out and keep the advance they were rasterised with.
        if (recipe.tightAscii && c > 0x20 && c < 0x7f && !(c >= '0' && c <= '9') && tiles[i].width > 0) {
            // Outlines of neighbours may touch, as they do between kana.
            const int overlap = int(recipe.style.outline);
            tiles[i].left = 0;
            // A tile 20 wide with an outline of 3 advances 18.
            tiles[i].advance = tiles[i].width - overlap + 1;
            tight[i] = true;
        }
        if (recipe.tightAscii && c == ' ') tiles[i].advance = int(std::lround(recipe.px * 0.36));
    }
    const int pad = int(std::ceil(recipe.style.outline));
    int base = int(std::lround(asc)) + pad;
    int lineHeight = int(std::lround(asc - desc)) + 2 * pad;
    if (ok && recipe.lineFitsInk) {
        // Shrinks the line to the ink of all glyphs, starting from extremes that any ink replaces.
        // With base 40 and ink from 5 to 48, base becomes 35 and lineHeight 43. Without ink, both
        // stay as they are.
        int top = lineHeight, bottom = 0;
        for (const auto& t : tiles) {
            if (t.width == 0) continue;
            top = std::min(top, base - t.top);
            bottom = std::max(bottom, base - t.top + t.height);
        }
        if (bottom > top) {
            base -= top;
            lineHeight = bottom - top;
        }
    }
    std::vector<int> advances;
    // Saved now because the redraw below overwrites the tiles. Multiplying the 1x value keeps
    // widths in exact proportion: 18 becomes 36 at scale 2, with no second rounding.
    for (const auto& t : tiles) advances.push_back(t.advance * scale);
    if (ok && scale != 1) {
        // The glyphs drawn again from their outlines at the set's size, on the same
        // pen positions and baseline (in the set's pixels).
        for (FT_Face face : faces) FT_Set_Pixel_Sizes(face, 0, FT_UInt(recipe.px * scale));
        GlyphStyle style = recipe.style;
        style.bold *= scale;
        style.outline *= scale;
        // This refills every tile, so the left offset of tight glyphs has to be cleared again
        // afterwards.
        ok = rasterise(lib, faces, chars, style, asc * scale, desc * scale, recipe.fntPath, tiles);
        for (size_t i = 0; ok && i < tiles.size(); ++i)
            if (tight[i]) tiles[i].left = 0;
        base *= scale;
        lineHeight *= scale;
    }
    // Reached after a failure too, since earlier errors only clear ok. Faces go before the library
    // that owns them.
    for (FT_Face face : faces) FT_Done_Face(face);
    FT_Done_FreeType(lib);
    if (!ok) return false;

    const int pageWidth = recipe.pageWidth * scale;
    std::vector<PackRect> rects;
    for (const auto& t : tiles) rects.push_back({t.width, t.height, 0, 0});
    const int pageH = pack(rects, pageWidth, 2);
    if (pageH < 0) return false;
    std::vector<uint8_t> page(size_t(pageWidth) * pageH * 4, 0);
    for (size_t i = 0; i < tiles.size(); ++i)
        for (int y = 0; y < tiles[i].height; ++y)
            std::copy_n(&tiles[i].rgba[size_t(y) * tiles[i].width * 4], tiles[i].width * 4,
                        &page[(size_t(rects[i].y + y) * pageWidth + rects[i].x) * 4]);
    // Spreads glyph colour into the clear pixels around the ink, so filtering at the edges does
    // not pull in black.
    bleedTransparentEdges(page, pageWidth, pageH);

    const std::string fntFile = recipe.fntPath.substr(recipe.fntPath.find_last_of('/') + 1);
    // Drops the last four characters, so fntPath must end in an extension of that length, such as
    // .fnt. A path without a slash also works: the folder part is then empty.
    const std::string pageFile = fntFile.substr(0, fntFile.size() - 4) + ".png";
    const std::string dir = recipe.fntPath.substr(0, recipe.fntPath.find_last_of('/') + 1);
    if (!writePng(resourcesDir + "/" + dir + pageFile, pageWidth, pageH, page)) return false;

    char buf[256];
    std::string fnt;
    std::snprintf(buf, sizeof buf,
                  "info face=\"%s\" size=%d bold=0 italic=0 charset=\"\" unicode=1 stretchH=100 smooth=1 aa=1 "
                  "padding=0,0,0,0 spacing=2,2 outline=%d\n",
                  recipe.faceName.c_str(), recipe.px * scale, pad * scale);
    fnt += buf;
    std::snprintf(buf, sizeof buf, "common lineHeight=%d base=%d scaleW=%d scaleH=%d pages=1 packed=0\n", lineHeight,
                  base, pageWidth, pageH);
    fnt += buf;
    fnt += "page id=0 file=\"" + pageFile + "\"\n";
    fnt += "chars count=" + std::to_string(tiles.size()) + "\n";
    for (size_t i = 0; i < tiles.size(); ++i) {
        const GlyphTile& t = tiles[i];
        // yoffset is measured down from the top of the line: base 35 and a glyph top of 30 give 5.
        // Glyphs without ink, such as the space, get zero positions but keep their advance.
        std::snprintf(buf, sizeof buf,
                      "char id=%-6u x=%-5d y=%-5d width=%-4d height=%-4d xoffset=%-4d yoffset=%-4d xadvance=%-4d "
                      "page=0  chnl=15\n",
                      unsigned(chars[i]), t.width ? rects[i].x : 0, t.width ? rects[i].y : 0, t.width, t.height, t.left,
                      t.width ? base - t.top : 0, advances[i]);
        fnt += buf;
    }
    fnt += "kernings count=0\n";
    return writeText(resourcesDir + "/" + recipe.fntPath, fnt);
}

}  // namespace assetgen::fonts
