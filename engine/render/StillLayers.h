// What the first quads of a frame drew, kept for the next frames: a frame that
// begins with the same quads over the same background (the play's three
// full-screen layers stand still under its turning glow) starts from their
// picture, one copy in place of drawing each of them. Pixels are those of
// drawing every quad: the same quads over the same pixels draw the same pixels.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "engine/core/Geometry.h"
#include "engine/core/Ref.h"
#include "engine/render/BlendFunc.h"
#include "engine/render/Image.h"
#include "engine/render/Rasterizer.h"
#include "engine/render/Texture.h"

namespace engine::render {

// All that a quad's pixels depend on besides what lies under it, for a quad whose
// texture's pixels are known by its address and version (none for a render
// target's, whose pixels change under the same version until it is looked at).
struct StillQuad {
    AffineTransform toTarget, toTexel;
    float width = 0, height = 0;
    const Texture* texture = nullptr;  // null: a plain quad
    uint64_t version = 0;
    bool textureOpaque = false;
    PixelRect region;
    Color4B color;
    BlendFunc blend;
    bool operator==(const StillQuad&) const = default;

    // Null when the quad reads pixels that may change under the same version.
    static std::optional<StillQuad> of(const TexturedQuad& quad);
};

class StillLayers {
public:
    // How a frame is drawn: from the picture after its first `reuse` quads (0:
    // from its background), keeping the picture after its first `keep` quads for
    // the next (0: none).
    struct Plan {
        size_t reuse = 0, keep = 0;
    };

    StillLayers() = default;
    // With the picture for frames of width x height made now, not in a frame.
    StillLayers(int width, int height) : picture_(width, height) {}

    // Compares a frame's background and quads with the last frame's and says how
    // to draw it; the frame must then be drawn by that plan into a target of
    // width x height, the picture kept through picture().
    Plan plan(int width, int height, const std::optional<Color4B>& background,
              const std::vector<std::optional<StillQuad>>& quads);
    Image& picture() { return picture_; }

    // Frames a quad stands still before the picture over it is kept.
    static constexpr uint32_t kSettledFrames = 8;

private:
    Image picture_;
    size_t kept_ = 0;  // the leading quads picture_ stands for
    std::optional<Color4B> lastBackground_;
    std::vector<std::optional<StillQuad>> last_;
    std::vector<uint32_t> stillFor_;  // a quad of last_, the frames it has stood still
    // The kept quads' textures: while held, no other texture takes their address.
    std::vector<RefPtr<const Texture>> textures_;
};

}  // namespace engine::render
