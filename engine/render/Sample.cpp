#include "engine/render/Sample.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "engine/render/CpuLoops.h"
#include "engine/render/Rounding.h"
#include "engine/render/SampleLoops.h"

namespace engine::render {
namespace {

// Bilinear blend of two packed RGBA pixels, two channels per multiply.
[[gnu::always_inline]] inline uint32_t lerpPixel(uint32_t a, uint32_t b, uint32_t w) {
    const uint32_t iw = 256 - w;
    const uint32_t rb = (a & 0x00ff00ffu) * iw + (b & 0x00ff00ffu) * w + 0x00800080u;
    const uint32_t ag = ((a >> 8) & 0x00ff00ffu) * iw + ((b >> 8) & 0x00ff00ffu) * w + 0x00800080u;
    return ((rb >> 8) & 0x00ff00ffu) | (ag & 0xff00ff00u);
}

// Eight 16-bit lanes: two RGBA pixels. GCC and Clang lower this to SSE2 / NEON.
using u8x8 = uint8_t __attribute__((vector_size(8)));
using u16x8 = uint16_t __attribute__((vector_size(16)));
using u16x4 = uint16_t __attribute__((vector_size(8)));
using u32x4 = uint32_t __attribute__((vector_size(16)));
using i32x4 = int32_t __attribute__((vector_size(16)));

[[gnu::always_inline]] inline u16x8 widen(uint64_t bits) {
    u8x8 v;
    std::memcpy(&v, &bits, 8);
    return __builtin_convertvector(v, u16x8);
}

[[gnu::always_inline]] inline u16x8 loadPair(const uint8_t* p) {
    u8x8 v;
    std::memcpy(&v, p, 8);
    return __builtin_convertvector(v, u16x8);
}

// Two adjacent texels of two rows mixed vertically: [left, right] of one pixel.
[[gnu::always_inline]] inline u16x8 verticalMix(const uint8_t* top, const uint8_t* bottom, uint16_t wy) {
    const u16x8 w = u16x8{} + wy;
    return (loadPair(top) * (256 - w) + loadPair(bottom) * w) >> 8;
}

// The portable loops' texel pairs of one quad.
struct Sampler {
    const QuadTexels& t;

    // The texels of one pixel, clamped at the region's edges: the top pair and the
    // bottom pair, each as two packed pixels.
    [[gnu::always_inline]] void clampedTexels(int32_t u, int32_t v, uint64_t& top, uint64_t& bottom) const {
        const int xi = u >> 16, yi = v >> 16;
        const int x0 = std::clamp(xi, t.x0, t.x1), x1 = std::clamp(xi + 1, t.x0, t.x1);
        const int y0 = std::clamp(yi, t.y0, t.y1), y1 = std::clamp(yi + 1, t.y0, t.y1);
        const uint32_t* r0 = reinterpret_cast<const uint32_t*>(t.texels + size_t(y0) * t.stride);
        const uint32_t* r1 = reinterpret_cast<const uint32_t*>(t.texels + size_t(y1) * t.stride);
        top = uint64_t(r0[x0]) | (uint64_t(r0[x1]) << 32);
        bottom = uint64_t(r1[x0]) | (uint64_t(r1[x1]) << 32);
    }

    // Two pixels at the region's edges, finished together in one register.
    [[gnu::always_inline]] void clampedPair(uint8_t* out, int32_t ua, int32_t va, int32_t ub, int32_t vb) const {
        uint64_t pairs[4];
        clampedTexels(ua, va, pairs[0], pairs[1]);
        clampedTexels(ub, vb, pairs[2], pairs[3]);
        mix(out, pairs, u32x4{uint32_t(ua), uint32_t(ub), uint32_t(va), uint32_t(vb)}, t.skipClear);
    }

