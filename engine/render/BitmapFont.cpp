/*
 * Turns the text of a .fnt file into a font and answers lookups of glyphs and kerning pairs. parse
 * takes one line at a time into a reused Line, whose views point into the caller's text, and
 * checks numbers against their ranges before the font is handed out. A bad common, page or char
 * line ends the parse with its line number, while an unusable kerning line is passed over. Page
 * sizes are not known at that point, so setPages, called later with the textures, compares each
 * glyph with its page.
 */
#include "engine/render/BitmapFont.h"

#include <algorithm>
#include <charconv>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/platform/ReadFile.h"

namespace engine::render {
namespace {

// Page ids run from 0 to 63. An id sizes pageFiles_, so this also bounds how far one page line can
// make it grow.
constexpr int kMaxPages = 64;
// No page can be wider or higher than the largest image we load, so no glyph
// rectangle, offset, advance or kerning needs more: within these, every sum the
// label makes of them stays far from overflowing.
constexpr int kMaxExtent = Image::kMaxSide;

// One line: its tag and key=value pairs (values may be quoted and hold spaces),
// as views into the text. A key given twice means its last value.
struct Line {
    std::string_view tag;
    std::vector<std::pair<std::string_view, std::string_view>> values;

    // Searching from the back is what makes the last value win. The pointer is into `values`, so
    // it holds only until split refills the line.
    const std::string_view* find(std::string_view key) const {
        for (auto it = values.rbegin(); it != values.rend(); ++it)
            if (it->first == key) return &it->second;
        return nullptr;
    }
    bool has(std::string_view key) const { return find(key) != nullptr; }
    // False both for a missing key and for a value that is not wholly a number; a caller that must
    // tell them apart asks has() first. After false, `out` may have changed: "12px" stores 12 and
    // still fails, because the number ends before the text does.
    bool integer(std::string_view key, int& out) const {
        const std::string_view* v = find(key);
        if (!v) return false;
        // Some exporters write "1,1,1,1" lists; only single numbers are read here.
        auto [end, ec] = std::from_chars(v->data(), v->data() + v->size(), out);
        return ec == std::errc() && end == v->data() + v->size();
    }
};

// Into `line`, whose memory is kept from one line to the next (a font has
// hundreds of char lines).
void split(std::string_view text, Line& line) {
    line.values.clear();
    size_t i = 0;
    const size_t n = text.size();
    auto space = [&](size_t at) { return text[at] == ' ' || text[at] == '\t' || text[at] == '\r'; };
    auto skipSpace = [&] {
        while (i < n && space(i)) ++i;
    };
    // Moves `i` to the first place where `stop` holds, or to the end, and returns what it passed.
    // The stopping character is left unread.
    auto take = [&](auto stop) {
        const size_t from = i;
        while (i < n && !stop(i)) ++i;
        return text.substr(from, i - from);
    };
    skipSpace();
    line.tag = take(space);
    while (true) {
        skipSpace();
        if (i >= n) break;
        // A bare word ends at the space and is kept with an empty value.
        const std::string_view key = take([&](size_t at) { return text[at] == '=' || space(at); });
        std::string_view value;
        if (i < n && text[i] == '=') {
            ++i;
            if (i < n && text[i] == '"') {
                ++i;
                value = take([&](size_t at) { return text[at] == '"'; });
                // Steps over the closing quote. A quote that is never closed runs to the end of
                // the line, where there is nothing to step over.
                if (i < n) ++i;
            } else {
                value = take(space);
            }
        }
        // An empty key means a stray '=', as in "=5". It is dropped, but `i` has moved past it, so
        // the loop still gets on.
        if (!key.empty()) line.values.emplace_back(key, value);
    }
}

// The order of the pair counts: (65, 86) and (86, 65) give different keys, as the first code point
// fills the upper 32 bits.
uint64_t pairKey(char32_t a, char32_t b) { return (uint64_t(a) << 32) | uint64_t(b); }

}  // namespace

RefPtr<BitmapFont> BitmapFont::parse(const std::string& text, std::string& error) {
    RefPtr<BitmapFont> font = make<BitmapFont>();
    bool sawCommon = false;
    int pages = 1;
    const std::string_view all(text);
    Line line;
    int lineNumber = 0;
    for (size_t at = 0; at < all.size();) {
        // A last line without a newline makes find return npos, which min turns into the end of
        // the text.
        const size_t end = std::min(all.find('\n', at), all.size());
        ++lineNumber;
        split(all.substr(at, end - at), line);
        at = end + 1;
        if (line.tag == "common") {
            // The number lands in the font before its range is checked; that does no harm, as a
            // refusal returns null and the font goes with it.
            if (!line.integer("lineHeight", font->lineHeight_) || font->lineHeight_ <= 0 || font->lineHeight_ > 4096) {
                error = "line " + std::to_string(lineNumber) + ": common needs a positive lineHeight";
                return nullptr;
            }
            // Without a base the field stays 0; one that is given but unreadable is refused.
            if (line.has("base") &&
                (!line.integer("base", font->base_) || font->base_ < -kMaxExtent || font->base_ > kMaxExtent)) {
                error = "line " + std::to_string(lineNumber) + ": base out of range";
                return nullptr;
            }
            // The count is only held to its range. How many pages the font has comes from the page
            // lines themselves.
            if (line.integer("pages", pages) && (pages < 1 || pages > kMaxPages)) {
                error = "line " + std::to_string(lineNumber) + ": page count out of range";
                return nullptr;
            }
            sawCommon = true;
        } else if (line.tag == "page") {
            int id = -1;
            const std::string_view* file = line.find("file");
            if (!line.integer("id", id) || id < 0 || id >= kMaxPages || !file || file->empty()) {
                error = "line " + std::to_string(lineNumber) + ": page needs an id and a file";
                return nullptr;
            }
            if (!platform::staysInFolder(std::string(*file))) {
                error = "line " + std::to_string(lineNumber) + ": page file \"" + std::string(*file) +
                        "\" must be a relative path inside the font's folder";
                return nullptr;
            }
            // Page lines may come in any order: id 2 first makes three slots and leaves 0 and 1
            // empty until their lines arrive.
            if (int(font->pageFiles_.size()) <= id) font->pageFiles_.resize(size_t(id) + 1);
            font->pageFiles_[size_t(id)] = std::string(*file);
        } else if (line.tag == "char") {
            int id = -1;
            Glyph g;
            // Every number must be there and sane when given: a glyph of a broken
            // line is not guessed at.
            auto within = [&](const char* key, int& out, int low, int high, bool required) {
                if (!line.has(key)) return !required;
                return line.integer(key, out) && out >= low && out <= high;
            };
            // 0x10FFFF is the last Unicode code point. The page is checked against kMaxPages and
            // not against the pages seen so far, since its page line may still follow; setPages
            // drops a glyph whose page never came.
            const bool ok = within("id", id, 0, 0x10FFFF, true) && within("x", g.x, 0, kMaxExtent, true) &&
                            within("y", g.y, 0, kMaxExtent, true) && within("width", g.width, 0, kMaxExtent, true) &&
                            within("height", g.height, 0, kMaxExtent, true) &&
                            within("xoffset", g.xOffset, -kMaxExtent, kMaxExtent, false) &&
                            within("yoffset", g.yOffset, -kMaxExtent, kMaxExtent, false) &&
                            within("xadvance", g.xAdvance, -kMaxExtent, kMaxExtent, false) &&
                            within("page", g.page, 0, kMaxPages - 1, false);
            if (!ok) {
                error = "line " + std::to_string(lineNumber) + ": malformed char (a number is missing or out of range)";
                return nullptr;
            }
            // A second line for the same id replaces the first.
            font->glyphs_[char32_t(id)] = g;
        } else if (line.tag == "kerning") {
            // The checks for negative ids come before the casts, which would turn -1 into
            // 0xFFFFFFFF.
            int first = -1, second = -1, amount = 0;
            if (line.integer("first", first) && line.integer("second", second) && line.integer("amount", amount) &&
                first >= 0 && second >= 0 && amount >= -kMaxExtent && amount <= kMaxExtent)
                font->kernings_[pairKey(char32_t(first), char32_t(second))] = amount;
        }
        // info, chars, kernings and unknown lines carry nothing we need.
    }
    if (!sawCommon) {
        error = "no common line";
        return nullptr;
    }
    if (font->pageFiles_.empty()) {
        error = "no page line";
        return nullptr;
    }
    // File names are never empty when stored, so an empty slot is an id without a page line, such
    // as 1 when only 0 and 2 were given.
    for (const std::string& file : font->pageFiles_) {
        if (file.empty()) {
            error = "page ids are not contiguous";
            return nullptr;
        }
    }
    return font;
}

// `pages` must be in the order of pageFiles(), as a glyph's page number indexes it. Dropped glyphs
// are erased for good: a later call with other textures does not bring them back.
std::vector<char32_t> BitmapFont::setPages(std::vector<RefPtr<Texture>> pages) {
    pages_ = std::move(pages);
    std::vector<char32_t> dropped;
    for (auto it = glyphs_.begin(); it != glyphs_.end();) {
        const Glyph& g = it->second;
        // Null for an id past the last page as well as for a page that did not load. A glyph may
        // reach the very edge: x 240 with width 16 fits a page 256 wide.
        const Texture* page = this->page(g.page);
        // Both sides are at most kMaxExtent, so the sums cannot overflow.
        if (page && g.x + g.width <= page->pixelsWide() && g.y + g.height <= page->pixelsHigh()) {
            ++it;
            continue;
        }
        dropped.push_back(it->first);
        it = glyphs_.erase(it);
    }
    // The map has no useful order of its own; sorted, the same damage gives the same report.
    std::sort(dropped.begin(), dropped.end());
    return dropped;
}

const Glyph* BitmapFont::glyph(char32_t codePoint) const {
    auto it = glyphs_.find(codePoint);
    return it == glyphs_.end() ? nullptr : &it->second;
}

int BitmapFont::kerning(char32_t first, char32_t second) const {
    auto it = kernings_.find(pairKey(first, second));
    return it == kernings_.end() ? 0 : it->second;
}

}  // namespace engine::render
