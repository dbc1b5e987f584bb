/*
 * Draws the local trees over a copy of the game's frame, in list order, so later trees cover
 * earlier ones. With nothing to draw it skips the copy and returns the frame itself, so the result
 * refers to one of the caller's two images and lives only as long as that image.
 */
#include "Compose.h"

#include <algorithm>

#include "engine/core/Context.h"
#include "engine/render/Renderer.h"

namespace local {

const engine::render::Image& drawOver(const engine::render::Image& frame, const std::vector<engine::Node*>& trees,
                                      engine::render::Image& copy) {
    if (std::all_of(trees.begin(), trees.end(), [](engine::Node* n) { return n == nullptr; })) return frame;
    copy = frame;
    auto& renderer = engine::Context::current().get<engine::render::Renderer>();
    // Design points (y up) to the frame's rows (top first).
    const auto toRows = engine::AffineTransform::make(1, 0, 0, -1, 0, float(frame.height()));
    for (engine::Node* tree : trees)
        if (tree) renderer.drawTree(tree, copy, toRows);
    return copy;
}

}  // namespace local
