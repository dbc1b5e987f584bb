/*
 * Finds the box of visible content in a node's own space and carries its corners through the
 * node-to-world transform. Labels grow one box letter by letter, while sprites are scanned texel
 * by texel first and transformed once.
 */
#include "support/ScreenBounds.h"

#include <algorithm>
#include <initializer_list>

#include "engine/render/Texture.h"

namespace testsupport {

namespace {

// The screen box of a rectangle in the node's own space.
engine::Rect onScreen(const engine::Node& node, const engine::Rect& local, engine::Rect* sofar) {
    const engine::AffineTransform t = node.getNodeToWorldTransform();
    // Without an earlier box the limits start inside out, so the first corner replaces them all.
    float x0 = sofar ? sofar->minX() : 1e9f, y0 = sofar ? sofar->minY() : 1e9f;
    float x1 = sofar ? sofar->maxX() : -1e9f, y1 = sofar ? sofar->maxY() : -1e9f;
    // All four corners are needed, because under rotation any of them can become an extreme.
    for (float x : {local.minX(), local.maxX()})
        for (float y : {local.minY(), local.maxY()}) {
            const engine::Vec2 p = t.apply({x, y});
            x0 = std::min(x0, p.x), y0 = std::min(y0, p.y), x1 = std::max(x1, p.x), y1 = std::max(y1, p.y);
        }
    return engine::Rect(x0, y0, x1 - x0, y1 - y0);
}

}  // namespace

engine::Rect inkOnScreen(const engine::nodes::Label& label) {
    engine::Rect box;
    bool any = false;
    for (const auto& letter : label.letters()) {
        box = onScreen(label, letter.rect, any ? &box : nullptr);
        any = true;
    }
    return box;
}

engine::Rect opaqueOnScreen(const engine::nodes::Sprite& sprite) {
    const engine::render::Image& image = sprite.getTexture()->image();
    int x0 = image.width(), y0 = image.height(), x1 = -1, y1 = -1;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.row(y)[4 * x + 3] > 0) {
                x0 = std::min(x0, x), x1 = std::max(x1, x), y0 = std::min(y0, y), y1 = std::max(y1, y);
            }
    // x1 is still -1 when no texel has alpha above zero.
    if (x1 < 0) return {};
    // Texel rows run down from the top; the node's space runs up, in points.
    const float s = sprite.getTexture()->scale(), h = float(image.height());
    // With height 10, scale 2 and opaque rows 2 to 4, the box starts at (10 - 5) / 2 = 2.5 and is
    // 3 / 2 = 1.5 high.
    return onScreen(
        sprite, engine::Rect(float(x0) / s, (h - float(y1 + 1)) / s, float(x1 + 1 - x0) / s, float(y1 + 1 - y0) / s),
        nullptr);
}

}  // namespace testsupport
