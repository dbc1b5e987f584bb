// Reads sprite sheets: XML property lists (format 2) listing frames with their
// rectangle, offset, rotated flag and original size, and the texture's file name.
// Parsing only: no file or texture is touched here.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Geometry.h"

namespace engine::render {

// A sheet of thousands of frames stays well below this; a bigger file is refused
// before it is read.
constexpr size_t kMaxSheetFileBytes = size_t(4) << 20;

struct SheetFrame {
    std::string name;
    Rect rect;  // texels, y down, upright size
    bool rotated = false;
    Vec2 offset;  // y up
    Size sourceSize;
};

struct SpriteSheet {
    std::vector<SheetFrame> frames;
    std::string textureFileName;  // relative to the sheet's folder; may be empty
};

// Parses the property list text; nullopt with a reason when it is not a sheet.
// Frames with a broken entry are left out and named in `skipped`. A texture file
// name that leaves the sheet's folder makes the sheet unusable.
std::optional<SpriteSheet> parseSpriteSheet(const std::string& xml, std::string& error,
                                            std::vector<std::string>* skipped = nullptr);

}  // namespace engine::render
