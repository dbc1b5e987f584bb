// Blend functions with the meaning of OpenGL's glBlendFunc on straight colour:
// result = source * srcFactor + destination * dstFactor, per channel, clamped, with
// the same factors for alpha. The factor values are GL's own enum numbers.
#pragma once

#include <cstdint>

#include "engine/core/Geometry.h"

namespace engine::render {

namespace gl {
constexpr uint32_t ZERO = 0;
constexpr uint32_t ONE = 1;
constexpr uint32_t SRC_COLOR = 0x0300;
constexpr uint32_t ONE_MINUS_SRC_COLOR = 0x0301;
constexpr uint32_t SRC_ALPHA = 0x0302;
constexpr uint32_t ONE_MINUS_SRC_ALPHA = 0x0303;
constexpr uint32_t DST_ALPHA = 0x0304;
constexpr uint32_t ONE_MINUS_DST_ALPHA = 0x0305;
constexpr uint32_t DST_COLOR = 0x0306;
constexpr uint32_t ONE_MINUS_DST_COLOR = 0x0307;
}  // namespace gl

struct BlendFunc {
    uint32_t src = gl::SRC_ALPHA;
    uint32_t dst = gl::ONE_MINUS_SRC_ALPHA;

    constexpr bool operator==(const BlendFunc&) const = default;

    // Whether f is one of the ten factors above.
    static constexpr bool isFactor(uint32_t f) {
        return f == gl::ZERO || f == gl::ONE || (f >= gl::SRC_COLOR && f <= gl::ONE_MINUS_DST_COLOR);
    }
    constexpr bool isValid() const { return isFactor(src) && isFactor(dst); }

    // True when the pair reads the source's alpha, so a node's opacity can act
    // through it; pairs such as screen (1 - dst colour, 1) never do.
    constexpr bool readsSourceAlpha() const {
        auto alpha = [](uint32_t f) { return f == gl::SRC_ALPHA || f == gl::ONE_MINUS_SRC_ALPHA; };
        return alpha(src) || alpha(dst);
    }

    static constexpr BlendFunc alphaNonPremultiplied() { return {gl::SRC_ALPHA, gl::ONE_MINUS_SRC_ALPHA}; }
    static constexpr BlendFunc additive() { return {gl::SRC_ALPHA, gl::ONE}; }
    static constexpr BlendFunc disable() { return {gl::ONE, gl::ZERO}; }
};

// The colour a node's quad is drawn with. With a pair that ignores source alpha
// the node's opacity would change nothing, so it acts on the colour instead, the
// way premultiplied drawing fades: towards black for the brightening and mixing
// pairs, towards white where the source multiplies what is below (so a faded
// multiply leaves the picture as it was).
inline Color4B quadColor(Color3B color, uint8_t opacity, const BlendFunc& blend) {
    if (blend.readsSourceAlpha() || opacity == 255) return Color4B(color, opacity);
    auto toward = [opacity](uint8_t c, uint8_t target) {
        float v = float(target) + (float(c) - float(target)) * float(opacity) / 255.0f;
        return static_cast<uint8_t>(v + 0.5f);
    };
    const uint8_t target = blend.dst == gl::SRC_COLOR ? 255 : 0;
    return Color4B(toward(color.r, target), toward(color.g, target), toward(color.b, target), opacity);
}

}  // namespace engine::render
