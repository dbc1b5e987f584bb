// The game's effects and music loops, synthesised and written under
// RESOURCES_DIR/Sound/Se and RESOURCES_DIR/Sound/Bgm.
#pragma once

#include <string>

namespace sounds {

bool writeGameSounds(const std::string& resourcesDir);

}  // namespace sounds
