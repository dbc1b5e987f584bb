// Turns the text of an .ExportJson file (FORMAT.md) into checked ArmatureData.
// It never throws and never returns half-checked data: either a whole armature
// or an error message naming the file and what is wrong in it.
#pragma once

#include <memory>
#include <string>

#include "engine/armature/ArmatureData.h"

namespace engine::armature {

struct ParseResult {
    std::shared_ptr<const ArmatureData> data;  // null on error
    std::string error;                         // "<path>: <what>", empty on success
};

// Limits past which a file is refused rather than trusted.
struct ParseLimits {
    static constexpr size_t maxTextBytes = 4u << 20;
    static constexpr size_t maxBones = 256;
    static constexpr size_t maxMovements = 256;
    static constexpr int maxFrames = 36000;
    static constexpr size_t maxEvents = 1024;
    static constexpr double maxMagnitude = 1e6;  // any coordinate, angle or scale
};

// Parses `text`; `assetPath` names the file in messages, and image displays are
// resolved against its folder ("A/B/x.ExportJson" + "y.png" -> "A/B/y.png").
ParseResult parseArmature(const std::string& text, const std::string& assetPath);

}  // namespace engine::armature
