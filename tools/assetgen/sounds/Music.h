// The four music loops: written out bar by bar (chords and a melody per bar), then
// arranged per piece and rendered into a wrapping buffer, so each loops seamlessly.
#pragma once

#include <string>

#include "tools/assetgen/sounds/OggWriter.h"

namespace sounds {

// The piece for "Menu", "GamePlay", "Endless" or "Roulette"; empty Pcm for others.
Pcm renderMusic(const std::string& name);

}  // namespace sounds
