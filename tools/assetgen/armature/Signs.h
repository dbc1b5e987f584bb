// Text signs for the armatures: a canvas sized to fit its text with a margin,
// drawn in the game's rounded face.
#pragma once

#include <memory>
#include <string>

#include "tools/assetgen/common/Canvas.h"
#include "tools/assetgen/common/Draw.h"

namespace assetgen::armature {

// A new canvas holding the text centred, `margin` pixels clear on every side.
std::unique_ptr<Canvas> textSign(const std::string& utf8, const TextLook& look, int margin = 12);

// A burst of soft rays with a glow, centred in a size x size canvas.
std::unique_ptr<Canvas> burst(int size, Rgb colour, int rays);

}  // namespace assetgen::armature
