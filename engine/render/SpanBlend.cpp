#include "engine/render/SpanBlend.h"

#include <cstring>

#include "engine/render/CpuLoops.h"
#include "engine/render/SpanBlendLoops.h"

// The portable loops; where the CPU has vector loops (SpanBlendLoops.h) the common
// pairs run those instead, chosen at run time as pixman does.
#define FUWARIKA_INLINE [[gnu::always_inline]] inline

namespace engine::render {
namespace {

// Four RGBA pixels per step: 16 bytes widened to sixteen 16-bit lanes. GCC and
// Clang lower these portable vector types to SSE2 / AVX2 / NEON. The helpers are
// always inlined: a 32-byte vector never crosses a real call.
using u8x16 = uint8_t __attribute__((vector_size(16)));
using u16x16 = uint16_t __attribute__((vector_size(32)));

// Helpers work in place through references: a 32-byte vector passed or returned
// by value would draw the compiler's ABI note on builds without AVX.
FUWARIKA_INLINE void widen(const uint8_t* p, u16x16& out) {
    u8x16 v;
    std::memcpy(&v, p, 16);
    out = __builtin_convertvector(v, u16x16);
}

FUWARIKA_INLINE void store(uint8_t* p, const u16x16& v) {
    const u8x16 bytes = __builtin_convertvector(v, u8x16);
    std::memcpy(p, &bytes, 16);
}

// round(x / 255) for 0 <= x <= 65025, exactly.
FUWARIKA_INLINE void div255(u16x16& x) {
    x += 128;
    x = (x + (x >> 8)) >> 8;
}

// Each pixel's alpha copied into its four lanes.
FUWARIKA_INLINE void alphas(const u16x16& v, u16x16& out) {
    out = __builtin_shufflevector(v, v, 3, 3, 3, 3, 7, 7, 7, 7, 11, 11, 11, 11, 15, 15, 15, 15);
}

FUWARIKA_INLINE void clamp255(u16x16& v) {
    const u16x16 max = u16x16{} + 255;
    v = v > max ? max : v;
}

// One GL factor for every lane; for the alpha lane the colour factors take the
// alphas, which is what GL does.
FUWARIKA_INLINE void factor(uint32_t f, const u16x16& s, const u16x16& d, u16x16& out) {
    const u16x16 full = u16x16{} + 255;
    switch (f) {
        case gl::ONE: out = full; break;
        case gl::SRC_COLOR: out = s; break;
        case gl::ONE_MINUS_SRC_COLOR: out = full - s; break;
        case gl::SRC_ALPHA: alphas(s, out); break;
        case gl::ONE_MINUS_SRC_ALPHA:
            alphas(s, out);
            out = full - out;
            break;
        case gl::DST_ALPHA: alphas(d, out); break;
        case gl::ONE_MINUS_DST_ALPHA:
            alphas(d, out);
            out = full - out;
            break;
        case gl::DST_COLOR: out = d; break;
        case gl::ONE_MINUS_DST_COLOR: out = full - d; break;
        default: out = u16x16{}; break;  // ZERO
    }
}

enum class Mode { Copy, Normal, Add, Screen, Generic };

template <Mode M, bool Tinted>
FUWARIKA_INLINE void block(uint8_t* dst, const uint8_t* src, const u16x16& tint, const BlendFunc& f) {
    u16x16 s, r;
    widen(src, s);
    if constexpr (Tinted) {
        s *= tint;
        div255(s);
    }
    if constexpr (M == Mode::Copy) {
        r = s;
    } else {
        u16x16 d, a;
        widen(dst, d);
        const u16x16 full = u16x16{} + 255;
        if constexpr (M == Mode::Normal) {
            alphas(s, a);
            r = s * a + d * (full - a);
            div255(r);
        } else if constexpr (M == Mode::Add) {
            alphas(s, a);
            r = s * a;
            div255(r);
            r += d;
            clamp255(r);
        } else if constexpr (M == Mode::Screen) {
            r = s * (full - d);
            div255(r);
            r += d;
        } else {
            // Each product rounded on its own: the sum stays within one unit.
            u16x16 fs, fd;
            factor(f.src, s, d, fs);
            factor(f.dst, s, d, fd);
            r = s * fs;
            div255(r);
            a = d * fd;
            div255(a);
            r += a;
            clamp255(r);
        }
    }
    store(dst, r);
}

template <Mode M, bool Tinted>
void run(uint8_t* dst, const uint8_t* src, int n, Color4B color, BlendFunc f) {
    u16x16 tint;
    for (int k = 0; k < 16; k += 4) {
        tint[k] = color.r;
        tint[k + 1] = color.g;
        tint[k + 2] = color.b;
        tint[k + 3] = color.a;
    }
    int i = 0;
    for (; i + 4 <= n; i += 4) {
        if constexpr (M == Mode::Normal || M == Mode::Add) {
            // Whole clear runs change nothing; whole opaque runs of the normal
            // pair are a copy. Sprites and glyphs are full of both.
            uint64_t a, b;
            std::memcpy(&a, src + i * 4, 8);
            std::memcpy(&b, src + i * 4 + 8, 8);
            constexpr uint64_t kAlpha = 0xFF000000FF000000ull;
            if (((a | b) & kAlpha) == 0) continue;
            if constexpr (M == Mode::Normal && !Tinted) {
                if ((a & b & kAlpha) == kAlpha) {
                    std::memcpy(dst + i * 4, src + i * 4, 16);
                    continue;
                }
            }
        }
        block<M, Tinted>(dst + i * 4, src + i * 4, tint, f);
    }
    if (i < n) {
        // The last one to three pixels, through a padded block; copied a pixel at a
        // time so no variable-length copy is called.
        uint8_t s[16] = {}, d[16] = {};
        const int rest = n - i;
        for (int k = 0; k < rest; ++k) {
            std::memcpy(s + k * 4, src + (i + k) * 4, 4);
            std::memcpy(d + k * 4, dst + (i + k) * 4, 4);
        }
        block<M, Tinted>(d, s, tint, f);
        for (int k = 0; k < rest; ++k) std::memcpy(dst + (i + k) * 4, d + k * 4, 4);
    }
}

void copyRun(uint8_t* dst, const uint8_t* src, int n, Color4B, BlendFunc) {
#if defined(__EMSCRIPTEN__)
    // Emscripten's memcpy hands every block of 512 bytes or more to JavaScript: a
    // call out of the module for each row. Sixteen bytes a step stay inside it.
    int i = 0;
    for (; i + 4 <= n; i += 4) std::memcpy(dst + i * 4, src + i * 4, 16);
    for (; i < n; ++i) std::memcpy(dst + i * 4, src + i * 4, 4);
#else
    std::memcpy(dst, src, size_t(n) * 4);
#endif
}

template <bool Tinted>
SpanBlender::Run runFor(Mode m) {
    switch (m) {
        case Mode::Copy: return &run<Mode::Copy, Tinted>;
        case Mode::Normal: return &run<Mode::Normal, Tinted>;
        case Mode::Add: return &run<Mode::Add, Tinted>;
        case Mode::Screen: return &run<Mode::Screen, Tinted>;
        case Mode::Generic: break;
    }
    return &run<Mode::Generic, Tinted>;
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

SpanBlender::SpanBlender(Color4B tint, BlendFunc func, bool sourceOpaque)
    : tint_(tint), func_(func.isValid() ? func : BlendFunc::alphaNonPremultiplied()) {
    const bool tinted = !(tint == Color4B(255, 255, 255, 255));
    const Mode mode = modeOf(func_, sourceOpaque && tint.a == 255);
    if (mode == Mode::Copy && !tinted) {
        run_ = tail_ = &copyRun;
        return;
    }
    run_ = tail_ = tinted ? runFor<true>(mode) : runFor<false>(mode);
    if (mode == Mode::Generic) return;
    const BlendPair pair = mode == Mode::Copy     ? BlendPair::Copy
                           : mode == Mode::Normal ? BlendPair::Normal
                           : mode == Mode::Add    ? BlendPair::Add
                                                  : BlendPair::Screen;
    SpanBlender::Run fast = nullptr;
    int width = 1;
    switch (cpuLoops()) {
        case CpuLoops::Avx2:
            fast = avx2::loop(pair, tinted);
            width = avx2::kWidth;
            break;
        case CpuLoops::Sse41:
            fast = sse41::loop(pair, tinted);
            width = sse41::kWidth;
            break;
        case CpuLoops::Portable: break;
    }
    if (fast) {
        run_ = fast;
        width_ = width;
    }
}

void blendSpan(uint8_t* dst, const uint8_t* src, int n, Color4B tint, BlendFunc func, bool sourceOpaque) {
    SpanBlender(tint, func, sourceOpaque)(dst, src, n);
}

void blendSolidSpan(uint8_t* dst, int n, Color4B color, BlendFunc func) {
    constexpr int kChunk = 64;
    uint8_t src[kChunk * 4];
    for (int k = 0; k < kChunk; ++k) {
        src[k * 4] = color.r;
        src[k * 4 + 1] = color.g;
        src[k * 4 + 2] = color.b;
        src[k * 4 + 3] = color.a;
    }
    const SpanBlender blend(Color4B(255, 255, 255, 255), func, color.a == 255);
    for (int i = 0; i < n; i += kChunk) blend(dst + i * 4, src, std::min(kChunk, n - i));
}

}  // namespace engine::render
