// Reading the runner's script: a regular file, a pipe (`--script <(...)`) or standard
// input ("-"), up to a size no script needs; anything else (a folder, a device) is
// refused with the reason, never read.
#pragma once

#include <cstddef>
#include <string>

namespace headless {

inline constexpr std::size_t kMaxScriptBytes = 64u << 20;

// The whole script into `text`; "" on success, else why it cannot be read.
std::string readScriptFile(const std::string& path, std::string& text, std::size_t maxBytes = kMaxScriptBytes);

}  // namespace headless
