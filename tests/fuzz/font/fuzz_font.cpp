// libFuzzer target for the bitmap-font (.fnt) parser: never crash, and a font it
// accepts keeps what the label code relies on (a usable line height, page files
// with no gaps that stay in the font's folder, glyph numbers small enough that
// their sums cannot overflow); once pages of some size are set, every glyph left
// lies wholly on a page that loaded.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/platform/ReadFile.h"
#include "engine/render/BitmapFont.h"
#include "tests/fuzz/FuzzCheck.h"

namespace {

using engine::render::Image;

bool withinExtent(int v) { return v >= -Image::kMaxSide && v <= Image::kMaxSide; }

// Pages of sizes drawn from the input's last bytes, some of them missing, so
// glyphs meet pages smaller, larger and absent.
std::vector<engine::RefPtr<engine::render::Texture>> pagesFor(size_t count, const uint8_t* data, size_t size) {
    std::vector<engine::RefPtr<engine::render::Texture>> pages;
    for (size_t i = 0; i < count; ++i) {
        const uint8_t b = size > i ? data[size - 1 - i] : uint8_t(i);
        if (b % 5 == 0) {
            pages.emplace_back();
            continue;
        }
        // Small pages (1..128 a side) keep each run cheap; the bounds are the same.
        pages.push_back(engine::make<engine::render::Texture>(Image(1 + b % 128, 1 + (b * 7) % 128)));
    }
    return pages;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    std::string error;
    engine::RefPtr<engine::render::BitmapFont> font = engine::render::BitmapFont::parse(text, error);
    if (!font) {
        fuzz::check(!error.empty(), "font", "a refused font has no reason");
        return 0;
    }
    fuzz::check(font->lineHeight() > 0 && font->lineHeight() <= 4096, "font", "line height out of range");
    fuzz::check(withinExtent(font->base()), "font", "base out of range");
    fuzz::check(!font->pageFiles().empty(), "font", "accepted a font without pages");
    for (const std::string& file : font->pageFiles()) {
        fuzz::check(!file.empty(), "font", "a page has no file");
        fuzz::check(engine::platform::staysInFolder(file), "font", "a page file leaves the font's folder");
    }
    for (const auto& [c, g] : font->glyphs()) {
        fuzz::check(c <= 0x10FFFF, "font", "accepted a glyph that is not a code point");
        fuzz::check(g.width >= 0 && g.height >= 0 && g.x >= 0 && g.y >= 0 && g.page >= 0, "font",
                    "accepted a glyph with a negative rectangle or page");
        fuzz::check(g.x <= Image::kMaxSide && g.y <= Image::kMaxSide && g.width <= Image::kMaxSide &&
                        g.height <= Image::kMaxSide && withinExtent(g.xOffset) && withinExtent(g.yOffset) &&
                        withinExtent(g.xAdvance),
                    "font", "accepted a glyph number larger than any page");
    }
    // Kerning pairs are keyed by code points the input spells; probe a spread.
    for (char32_t c : {U'0', U'A', U'%', U'\u5186', char32_t(0x10FFFF), char32_t(0)})
        fuzz::check(withinExtent(font->kerning(c, U'A')), "font", "accepted a kerning larger than any page");

    const size_t before = font->glyphs().size();
    const std::vector<char32_t> dropped = font->setPages(pagesFor(font->pageFiles().size(), data, size));
    fuzz::check(font->glyphs().size() + dropped.size() == before, "font", "glyphs vanished without a report");
    for (const auto& [c, g] : font->glyphs()) {
        const engine::render::Texture* page = font->page(g.page);
        fuzz::check(page != nullptr, "font", "a glyph on a page that did not load was kept");
        fuzz::check(int64_t(g.x) + g.width <= page->pixelsWide() && int64_t(g.y) + g.height <= page->pixelsHigh(),
                    "font", "a glyph outside its page was kept");
    }
    return 0;
}
