// Writes straight-alpha RGBA8 pixels as PNG, byte for byte the same on every run
// (no time stamp, no text chunks, fixed compression). Creates missing folders.
// It never premultiplies or otherwise changes the pixels it is given.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace assetgen {

// Writes w x h pixels (rows top first, 4 bytes each) to path; false and a
// message on stderr when the file cannot be written.
bool writePng(const std::string& path, int w, int h, const std::vector<uint8_t>& rgba);

// Creates every missing folder on the way to a file.
bool makeParentDirs(const std::string& filePath);

// Writes a text file (for property lists and font descriptions), creating folders.
bool writeText(const std::string& path, const std::string& text);

}  // namespace assetgen
