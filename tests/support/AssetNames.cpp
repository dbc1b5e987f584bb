/*
 * Turns the string literals of scanned statements into a sorted list of asset paths, and reduces
 * drawn texts to the characters they can show. A literal with an asset extension is taken as it
 * stands or expanded through kRanges; one without is tried as a prefix, joined through kPrefixes
 * with a bare extension found later in the same statement. Names that need a table entry and have
 * none are reported in problems. printableChars and toCodePoints share no state with this path and
 * work on a single string.
 */
#include "support/AssetNames.h"

#include <algorithm>
#include <cstdio>
#include <map>

namespace testsupport {
namespace {

// The numbers each formatted or prefixed name runs over, as the game draws them
// (rand() % 11 variants, help pages 0..3, grades 0..4, stakes 0..3, ...). Keyed
// by the name without its folder, so "Help/Help_%02d.png" and a split
// "Help/" + "Help_%02d.png" match alike.
struct Range {
    // Both ends are included: {0, 3} stands for 0, 1, 2 and 3.
    int first, last;
};
const std::map<std::string, std::vector<Range>> kRanges = {
    {"Moji_%02d.png", {{0, 10}}},
    {"Moji_C_%02d.png", {{0, 10}}},
    {"Moji_Slide_%02d.png", {{0, 3}}},
    {"Moji_Slide_C_%02d.png", {{0, 3}}},
    {"Moji_SlideOn_%02d.png", {{0, 3}}},
    {"Moji_SlideOn_C_%02d.png", {{0, 3}}},
    {"Hukidasi_%d%d.png", {{0, 1}, {0, 2}}},
    {"Hukidasi_%02d.png", {{0, 2}}},
    {"Hukidasi_1%d.png", {{0, 2}}},
    {"Hukidasi_0%d.png", {{0, 2}}},
    {"Help_%02d.png", {{0, 3}}},
    {"Roulette_%02d.png", {{0, 4}}},
    {"Confetti_%d.png", {{0, 2}}},
    {"RouletteTitleLight_%02d.png", {{0, 1}}},
    {"Bet_%d.png", {{0, 3}}},
    {"ResultFont_%d.png", {{0, 4}}},
};

// Prefixes the code joins with numbers and an extension, and what may follow them.
const std::map<std::string, std::vector<std::string>> kPrefixes = {
    {"Bet_", {"0", "1", "2", "3"}},        {"ResultFont_", {"0", "1", "2", "3", "4"}},
    {"Confetti_", {"0", "1", "2"}},        {"Roulette_", {"00", "01", "02", "03", "04"}},
    {"Help_", {"00", "01", "02", "03"}},   {"Hukidasi_", {"00", "01", "02", "10", "11", "12"}},
    {"RouletteTitleLight_", {"00", "01"}},
};

const char* const kExtensions[] = {".png", ".plist", ".fnt", ".ExportJson", ".ogg"};

// Without a slash, find_last_of gives npos, and npos + 1 wraps to 0, so the whole string is
// returned.
std::string baseName(const std::string& path) { return path.substr(path.find_last_of('/') + 1); }

// Expands the conversions of fmt left to right over the ranges.
void expand(const std::string& fmt, const std::vector<Range>& ranges, size_t k, std::vector<std::string>& out) {
    // k counts the ranges used up. Each level fills the leftmost conversion and passes the rest
    // on, so "Hukidasi_%d%d.png" over {0, 1} and {0, 2} ends here six times, from
    // "Hukidasi_00.png" to "Hukidasi_12.png". A name with fewer conversions than ranges yields
    // nothing.
    if (k == ranges.size()) {
        out.push_back(fmt);
        return;
    }
    const size_t p = fmt.find('%');
    if (p == std::string::npos) return;
    size_t e = p + 1;
    while (e < fmt.size() && !std::isalpha(static_cast<unsigned char>(fmt[e]))) ++e;
    // From the sign to its letter, both included: in "Moji_%02d.png" p is 5 and e is 8, so these
    // are the four characters "%02d".
    const std::string conversion = fmt.substr(p, e - p + 1);
    for (int v = ranges[k].first; v <= ranges[k].last; ++v) {
        char buf[32];
        std::snprintf(buf, sizeof buf, conversion.c_str(), v);
        expand(fmt.substr(0, p) + buf + fmt.substr(e + 1), ranges, k + 1, out);
    }
}

}  // namespace

bool hasAssetExtension(const std::string& s) {
    for (const char* ext : kExtensions) {
        const std::string e = ext;
        // The size must be strictly greater, so a bare ".png" does not count as a name;
        // collectAssetRefs relies on this to leave it as the tail of a prefix.
        if (s.size() > e.size() && s.compare(s.size() - e.size(), e.size(), e) == 0) return true;
    }
    return false;
}

std::vector<AssetRef> collectAssetRefs(const std::vector<SourceStatement>& statements,
                                       std::vector<std::string>& problems) {
    std::map<std::string, std::string> found;
    auto add = [&](const std::string& path, const SourceStatement& st) {
        // emplace keeps an entry that is already there, so the first mention of a path stays as
        // its place.
        found.emplace(path, st.file + ":" + std::to_string(st.line));
    };
    for (const auto& st : statements) {
        for (size_t i = 0; i < st.literals.size(); ++i) {
            const std::string& lit = st.literals[i];
            if (lit.find_first_of(" \n\t") != std::string::npos) continue;  // a sentence, not a name
            if (hasAssetExtension(lit)) {
                if (lit.find('%') == std::string::npos) {
                    add(lit, st);
                    continue;
                }
                const auto it = kRanges.find(baseName(lit));
                if (it == kRanges.end()) {
                    problems.push_back(st.file + ":" + std::to_string(st.line) + ": no range known for \"" + lit +
                                       "\"");
                    continue;
                }
                std::vector<std::string> names;
                expand(lit, it->second, 0, names);
                for (const auto& n : names) add(n, st);
                continue;
            }
            // A prefix followed, in the same statement, by a bare extension literal.
            if (lit.empty() || lit.find('%') != std::string::npos) continue;
            // For "RouletteMenu/Bet_" followed by ".png" this adds RouletteMenu/Bet_0.png to
            // Bet_3.png. The folder stays in the path, though the table is keyed without it.
            for (size_t j = i + 1; j < st.literals.size(); ++j) {
                const std::string& ext = st.literals[j];
                // The added "x" lets a bare extension pass the strict size test in
                // hasAssetExtension.
                if (ext.empty() || ext[0] != '.' || !hasAssetExtension("x" + ext)) continue;
                const auto it = kPrefixes.find(baseName(lit));
                if (it != kPrefixes.end()) {
                    for (const auto& middle : it->second) add(lit + middle + ext, st);
                } else if (lit.back() == '_' || lit.back() == '/') {
                    // Only a literal ending in '_' or '/' looks enough like a prefix to be
                    // reported; other words that precede an extension are passed over silently.
                    problems.push_back(st.file + ":" + std::to_string(st.line) + ": no range known for \"" + lit +
                                       "\" + ... + \"" + ext + "\"");
                }
                // The nearest extension settles the literal, whether or not the prefix was known.
                break;
            }
        }
    }
    std::vector<AssetRef> out;
    for (const auto& [path, where] : found) out.push_back({path, where});
    return out;
}

std::string printableChars(const std::string& format) {
    std::string out;
    for (size_t i = 0; i < format.size(); ++i) {
        const char c = format[i];
        if (c == '\n' || c == '\r') continue;
        if (c != '%') {
            out += c;
            continue;
        }
        if (i + 1 < format.size() && format[i + 1] == '%') {
            out += '%';
            ++i;
            continue;
        }
        // Skips flags, width, precision and length modifiers in one run, without checking their
        // order: for "%.2f" e stops on 'f'.
        size_t e = i + 1;
        while (e < format.size() && std::string("0123456789.-+ #lhzjt").find(format[e]) != std::string::npos) ++e;
        const char conv = e < format.size() ? format[e] : '\0';
        if (conv == '\0' || std::string("diouxXfFeEgGaAcs").find(conv) == std::string::npos) {
            // No conversion follows ("100%を", a "%" at the end): the sign is shown as it is.
            out += '%';
            // i still stands on the sign, so whatever the scan ran over is read next as plain
            // text.
            continue;
        }
        if (conv == 's') {
            // A string argument: its own characters are checked where it is written.
        } else if (conv == 'f' || conv == 'g' || conv == 'e') {
            out += "0123456789-.";
        } else {
            out += "0123456789-";
        }
        // Leaves i on the conversion letter, and the loop's own step moves past it.
        i = e;
    }
    return out;
}

std::u32string toCodePoints(const std::string& s) {
    std::u32string out;
    for (size_t i = 0; i < s.size();) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        // The lead byte's high bits give the sequence length, and each following byte adds six
        // bits: E3 82 92 starts as 3, becomes 0xC2, then 0x3092. Continuation bytes are not
        // checked, so the input must be valid UTF-8.
        const int n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : 4;
        char32_t cp = n == 1 ? c : n == 2 ? (c & 0x1f) : n == 3 ? (c & 0x0f) : (c & 0x07);
        for (int k = 1; k < n && i + k < s.size(); ++k) cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3f);
        out.push_back(cp);
        i += n;
    }
    return out;
}

}  // namespace testsupport
