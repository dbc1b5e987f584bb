#include "engine/render/BitmapFont.h"

#include <algorithm>
#include <charconv>
#include <map>
#include <sstream>

#include "engine/platform/ReadFile.h"

namespace engine::render {
namespace {

constexpr int kMaxPages = 64;
// No page can be wider or higher than the largest image we load, so no glyph
// rectangle, offset, advance or kerning needs more: within these, every sum the
// label makes of them stays far from overflowing.
constexpr int kMaxExtent = Image::kMaxSide;

// One line: its tag and key=value pairs (values may be quoted and hold spaces).
struct Line {
    std::string tag;
    std::map<std::string, std::string> values;

    bool integer(const char* key, int& out) const {
        auto it = values.find(key);
        if (it == values.end()) return false;
        const std::string& v = it->second;
        // Some exporters write "1,1,1,1" lists; only single numbers are read here.
        auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), out);
        return ec == std::errc() && end == v.data() + v.size();
    }
};

Line split(const std::string& text) {
    Line line;
    size_t i = 0, n = text.size();
    auto skipSpace = [&] {
        while (i < n && (text[i] == ' ' || text[i] == '\t' || text[i] == '\r')) ++i;
    };
    skipSpace();
    while (i < n && text[i] != ' ' && text[i] != '\t' && text[i] != '\r') line.tag += text[i++];
    while (true) {
        skipSpace();
        if (i >= n) break;
        std::string key;
        while (i < n && text[i] != '=' && text[i] != ' ' && text[i] != '\t' && text[i] != '\r') key += text[i++];
        std::string value;
        if (i < n && text[i] == '=') {
            ++i;
            if (i < n && text[i] == '"') {
                ++i;
                while (i < n && text[i] != '"') value += text[i++];
                if (i < n) ++i;
            } else {
                while (i < n && text[i] != ' ' && text[i] != '\t' && text[i] != '\r') value += text[i++];
            }
        }
        if (!key.empty()) line.values[key] = value;
    }
    return line;
}

uint64_t pairKey(char32_t a, char32_t b) { return (uint64_t(a) << 32) | uint64_t(b); }

}  // namespace

RefPtr<BitmapFont> BitmapFont::parse(const std::string& text, std::string& error) {
    RefPtr<BitmapFont> font = make<BitmapFont>();
    bool sawCommon = false;
    int pages = 1;
    std::istringstream in(text);
    std::string raw;
    int lineNumber = 0;
    while (std::getline(in, raw)) {
        ++lineNumber;
        Line line = split(raw);
        if (line.tag == "common") {
            if (!line.integer("lineHeight", font->lineHeight_) || font->lineHeight_ <= 0 || font->lineHeight_ > 4096) {
                error = "line " + std::to_string(lineNumber) + ": common needs a positive lineHeight";
                return nullptr;
            }
            if (line.values.count("base") &&
                (!line.integer("base", font->base_) || font->base_ < -kMaxExtent || font->base_ > kMaxExtent)) {
                error = "line " + std::to_string(lineNumber) + ": base out of range";
                return nullptr;
            }
            if (line.integer("pages", pages) && (pages < 1 || pages > kMaxPages)) {
                error = "line " + std::to_string(lineNumber) + ": page count out of range";
                return nullptr;
            }
            sawCommon = true;
        } else if (line.tag == "page") {
            int id = -1;
            auto file = line.values.find("file");
            if (!line.integer("id", id) || id < 0 || id >= kMaxPages || file == line.values.end() ||
                file->second.empty()) {
                error = "line " + std::to_string(lineNumber) + ": page needs an id and a file";
                return nullptr;
            }
            if (!platform::staysInFolder(file->second)) {
                error = "line " + std::to_string(lineNumber) + ": page file \"" + file->second +
                        "\" must be a relative path inside the font's folder";
                return nullptr;
            }
            if (int(font->pageFiles_.size()) <= id) font->pageFiles_.resize(size_t(id) + 1);
            font->pageFiles_[size_t(id)] = file->second;
        } else if (line.tag == "char") {
            int id = -1;
            Glyph g;
            // Every number must be there and sane when given: a glyph of a broken
            // line is not guessed at.
            auto within = [&](const char* key, int& out, int low, int high, bool required) {
                if (!line.values.count(key)) return !required;
                return line.integer(key, out) && out >= low && out <= high;
            };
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
            font->glyphs_[char32_t(id)] = g;
        } else if (line.tag == "kerning") {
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
    for (const std::string& file : font->pageFiles_) {
        if (file.empty()) {
            error = "page ids are not contiguous";
            return nullptr;
        }
    }
    return font;
}

std::vector<char32_t> BitmapFont::setPages(std::vector<RefPtr<Texture>> pages) {
    pages_ = std::move(pages);
    std::vector<char32_t> dropped;
    for (auto it = glyphs_.begin(); it != glyphs_.end();) {
        const Glyph& g = it->second;
        const Texture* page = this->page(g.page);
        // Both sides are at most kMaxExtent, so the sums cannot overflow.
        if (page && g.x + g.width <= page->pixelsWide() && g.y + g.height <= page->pixelsHigh()) {
            ++it;
            continue;
        }
        dropped.push_back(it->first);
        it = glyphs_.erase(it);
    }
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
