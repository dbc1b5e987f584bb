#include "Printable.h"

#include <cstdio>

#include "engine/render/Utf8.h"

namespace frontend {

std::string printable(std::string_view text, std::size_t maxBytes) {
    constexpr std::string_view kCut = "...";
    std::string out;
    std::size_t cutAt = 0;  // the longest whole prefix that leaves room for kCut
    // Every character prints as at least its own bytes, so this much input decides the cut.
    for (char32_t c : engine::render::decodeUtf8(text.substr(0, maxBytes + 4))) {
        char escaped[8] = {};
        if (c < 0x20 || c == 0x7F) std::snprintf(escaped, sizeof escaped, "\\x%02X", unsigned(c));
        else if (c >= 0x80 && c <= 0x9F)
            std::snprintf(escaped, sizeof escaped, "\\u%04X", unsigned(c));  // C1: some terminals obey them
        out += escaped[0] ? std::string(escaped) : c == '\\' ? std::string("\\\\") : engine::render::encodeUtf8(c);
        if (out.size() + kCut.size() <= maxBytes) cutAt = out.size();
        if (out.size() > maxBytes) {
            out.resize(cutAt);
            return out += kCut;
        }
    }
    return out;
}

}  // namespace frontend
