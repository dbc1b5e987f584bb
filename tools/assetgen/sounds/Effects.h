// The game's sound effects, each a short mono sound that fits its name.
#pragma once

#include <string>

#include "tools/assetgen/sounds/OggWriter.h"

namespace sounds {

// The effect "Puni", "Ready", "Go", "TimeCount", "TimeCountRed", "End", "Result",
// "GameOver", "RouletteMove" or "RouletteStop"; empty Pcm for any other name.
Pcm renderEffect(const std::string& name);

}  // namespace sounds