    // Bilinear mix of two pixels a and b from their texel pairs t (top a, bottom a,
    // top b, bottom b) and coordinates {ua, ub, va, vb}; the four weights are found
    // and spread in vector lanes too.
    [[gnu::always_inline]] static void mix(uint8_t* out, const uint64_t* t, u32x4 w, bool skipClear) {
        // Around most sprites lies clear space: eight clear texels give clear pixels.
        constexpr uint64_t kAlpha = 0xFF000000FF000000ull;
        if (skipClear && ((t[0] | t[1] | t[2] | t[3]) & kAlpha) == 0) {
            std::memset(out, 0, 8);
            return;
        }
        w = ((w & 0xffffu) + 128) >> 8;
        const u16x4 w4 = __builtin_convertvector(w, u16x4);
        const u16x8 w8 = __builtin_shufflevector(w4, w4, 0, 1, 2, 3, 0, 1, 2, 3);
        const u16x8 wya = __builtin_shufflevector(w8, w8, 2, 2, 2, 2, 2, 2, 2, 2);
        const u16x8 wyb = __builtin_shufflevector(w8, w8, 3, 3, 3, 3, 3, 3, 3, 3);
        const u16x8 wx = __builtin_shufflevector(w8, w8, 0, 0, 0, 0, 1, 1, 1, 1);
        const u16x8 ma = (widen(t[0]) * (256 - wya) + widen(t[1]) * wya) >> 8;
        const u16x8 mb = (widen(t[2]) * (256 - wyb) + widen(t[3]) * wyb) >> 8;
        const u16x8 left = __builtin_shufflevector(ma, mb, 0, 1, 2, 3, 8, 9, 10, 11);
        const u16x8 right = __builtin_shufflevector(ma, mb, 4, 5, 6, 7, 12, 13, 14, 15);
        const u16x8 mixed = (left * (256 - wx) + right * wx + 128) >> 8;
        const u8x8 bytes = __builtin_convertvector(mixed, u8x8);
        std::memcpy(out, &bytes, 8);
    }
};

// Narrows [from, to) to i with lo <= w0 + i * dw < hi, keeping one pixel clear of
// each estimated end so that rounding can never let an outside i in (the pixels
// given up are still drawn, through the clamping path). invDw is 1 / dw, or 0.
[[gnu::always_inline]] inline void narrowToRange(double w0, double dw, double invDw, double lo, double hi, int& from,
                                                 int& to) {
    if (dw == 0) {
        if (!(w0 >= lo && w0 < hi)) to = from;
        return;
    }
    double e1 = (lo - w0) * invDw, e2 = (hi - w0) * invDw;
    if (e1 > e2) std::swap(e1, e2);
    from = std::max(from, ceilInt(e1) + 1);
    to = std::min(to, floorInt(e2) - 1);
}

inline uint16_t weightOf(int32_t w) { return uint16_t(((uint32_t(w) & 0xffffu) + 128) >> 8); }

// Two pixels from texel pairs [a, a+1] and [b, b+1] of one already mixed row.
[[gnu::always_inline]] inline void horizontalPair(uint8_t* out, const uint8_t* a, const uint8_t* b, uint16_t wa,
                                                  uint16_t wb) {
    const u16x8 ma = loadPair(a), mb = loadPair(b);
    const u16x8 left = __builtin_shufflevector(ma, mb, 0, 1, 2, 3, 8, 9, 10, 11);
    const u16x8 right = __builtin_shufflevector(ma, mb, 4, 5, 6, 7, 12, 13, 14, 15);
    const u16x8 w = u16x8{wa, wa, wa, wa, wb, wb, wb, wb};
    const u16x8 mixed = (left * (256 - w) + right * w + 128) >> 8;
    const u8x8 bytes = __builtin_convertvector(mixed, u8x8);
    std::memcpy(out, &bytes, 8);
}

// Scratch for the mixed texel row; shared by all draws on this thread, it only
// ever grows.
std::vector<uint32_t>& mixedRow(int n) {
    thread_local std::vector<uint32_t> row;
    if (int(row.size()) < n) row.resize(size_t(n));
    return row;
}

// A row that runs along the texture's rows at no more than one texel per pixel
// (unrotated sprites, magnified glyphs): mix the two texel rows once, then only
// the horizontal mix is left per pixel.
[[gnu::always_inline]] inline void sampleAlongRow(uint32_t* out, const QuadTexels& t, int32_t u, int32_t v, int32_t du,
                                                  int n) {
    const int xlo = u >> 16;
    const int xhi = int((int64_t(u) + int64_t(n - 1) * du) >> 16) + 1;
    const int count = xhi - xlo + 1;
    uint32_t* mixed = mixedRow(count + 8).data();  // the vector loops read eight texels at a time
    const uint16_t wy = weightOf(v);
    const uint8_t* top = t.texels + size_t(v >> 16) * t.stride;
    const uint8_t* bottom = top + t.stride;
    const uint32_t* top32 = reinterpret_cast<const uint32_t*>(top);
    const uint32_t* bottom32 = reinterpret_cast<const uint32_t*>(bottom);
    for (int x = xlo; x <= xhi;) {
        if (t.loops && x >= t.x0 && x + 3 <= t.x1 && x + 3 <= xhi) {
            // The same pairs as below, four texels a step.
            const int count = (std::min(t.x1, xhi) - x + 1) & ~3;
            t.loops->vertical(reinterpret_cast<uint8_t*>(mixed + (x - xlo)), top + size_t(x) * 4,
                              bottom + size_t(x) * 4, count, wy);
            x += count;
            continue;
        }
        if (x >= t.x0 && x + 1 <= t.x1 && x + 1 <= xhi) {
            const u16x8 m = verticalMix(top + size_t(x) * 4, bottom + size_t(x) * 4, wy);
            const u8x8 bytes = __builtin_convertvector(m, u8x8);
            std::memcpy(mixed + (x - xlo), &bytes, 8);
            x += 2;
        } else {
            const int xc = std::clamp(x, t.x0, t.x1);
            mixed[x - xlo] = lerpPixel(top32[xc], bottom32[xc], wy);
            ++x;
        }
    }
    mixed[count] = mixed[count - 1];
    const uint8_t* bytes = reinterpret_cast<const uint8_t*>(mixed);
    int i = 0;
    if (n >= 4 && t.loops) {
        i = n & ~3;
        t.loops->horizontal(reinterpret_cast<uint8_t*>(out), bytes, xlo, 0, i, u, du);
        u += i * du;
    }
    for (; i + 1 < n; i += 2, u += 2 * du) {
        const int32_t u2 = u + du;
        horizontalPair(reinterpret_cast<uint8_t*>(out + i), bytes + size_t((u >> 16) - xlo) * 4,
                       bytes + size_t((u2 >> 16) - xlo) * 4, weightOf(u), weightOf(u2));
    }
    if (i < n) {
        const uint32_t* m = mixed + ((u >> 16) - xlo);
        out[i] = lerpPixel(m[0], m[1], weightOf(u));
    }
}

}  // namespace

const SampleLoops* sampleLoopsOfThisCpu() {
    static constexpr SampleLoops avx2Loops{avx2::sampleRow, avx2::verticalRun, avx2::horizontalRun, true, false};
    static constexpr SampleLoops sse41Loops{sse41::sampleRow, sse41::verticalRun, sse41::horizontalRun, true, true};
    switch (cpuLoops()) {
        case CpuLoops::Avx2: return &avx2Loops;
        case CpuLoops::Sse41: return &sse41Loops;
        case CpuLoops::Portable: break;
    }
    return nullptr;
}

void sampleBilinear(uint32_t* out, const QuadTexels& t, int32_t u, int32_t v, int32_t du, int32_t dv, double invDu,
                    double invDv, int n) {
    const Sampler s{t};
    const bool rowInside = unsigned((v >> 16) - t.y0) < unsigned(t.y1 - t.y0);
    if (dv == 0 && du > 0 && du <= 65536 && rowInside) {
        sampleAlongRow(out, t, u, v, du, n);
        return;
    }
    // Pixels whose four texels are all inside need no clamping: one run of them.
    int from = 0, to = n;
    narrowToRange(u, du, invDu, double(t.x0) * 65536, double(t.x1) * 65536, from, to);
    narrowToRange(v, dv, invDv, double(t.y0) * 65536, double(t.y1) * 65536, from, to);
    if (from >= to) from = to = n;
    int i = 0;
    uint8_t* bytes = reinterpret_cast<uint8_t*>(out);
    if (t.loops) {
        // The vector loops take the whole fours; the last few pixels are clamped
        // pairs below.
        i = n & ~3;
        t.loops->row(bytes, t, std::min(from, i), std::min(to, i), i, u, v, du, dv);
        u += i * du;
        v += i * dv;
        from = to = i;
    }
    // Pairs throughout: clamped ones at the ends, plain ones between; a last
    // single pixel is mixed as a pair with itself.
    for (; i < from && i + 1 < n; i += 2, u += 2 * du, v += 2 * dv) s.clampedPair(bytes + i * 4, u, v, u + du, v + dv);
    if (i + 1 < to) {
        // The plain run keeps both pixels' coordinates in one vector: {ua, ub, va, vb}.
        i32x4 c = {u, u + du, v, v + dv};
        const i32x4 step = {2 * du, 2 * du, 2 * dv, 2 * dv};
        const i32x4 scale = {4, 4, int32_t(t.stride), int32_t(t.stride)};
        for (; i + 1 < to; i += 2, c += step) {
            const i32x4 offsets = (c >> 16) * scale;
            const uint8_t* a = t.texels + ptrdiff_t(offsets[0] + offsets[2]);
            const uint8_t* b = t.texels + ptrdiff_t(offsets[1] + offsets[3]);
            uint64_t pairs[4];
            std::memcpy(&pairs[0], a, 8);
            std::memcpy(&pairs[1], a + t.stride, 8);
            std::memcpy(&pairs[2], b, 8);
            std::memcpy(&pairs[3], b + t.stride, 8);
            Sampler::mix(bytes + i * 4, pairs, u32x4(c), t.skipClear);
        }
        u = c[0];
        v = c[2];
    }
    for (; i + 1 < n; i += 2, u += 2 * du, v += 2 * dv) s.clampedPair(bytes + i * 4, u, v, u + du, v + dv);
    if (i < n) {
        uint8_t two[8];
        s.clampedPair(two, u, v, u, v);
        std::memcpy(bytes + i * 4, two, 4);
    }
}

}  // namespace engine::render
