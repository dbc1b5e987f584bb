#include "tools/assetgen/sounds/GameSounds.h"

namespace sounds {

bool writeGameSounds(const std::string&) { return true; }

}  // namespace sounds
