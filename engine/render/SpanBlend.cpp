#include "engine/render/SpanBlend.h"

#include <cstring>

namespace engine::render {
namespace {

// Two RGBA pixels per step: 8 bytes widened to eight 16-bit lanes, one 128-bit
// register. GCC and Clang lower these portable vector types to SSE2 / NEON.
using u8x8 = uint8_t __attribute__((vector_size(8)));
using u16x16 = uint16_t __attribute__((vector_size(16)));

inline u16x16 widen(u8x8 v) { return __builtin_convertvector(v, u16x16); }
inline u8x8 narrow(u16x16 v) { return __builtin_convertvector(v, u8x8); }

// round(x / 255) for 0 <= x <= 65025, exactly.
inline u16x16 div255(u16x16 x) {
    x += 128;
    return (x + (x >> 8)) >> 8;
}

// Each pixel's alpha copied into its four lanes.
inline u16x16 alphas(u16x16 v) {
    return __builtin_shufflevector(v, v, 3, 3, 3, 3, 7, 7, 7, 7);
}

inline u16x16 clamp255(u16x16 v) {
    const u16x16 max = u16x16{} + 255;
    return v > max ? max : v;
}

// One GL factor for every lane; for the alpha lane the colour factors take the
// alphas, which is what GL does.
inline u16x16 factor(uint32_t f, u16x16 s, u16x16 d) {
    const u16x16 full = u16x16{} + 255;
    switch (f) {
        case gl::ZERO: return u16x16{};
        case gl::ONE: return full;
        case gl::SRC_COLOR: return s;
        case gl::ONE_MINUS_SRC_COLOR: return full - s;
        case gl::SRC_ALPHA: return alphas(s);
        case gl::ONE_MINUS_SRC_ALPHA: return full - alphas(s);
        case gl::DST_ALPHA: return alphas(d);
        case gl::ONE_MINUS_DST_ALPHA: return full - alphas(d);
        case gl::DST_COLOR: return d;
        case gl::ONE_MINUS_DST_COLOR: return full - d;
        default: return u16x16{};
    }
}

enum class Mode { Copy, Normal, Add, Screen, Generic };

template <Mode M, bool Tinted>
inline void block(uint8_t* dst, const uint8_t* src, u16x16 tint, BlendFunc f) {
    u8x8 s8, d8;
    std::memcpy(&s8, src, 8);
    u16x16 s = widen(s8);
    if constexpr (Tinted) s = div255(s * tint);
    u16x16 r;
    if constexpr (M == Mode::Copy) {
        r = s;
    } else {
        std::memcpy(&d8, dst, 8);
        const u16x16 d = widen(d8);
        const u16x16 full = u16x16{} + 255;
        if constexpr (M == Mode::Normal) {
            const u16x16 a = alphas(s);
            r = div255(s * a + d * (full - a));
        } else if constexpr (M == Mode::Add) {
            r = clamp255(div255(s * alphas(s)) + d);
        } else if constexpr (M == Mode::Screen) {
            r = div255(s * (full - d)) + d;
        } else {
            // Each product rounded on its own: the sum stays within one unit.
            r = clamp255(div255(s * factor(f.src, s, d)) + div255(d * factor(f.dst, s, d)));
        }
    }
    const u8x8 out = narrow(r);
    std::memcpy(dst, &out, 8);
}

template <Mode M, bool Tinted>
void run(uint8_t* dst, const uint8_t* src, int n, u16x16 tint, BlendFunc f) {
    int i = 0;
    for (; i + 2 <= n; i += 2) block<M, Tinted>(dst + i * 4, src + i * 4, tint, f);
    if (i < n) {
        uint8_t s[8] = {}, d[8] = {};
        std::memcpy(s, src + i * 4, 4);
        std::memcpy(d, dst + i * 4, 4);
        block<M, Tinted>(d, s, tint, f);
        std::memcpy(dst + i * 4, d, 4);
    }
}

template <bool Tinted>
void dispatch(Mode m, uint8_t* dst, const uint8_t* src, int n, u16x16 tint, BlendFunc f) {
    switch (m) {
        case Mode::Copy: run<Mode::Copy, Tinted>(dst, src, n, tint, f); break;
        case Mode::Normal: run<Mode::Normal, Tinted>(dst, src, n, tint, f); break;
        case Mode::Add: run<Mode::Add, Tinted>(dst, src, n, tint, f); break;
        case Mode::Screen: run<Mode::Screen, Tinted>(dst, src, n, tint, f); break;
        case Mode::Generic: run<Mode::Generic, Tinted>(dst, src, n, tint, f); break;
    }
}

Mode modeOf(BlendFunc f, bool sourceOpaque) {
    if (!f.isValid()) f = BlendFunc::alphaNonPremultiplied();
    if (f == BlendFunc::alphaNonPremultiplied()) return sourceOpaque ? Mode::Copy : Mode::Normal;
    if (f == BlendFunc::additive()) return Mode::Add;
    if (f == BlendFunc{gl::ONE_MINUS_DST_COLOR, gl::ONE}) return Mode::Screen;
    if (f == BlendFunc::disable()) return Mode::Copy;
    return Mode::Generic;
}

}  // namespace

void blendSpan(uint8_t* dst, const uint8_t* src, int n, Color4B tint, BlendFunc func, bool sourceOpaque) {
    if (n <= 0) return;
    if (!func.isValid()) func = BlendFunc::alphaNonPremultiplied();
    const bool tinted = !(tint == Color4B(255, 255, 255, 255));
    const Mode mode = modeOf(func, sourceOpaque && tint.a == 255);
    if (mode == Mode::Copy && !tinted) {
        std::memcpy(dst, src, size_t(n) * 4);
        return;
    }
    u16x16 t;
    for (int k = 0; k < 8; k += 4) {
        t[k] = tint.r; t[k + 1] = tint.g; t[k + 2] = tint.b; t[k + 3] = tint.a;
    }
    if (tinted) dispatch<true>(mode, dst, src, n, t, func);
    else dispatch<false>(mode, dst, src, n, t, func);
}

void blendSolidSpan(uint8_t* dst, int n, Color4B color, BlendFunc func) {
    constexpr int kChunk = 64;
    uint8_t src[kChunk * 4];
    for (int k = 0; k < kChunk; ++k) {
        src[k * 4] = color.r; src[k * 4 + 1] = color.g; src[k * 4 + 2] = color.b; src[k * 4 + 3] = color.a;
    }
    const Color4B white(255, 255, 255, 255);
    for (int i = 0; i < n; i += kChunk)
        blendSpan(dst + i * 4, src, std::min(kChunk, n - i), white, func, color.a == 255);
}

}  // namespace engine::render
