/*
 * Checks and builds address strings byte by byte, with explicit ASCII ranges, so the locale has no
 * say.
 */
#include "WebAddress.h"

namespace frontend {

bool isWebAddress(const std::string& url) {
    auto starts = [&](const char* p) { return url.rfind(p, 0) == 0; };
    if (!starts("https://") && !starts("http://")) return false;
    // Unsigned, because where char is signed the bytes of UTF-8 text would be negative and fail
    // the test below as control characters.
    for (unsigned char c : url) {
        if (c <= ' ' || c == 0x7f) return false;
    }
    return true;
}

std::string urlEncode(const std::string& in) {
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : in) {
        bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
                     c == '_' || c == '.' || c == '~';
        if (plain) {
            out += char(c);
        } else {
            out += '%';
            // High half first, then low: '/' is 0x2F, so it becomes "%2F".
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

std::string tweetIntentUrl(const std::string& text) {
    return "https://twitter.com/intent/tweet?text=" + urlEncode(text);
}

bool isShippedPage(const std::string& name) {
    const std::string suffix = ".html";
    if (name.size() <= suffix.size() || !name.ends_with(suffix)) return false;
    // Stops before the suffix, so a dot or slash in the stem is refused: "../a.html" and
    // "a.b.html" both fail.
    for (size_t i = 0; i + suffix.size() < name.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(name[i]);
        const bool plain =
            (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
        if (!plain) return false;
    }
    return true;
}

}  // namespace frontend
