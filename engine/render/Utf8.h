// UTF-8 to code points for labels. Malformed bytes never stop the decode: each
// becomes U+FFFD, which a font normally lacks and so is skipped and reported.
#pragma once

#include <string>
#include <string_view>

namespace engine::render {

constexpr char32_t kReplacementChar = 0xFFFD;

std::u32string decodeUtf8(std::string_view text);
std::string encodeUtf8(char32_t codePoint);

}  // namespace engine::render
