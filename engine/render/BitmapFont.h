// A bitmap font read from the text .fnt format (info, common, page, chars, char,
// kernings, kerning lines): glyph rectangles on PNG pages, offsets, advances and
// kerning pairs. Char ids are Unicode code points. Parsing never throws. The file's
// numbers are in its pages' texels; a font of the 2x pictures has scale 2, and
// what a label lays out with (line height, base, advances) is in design points.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/render/Texture.h"

namespace engine::render {

struct Glyph {
    int x = 0, y = 0, width = 0, height = 0;  // on its page, texels, y down
    int xOffset = 0, yOffset = 0;             // from the pen and the line top, y down
    int xAdvance = 0;
    int page = 0;
};

class BitmapFont : public Ref {
public:
    // A font of every CJK character stays well below this; a bigger file is refused
    // before it is read.
    static constexpr size_t kMaxFileBytes = size_t(4) << 20;

    // Reads the .fnt text; null with a reason when it is unusable: a number out of
    // range (rectangles and offsets beyond the largest page an image can be), a
    // page file outside the font's folder, no common or page line.
    static RefPtr<BitmapFont> parse(const std::string& text, std::string& error);

    // Texels a design point, its pages' (set by whoever loads the font).
    float scale() const { return scale_; }
    void setScale(float scale) { scale_ = scale > 0 ? scale : 1; }
    // In design points.
    float lineHeight() const { return float(lineHeight_) / scale_; }
    float base() const { return float(base_) / scale_; }
    // The glyph of a code point, or null when the font lacks it (in texels).
    const Glyph* glyph(char32_t codePoint) const;
    // Every glyph, by code point.
    const std::unordered_map<char32_t, Glyph>& glyphs() const { return glyphs_; }
    // Extra advance between a pair in texels (0 when none).
    int kerning(char32_t first, char32_t second) const;
    // Page files as named in the font (relative to its folder), by page id.
    const std::vector<std::string>& pageFiles() const { return pageFiles_; }

    // Textures of the pages, set by whoever loads the font; a page may be null.
    // Glyphs that do not lie wholly on a page that loaded are dropped, so nothing
    // samples outside a page; their code points come back (sorted) for a report.
    std::vector<char32_t> setPages(std::vector<RefPtr<Texture>> pages);
    Texture* page(int id) const { return id >= 0 && id < int(pages_.size()) ? pages_[id].get() : nullptr; }

    // Who loaded it (for reports).
    const std::string& path() const { return path_; }
    void setPath(std::string path) { path_ = std::move(path); }

private:
    int lineHeight_ = 0, base_ = 0;
    float scale_ = 1;
    std::unordered_map<char32_t, Glyph> glyphs_;
    std::unordered_map<uint64_t, int> kernings_;
    std::vector<std::string> pageFiles_;
    std::vector<RefPtr<Texture>> pages_;
    std::string path_;
};

}  // namespace engine::render
