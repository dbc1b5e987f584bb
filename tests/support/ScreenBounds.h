// Where a node's visible pixels land on the screen, for layout tests: the box
// round a label's glyphs (outlines included) and round a sprite's opaque texels,
// each through the node's whole transform (scale and rotation included).
#pragma once

#include "engine/core/Geometry.h"
#include "engine/nodes/Label.h"
#include "engine/nodes/Sprite.h"

namespace testsupport {

engine::Rect inkOnScreen(const engine::nodes::Label& label);
// The sprite's whole texture is taken to be shown (no texture rectangle).
engine::Rect opaqueOnScreen(const engine::nodes::Sprite& sprite);

}  // namespace testsupport
