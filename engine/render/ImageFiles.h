// Internal to the image writers: a file written whole through a temporary and a
// rename, so a failed write never leaves a truncated picture under the final name.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace engine::render {

bool writeFileWhole(const std::string& path, const std::vector<uint8_t>& bytes, std::string& error);

}  // namespace engine::render
