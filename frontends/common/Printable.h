// Text from outside (script lines, node paths, file names, log messages) made safe to
// print: control characters (NUL among them) and backslashes escaped, bytes that are
// not UTF-8 shown as U+FFFD, and cut to a length a terminal line can take.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace frontend {

inline constexpr std::size_t kPrintableBytes = 120;

// At most `maxBytes` bytes of output, ending in "..." when cut.
std::string printable(std::string_view text, std::size_t maxBytes = kPrintableBytes);

}  // namespace frontend
