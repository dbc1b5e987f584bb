// The picture a front end shows: the game's frame with the local layers (a
// service screen, the banner, the pause sign) drawn over a copy of it, so the
// game's own framebuffer, which screenshots and tests read, is never touched.
#pragma once

#include <vector>

#include "engine/core/Node.h"
#include "engine/render/Image.h"

namespace local {

// `frame` itself when every tree is null; else `copy`, filled and drawn over.
const engine::render::Image& drawOver(const engine::render::Image& frame, const std::vector<engine::Node*>& trees,
                                      engine::render::Image& copy);

}  // namespace local
