#include "engine/render/BitmapFont.h"

#include <charconv>
#include <map>
#include <sstream>

namespace engine::render {
namespace {

constexpr int kMaxPages = 64;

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
    auto skipSpace = [&] { while (i < n && (text[i] == ' ' || text[i] == '\t' || text[i] == '\r')) ++i; };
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
            line.integer("base", font->base_);
            if (line.integer("pages", pages) && (pages < 1 || pages > kMaxPages)) {
                error = "line " + std::to_string(lineNumber) + ": page count out of range";
                return nullptr;
            }
            sawCommon = true;
        } else if (line.tag == "page") {
            int id = -1;
            auto file = line.values.find("file");
            if (!line.integer("id", id) || id < 0 || id >= kMaxPages || file == line.values.end() || file->second.empty()) {
                error = "line " + std::to_string(lineNumber) + ": page needs an id and a file";
                return nullptr;
            }
            if (int(font->pageFiles_.size()) <= id) font->pageFiles_.resize(size_t(id) + 1);
            font->pageFiles_[size_t(id)] = file->second;
        } else if (line.tag == "char") {
            int id = -1;
            Glyph g;
            bool ok = line.integer("id", id) && line.integer("x", g.x) && line.integer("y", g.y) &&
                      line.integer("width", g.width) && line.integer("height", g.height);
            line.integer("xoffset", g.xOffset);
            line.integer("yoffset", g.yOffset);
            line.integer("xadvance", g.xAdvance);
            line.integer("page", g.page);
            if (!ok || id < 0 || id > 0x10FFFF || g.x < 0 || g.y < 0 || g.width < 0 || g.height < 0 || g.page < 0 ||
                g.page >= kMaxPages) {
                error = "line " + std::to_string(lineNumber) + ": malformed char";
                return nullptr;
            }
            font->glyphs_[char32_t(id)] = g;
        } else if (line.tag == "kerning") {
            int first = -1, second = -1, amount = 0;
            if (line.integer("first", first) && line.integer("second", second) && line.integer("amount", amount) &&
                first >= 0 && second >= 0)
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

const Glyph* BitmapFont::glyph(char32_t codePoint) const {
    auto it = glyphs_.find(codePoint);
    return it == glyphs_.end() ? nullptr : &it->second;
}

int BitmapFont::kerning(char32_t first, char32_t second) const {
    auto it = kernings_.find(pairKey(first, second));
    return it == kernings_.end() ? 0 : it->second;
}

}  // namespace engine::render
