// UTF-8 to UTF-16 for handing strings to Java. Java's own "modified UTF-8"
// (NewStringUTF) mangles characters outside the BMP and embedded NULs, so the
// bridge builds UTF-16 itself. Never fails: bad input becomes U+FFFD.
#pragma once

#include <string>
#include <string_view>

namespace frontends::android {

// Decodes `utf8` and encodes it as UTF-16 (surrogate pairs above U+FFFF). Each
// ill-formed sequence (stray continuation byte, truncated or overlong sequence,
// encoded surrogate, value above U+10FFFF) becomes one U+FFFD per maximal
// invalid subpart, as the Unicode standard recommends. NULs are kept.
std::u16string utf8ToUtf16(std::string_view utf8);

// The other way, for strings coming from Java: surrogate pairs become one
// four-byte character, an unpaired surrogate becomes U+FFFD, NULs are kept.
std::string utf16ToUtf8(std::u16string_view utf16);

}  // namespace frontends::android
