/*
 * Converts text between UTF-8 and UTF-16 by way of code points, with U+FFFD standing in for input
 * that can't be decoded. Both directions are single forward passes with no shared state. Decoding
 * reads a lead byte, narrows the second byte through secondByteRange and hands a finished code
 * point to append, which splits it into surrogates where needed.
 */
#include "frontends/android/Utf16.h"

#include <cstdint>

namespace frontends::android {

namespace {

constexpr char16_t kReplacement = 0xFFFD;

bool isContinuation(unsigned char c) { return (c & 0xC0) == 0x80; }

// Bounds of the second byte for a lead byte (Unicode table 3-7, "well-formed
// UTF-8 byte sequences"); checking it here rejects overlongs, surrogates and
// values above U+10FFFF at the earliest byte, which gives the maximal subpart.
void secondByteRange(unsigned char lead, unsigned char& lo, unsigned char& hi) {
    // The narrowed cases keep the decoded value in range: E0 A0 80 is U+0800, ED 9F BF is U+D7FF,
    // F0 90 80 80 is U+10000 and F4 8F BF BF is U+10FFFF.
    lo = 0x80;
    hi = 0xBF;
    if (lead == 0xE0) lo = 0xA0;
    else if (lead == 0xED) hi = 0x9F;
    else if (lead == 0xF0) lo = 0x90;
    else if (lead == 0xF4) hi = 0x8F;
}

void append(std::u16string& out, uint32_t cp) {
    if (cp < 0x10000) {
        out.push_back(static_cast<char16_t>(cp));
    } else {
        // U+1F600 leaves 0xF600 here; its top ten bits (0x3D) give D83D and its low ten (0x200)
        // give DE00.
        cp -= 0x10000;
        out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
        out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
    }
}

}  // namespace

std::u16string utf8ToUtf16(std::string_view utf8) {
    std::u16string out;
    // An upper bound: no input byte yields more than one UTF-16 unit, and a four-byte character
    // yields two.
    out.reserve(utf8.size());
    const size_t n = utf8.size();
    size_t i = 0;
    while (i < n) {
        const unsigned char lead = static_cast<unsigned char>(utf8[i]);
        if (lead < 0x80) {
            out.push_back(lead);
            ++i;
            continue;
        }
        size_t length;
        uint32_t cp;
        if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2;
            cp = lead & 0x1F;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3;
            cp = lead & 0x0F;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4;
            cp = lead & 0x07;
        } else {
            // C0, C1, F5..FF and stray continuation bytes never start a character.
            out.push_back(kReplacement);
            ++i;
            continue;
        }
        unsigned char lo, hi;
        secondByteRange(lead, lo, hi);
        size_t used = 1;
        bool ok = true;
        for (; used < length; ++used) {
            if (i + used >= n) {
                ok = false;
                break;
            }
            const unsigned char c = static_cast<unsigned char>(utf8[i + used]);
            const bool inRange = used == 1 ? (c >= lo && c <= hi) : isContinuation(c);
            if (!inRange) {
                ok = false;
                break;
            }
            cp = (cp << 6) | (c & 0x3F);
        }
        if (ok) append(out, cp);
        else out.push_back(kReplacement);  // the valid prefix is swallowed; the bad byte starts over
        // At least 1, since the lead is counted, so the loop moves on even after bad input. E2 82
        // 41 stops with used at 2: one U+FFFD for E2 82, then 41 is read afresh as "A".
        i += used;
    }
    return out;
}

std::string utf16ToUtf8(std::u16string_view utf16) {
    std::string out;
    out.reserve(utf16.size());
    for (size_t i = 0; i < utf16.size(); ++i) {
        uint32_t cp = utf16[i];
        // The length test comes before the look at the next unit, so a high surrogate at the very
        // end falls to the branch below.
        if (cp >= 0xD800 && cp <= 0xDBFF && i + 1 < utf16.size() && utf16[i + 1] >= 0xDC00 && utf16[i + 1] <= 0xDFFF) {
            // D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600.
            cp = 0x10000 + ((cp - 0xD800) << 10) + (uint32_t(utf16[i + 1]) - 0xDC00);
            ++i;
        } else if (cp >= 0xD800 && cp <= 0xDFFF) {
            cp = kReplacement;
        }
        if (cp < 0x80) {
            out.push_back(char(cp));
        } else if (cp < 0x800) {
            out.push_back(char(0xC0 | (cp >> 6)));
            out.push_back(char(0x80 | (cp & 0x3F)));
        } else if (cp < 0x10000) {
            out.push_back(char(0xE0 | (cp >> 12)));
            out.push_back(char(0x80 | ((cp >> 6) & 0x3F)));
            out.push_back(char(0x80 | (cp & 0x3F)));
        } else {
            out.push_back(char(0xF0 | (cp >> 18)));
            out.push_back(char(0x80 | ((cp >> 12) & 0x3F)));
            out.push_back(char(0x80 | ((cp >> 6) & 0x3F)));
            out.push_back(char(0x80 | (cp & 0x3F)));
        }
    }
    return out;
}

}  // namespace frontends::android
