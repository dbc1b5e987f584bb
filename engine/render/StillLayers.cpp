#include "engine/render/StillLayers.h"

namespace engine::render {

std::optional<StillQuad> StillQuad::of(const TexturedQuad& q) {
    const bool plain = !q.texture;
    if (!plain && (!q.owner || &q.owner->image() != q.texture || q.owner->changes())) return std::nullopt;
    StillQuad s;
    s.toTarget = q.toTarget;
    s.toTexel = q.toTexel;
    s.width = q.width;
    s.height = q.height;
    s.texture = plain ? nullptr : q.owner;
    s.version = plain ? 0 : q.owner->version();
    s.textureOpaque = q.textureOpaque;
    s.region = q.region;
    s.color = q.color;
    s.blend = q.blend;
    return s;
}

StillLayers::Plan StillLayers::plan(int width, int height, const std::optional<Color4B>& background,
                                    const std::vector<std::optional<StillQuad>>& quads) {
    if (picture_.width() != width || picture_.height() != height) {
        picture_ = Image(width, height);
        kept_ = 0;
    }
    // The quads this frame shares with the last, from the first.
    size_t same = 0;
    if (background == lastBackground_)
        while (same < quads.size() && same < last_.size() && quads[same] && quads[same] == last_[same]) ++same;
    // How many frames each of them has stood still; a picture is kept only of
    // quads that stood still for a while, not of those that stop for a frame or
    // two between changes (a tapped peach, a blinking sign), which would have it
    // drawn anew and kept again every few frames.
    stillFor_.resize(quads.size());
    size_t settled = 0;
    for (size_t i = 0; i < quads.size(); ++i) {
        stillFor_[i] = i < same ? stillFor_[i] + 1 : 0;
        if (stillFor_[i] >= kSettledFrames) settled = i + 1;
    }
    Plan p;
    if (kept_ > 0 && same >= kept_) p.reuse = kept_;
    // One layer kept saves nothing: copying its picture costs what drawing it does
    // when it is the usual backdrop, a copy.
    if (settled >= 2 && settled > p.reuse) p.keep = settled;
    kept_ = p.keep ? p.keep : p.reuse;
    std::vector<RefPtr<const Texture>> held;
    for (size_t i = 0; i < kept_; ++i)
        if (quads[i]->texture) held.emplace_back(quads[i]->texture);
    textures_.swap(held);
    lastBackground_ = background;
    last_ = quads;
    return p;
}

}  // namespace engine::render
