// libFuzzer target for the bitmap-font (.fnt) parser: never crash, and a font it
// accepts keeps what the label code relies on (a usable line height, page files
// with no gaps, glyphs on those pages with no negative rectangle).
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/render/BitmapFont.h"
#include "tests/fuzz/FuzzCheck.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    std::string error;
    engine::RefPtr<engine::render::BitmapFont> font = engine::render::BitmapFont::parse(text, error);
    if (!font) {
        fuzz::check(!error.empty(), "font", "a refused font has no reason");
        return 0;
    }
    fuzz::check(font->lineHeight() > 0 && font->lineHeight() <= 4096, "font", "line height out of range");
    fuzz::check(!font->pageFiles().empty(), "font", "accepted a font without pages");
    for (const std::string& file : font->pageFiles()) fuzz::check(!file.empty(), "font", "a page has no file");
    // Every code point the input spells as a decimal could be a glyph; probe a spread.
    for (char32_t c : {U'0', U'A', U'%', U'\u5186', char32_t(0x10FFFF), char32_t(0)}) {
        if (const engine::render::Glyph* g = font->glyph(c))
            fuzz::check(g->width >= 0 && g->height >= 0 && g->x >= 0 && g->y >= 0 && g->page >= 0, "font",
                        "accepted a glyph with a negative rectangle or page");
        (void)font->kerning(c, U'A');
    }
    return 0;
}
