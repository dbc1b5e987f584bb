// The blend stage of the software renderer: mixes a run of source pixels into a run
// of target pixels with one blend function. Hot loop: no allocation, no virtual call,
// the factor pair is resolved once per run, never per pixel.
#pragma once

#include <cstdint>

#include "engine/core/Geometry.h"
#include "engine/render/BlendFunc.h"

namespace engine::render {

// dst[0..n) = blend(src * tint, dst) on RGBA8 straight colour. The tinted source is
// rounded to 8 bits first (what a GL fragment is); the blend itself is computed in
// integers within one unit of the exact result. An invalid pair blends as the normal
// (SRC_ALPHA, ONE_MINUS_SRC_ALPHA) one. `sourceOpaque` promises every source alpha
// is 255, which lets the normal pair become a copy.
void blendSpan(uint8_t* dst, const uint8_t* src, int n, Color4B tint, BlendFunc func, bool sourceOpaque);

// The same with one source colour for every pixel (plain rectangles, fades).
void blendSolidSpan(uint8_t* dst, int n, Color4B color, BlendFunc func);

// blendSpan with its choices made once, for the many rows of one quad.
class SpanBlender {
public:
    SpanBlender(Color4B tint, BlendFunc func, bool sourceOpaque);
    void operator()(uint8_t* dst, const uint8_t* src, int n) const {
        if (n <= 0) return;
        // Vector loops take whole blocks of their width, the portable loop the rest.
        const int body = n & -width_;
        if (body > 0) run_(dst, src, body, tint_, func_);
        if (body < n) tail_(dst + size_t(body) * 4, src + size_t(body) * 4, n - body, tint_, func_);
    }

    using Run = void (*)(uint8_t* dst, const uint8_t* src, int n, Color4B tint, BlendFunc func);

private:
    Run run_, tail_;
    int width_ = 1;  // pixels a block of run_, a power of two
    Color4B tint_;
    BlendFunc func_;
};

}  // namespace engine::render
