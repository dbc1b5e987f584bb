// Blend functions with the meaning of OpenGL's glBlendFunc on straight colour:
// result = source * srcFactor + destination * dstFactor, per channel, clamped, with
// the same factors for alpha. The factor values are GL's own enum numbers.
#pragma once

#include <cstdint>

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

    static constexpr BlendFunc alphaNonPremultiplied() { return {gl::SRC_ALPHA, gl::ONE_MINUS_SRC_ALPHA}; }
    static constexpr BlendFunc additive() { return {gl::SRC_ALPHA, gl::ONE}; }
    static constexpr BlendFunc disable() { return {gl::ONE, gl::ZERO}; }
};

}  // namespace engine::render
