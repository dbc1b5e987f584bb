#include "engine/render/Rasterizer.h"

#include <cmath>
#include <cstring>
#include <vector>

#include "engine/render/SampleAvx2.h"
#include "engine/render/SpanBlendAvx2.h"
#include "engine/render/SpanBlend.h"

namespace engine::render {
namespace {

constexpr double kEpsilon = 1e-6;

// floor and ceil for per-row values, clamped to a range where int is exact; the
// library calls would cost more than the row's arithmetic on plain x86-64.
inline int floorInt(double x) {
    x = std::clamp(x, -1e9, 1e9);
    const int i = int(x);
    return i - (x < double(i));
}
inline int ceilInt(double x) {
    x = std::clamp(x, -1e9, 1e9);
    const int i = int(x);
    return i + (x > double(i));
}

// One quad edge pair along a row: f(x) = f0 + k * x must stay in [lo, hi).
struct EdgePair {
    double k, inverse, lo, hi;
    EdgePair(double k_, double lo_, double hi_)
        : k(k_), inverse(std::fabs(k_) < 1e-12 ? 0 : 1 / k_), lo(lo_), hi(hi_) {}

    // Narrows [first, last) to the pixels i whose centre i + 0.5 satisfies it.
    [[gnu::always_inline]] void limit(double f0, int& first, int& last) const {
        if (inverse == 0) {
            if (!(f0 >= lo && f0 < hi)) last = first;
            return;
        }
        const double a = (lo - f0) * inverse - 0.5, b = (hi - f0) * inverse - 0.5;
        int from, to;
        if (k > 0) {
            from = ceilInt(a);
            to = ceilInt(b);
        } else {
            from = floorInt(b) + 1;
            to = floorInt(a) + 1;
        }
        first = std::max(first, from);
        last = std::min(last, to);
    }
};

inline int32_t toFixed(double v) { return int32_t(floorInt(v * 65536.0 + 0.5)); }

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

struct Sampler {
    const uint8_t* texels;
    size_t stride;  // bytes
    int rx0, rx1, ry0, ry1;  // inclusive texel bounds
    // Pixels whose texels are all clear may be left zero: only for blends on which
    // a clear source has no effect (a screen blend ignores alpha, so not there).
    bool skipClear;
    // Whether this CPU's own loops may run (decided once per quad).
    bool cpuLoops;
    // Bytes from a texel to the one read a few target rows further down.
    ptrdiff_t ahead;

    // The texels of one pixel, clamped at the region's edges: the top pair and the
    // bottom pair, each as two packed pixels.
    [[gnu::always_inline]] void clampedTexels(int32_t u, int32_t v, uint64_t& top, uint64_t& bottom) const {
        const int xi = u >> 16, yi = v >> 16;
        const int x0 = std::clamp(xi, rx0, rx1), x1 = std::clamp(xi + 1, rx0, rx1);
        const int y0 = std::clamp(yi, ry0, ry1), y1 = std::clamp(yi + 1, ry0, ry1);
        const uint32_t* r0 = reinterpret_cast<const uint32_t*>(texels + size_t(y0) * stride);
        const uint32_t* r1 = reinterpret_cast<const uint32_t*>(texels + size_t(y1) * stride);
        top = uint64_t(r0[x0]) | (uint64_t(r0[x1]) << 32);
        bottom = uint64_t(r1[x0]) | (uint64_t(r1[x1]) << 32);
    }

    // Two pixels at the region's edges, finished together in one register.
    [[gnu::always_inline]] void clampedPair(uint8_t* out, int32_t ua, int32_t va, int32_t ub, int32_t vb) const {
        uint64_t t[4];
        clampedTexels(ua, va, t[0], t[1]);
        clampedTexels(ub, vb, t[2], t[3]);
        mix(out, t, u32x4{uint32_t(ua), uint32_t(ub), uint32_t(va), uint32_t(vb)}, skipClear);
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
[[gnu::always_inline]] inline void horizontalPair(uint8_t* out, const uint8_t* a, const uint8_t* b, uint16_t wa, uint16_t wb) {
    const u16x8 ma = loadPair(a), mb = loadPair(b);
    const u16x8 left = __builtin_shufflevector(ma, mb, 0, 1, 2, 3, 8, 9, 10, 11);
    const u16x8 right = __builtin_shufflevector(ma, mb, 4, 5, 6, 7, 12, 13, 14, 15);
    const u16x8 w = u16x8{wa, wa, wa, wa, wb, wb, wb, wb};
    const u16x8 mixed = (left * (256 - w) + right * w + 128) >> 8;
    const u8x8 bytes = __builtin_convertvector(mixed, u8x8);
    std::memcpy(out, &bytes, 8);
}

// Scratch rows shared by all draws on this thread; they only ever grow.
std::vector<uint32_t>& scratchRow(int n) {
    thread_local std::vector<uint32_t> row;
    if (int(row.size()) < n) row.resize(size_t(n));
    return row;
}

std::vector<uint32_t>& mixedRow(int n) {
    thread_local std::vector<uint32_t> row;
    if (int(row.size()) < n) row.resize(size_t(n));
    return row;
}

// A row that runs along the texture's rows at no more than one texel per pixel
// (unrotated sprites, magnified glyphs): mix the two texel rows once, then only
// the horizontal mix is left per pixel.
[[gnu::always_inline]] inline void sampleAlongRow(uint32_t* out, const Sampler& s, int32_t u, int32_t v, int32_t du,
                                                 int n) {
    const int xlo = u >> 16;
    const int xhi = int((int64_t(u) + int64_t(n - 1) * du) >> 16) + 1;
    const int count = xhi - xlo + 1;
    uint32_t* mixed = mixedRow(count + 8).data();  // the vector loops read eight texels at a time
    const uint16_t wy = weightOf(v);
    const uint8_t* top = s.texels + size_t(v >> 16) * s.stride;
    const uint8_t* bottom = top + s.stride;
    const uint32_t* top32 = reinterpret_cast<const uint32_t*>(top);
    const uint32_t* bottom32 = reinterpret_cast<const uint32_t*>(bottom);
    for (int x = xlo; x <= xhi;) {
        if (s.cpuLoops && x >= s.rx0 && x + 3 <= s.rx1 && x + 3 <= xhi) {
            // The same pairs as below, four texels a step.
            const int count = (std::min(s.rx1, xhi) - x + 1) & ~3;
            avx2::verticalRun(reinterpret_cast<uint8_t*>(mixed + (x - xlo)), top + size_t(x) * 4,
                              bottom + size_t(x) * 4, count, wy);
            x += count;
            continue;
        }
        if (x >= s.rx0 && x + 1 <= s.rx1 && x + 1 <= xhi) {
            const u16x8 m = verticalMix(top + size_t(x) * 4, bottom + size_t(x) * 4, wy);
            const u8x8 bytes = __builtin_convertvector(m, u8x8);
            std::memcpy(mixed + (x - xlo), &bytes, 8);
            x += 2;
        } else {
            const int xc = std::clamp(x, s.rx0, s.rx1);
            mixed[x - xlo] = lerpPixel(top32[xc], bottom32[xc], wy);
            ++x;
        }
    }
    mixed[count] = mixed[count - 1];
    const uint8_t* bytes = reinterpret_cast<const uint8_t*>(mixed);
    int i = 0;
    if (n >= 4 && s.cpuLoops) {
        const int count = n & ~3;
        if (avx2::horizontalRun(reinterpret_cast<uint8_t*>(out), bytes, xlo, 0, count, u, du)) {
            i = count;
            u += count * du;
        }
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

// Samples n pixels along a row, u and v in 16.16 texel coordinates already moved
// by half a texel so that the integer part names the upper-left texel.
void sampleBilinear(uint32_t* out, const Sampler& s, int32_t u, int32_t v, int32_t du, int32_t dv, double invDu,
                    double invDv, int n) {
    const bool rowInside = unsigned((v >> 16) - s.ry0) < unsigned(s.ry1 - s.ry0);
    if (dv == 0 && du > 0 && du <= 65536 && rowInside) {
        sampleAlongRow(out, s, u, v, du, n);
        return;
    }
    // Pixels whose four texels are all inside need no clamping: one run of them.
    int from = 0, to = n;
    narrowToRange(u, du, invDu, double(s.rx0) * 65536, double(s.rx1) * 65536, from, to);
    narrowToRange(v, dv, invDv, double(s.ry0) * 65536, double(s.ry1) * 65536, from, to);
    if (from >= to) from = to = n;
    const int bounds[4] = {s.rx0, s.rx1, s.ry0, s.ry1};
    if (s.cpuLoops &&
        avx2::sampleRow(reinterpret_cast<uint8_t*>(out), s.texels, s.stride, bounds, from, to, n, u, v, du, dv,
                        s.ahead, s.skipClear))
        return;
    // Pairs throughout: clamped ones at the ends, plain ones between; a last
    // single pixel is mixed as a pair with itself.
    int i = 0;
    uint8_t* bytes = reinterpret_cast<uint8_t*>(out);
    for (; i < from && i + 1 < n; i += 2, u += 2 * du, v += 2 * dv) s.clampedPair(bytes + i * 4, u, v, u + du, v + dv);
    if (i + 1 < to) {
        // The plain run keeps both pixels' coordinates in one vector: {ua, ub, va, vb}.
        i32x4 c = {u, u + du, v, v + dv};
        const i32x4 step = {2 * du, 2 * du, 2 * dv, 2 * dv};
        const i32x4 scale = {4, 4, int32_t(s.stride), int32_t(s.stride)};
        for (; i + 1 < to; i += 2, c += step) {
            const i32x4 offsets = (c >> 16) * scale;
            const uint8_t* a = s.texels + ptrdiff_t(offsets[0] + offsets[2]);
            const uint8_t* b = s.texels + ptrdiff_t(offsets[1] + offsets[3]);
            uint64_t t[4];
            std::memcpy(&t[0], a, 8);
            std::memcpy(&t[1], a + s.stride, 8);
            std::memcpy(&t[2], b, 8);
            std::memcpy(&t[3], b + s.stride, 8);
            Sampler::mix(bytes + i * 4, t, u32x4(c), s.skipClear);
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

// Whether the pair turns every source this colour can make (texel times colour)
// into no change at all: the source term vanishes and the target keeps a factor
// of one. A faded screen glow (black, alpha 0) is the common case.
bool leavesTargetAsItIs(Color4B c, BlendFunc f) {
    const bool black = c.r == 0 && c.g == 0 && c.b == 0 && c.a == 0;
    const bool noSource = f.src == gl::ZERO || black || (f.src == gl::SRC_ALPHA && c.a == 0);
    const bool keepsTarget = f.dst == gl::ONE || (f.dst == gl::ONE_MINUS_SRC_ALPHA && c.a == 0) ||
                             (f.dst == gl::ONE_MINUS_SRC_COLOR && black);
    return noSource && keepsTarget;
}

bool isWholeTexelTranslation(const AffineTransform& t) {
    return std::fabs(t.a - 1) < kEpsilon && std::fabs(t.d - 1) < kEpsilon && std::fabs(t.b) < kEpsilon &&
           std::fabs(t.c) < kEpsilon && std::fabs(t.tx - std::round(t.tx)) < 1e-4 &&
           std::fabs(t.ty - std::round(t.ty)) < 1e-4;
}

bool finite(const AffineTransform& t) {
    return std::isfinite(t.a) && std::isfinite(t.b) && std::isfinite(t.c) && std::isfinite(t.d) &&
           std::isfinite(t.tx) && std::isfinite(t.ty);
}

}  // namespace

bool replacesEveryPixel(const Image& target, const TexturedQuad& q) {
    if (target.empty() || !(q.width > 0) || !(q.height > 0)) return false;
    if (!finite(q.toTarget) || !finite(q.toTexel)) return false;
    // A copy: the pair ignores the target, for this source.
    const BlendFunc blend = q.blend.isValid() ? q.blend : BlendFunc::alphaNonPremultiplied();
    const Image* texture = q.texture && !q.texture->empty() ? q.texture : nullptr;
    const bool opaque = q.color.a == 255 && (!texture || q.textureOpaque);
    if (!(blend == BlendFunc::disable() || (blend == BlendFunc::alphaNonPremultiplied() && opaque))) return false;
    // Upright and over every pixel centre.
    const AffineTransform& t = q.toTarget;
    if (t.b != 0 || t.c != 0 || t.a == 0 || t.d == 0) return false;
    const Rect box = t.applyRect(Rect(0, 0, q.width, q.height));
    if (!(box.minX() <= 0 && box.minY() <= 0 && box.maxX() >= float(target.width()) &&
          box.maxY() >= float(target.height())))
        return false;
    if (!texture) return true;
    // Whatever would make drawQuad give up on the texture.
    PixelRect region = q.region;
    region.x0 = std::clamp(region.x0, 0, texture->width());
    region.y0 = std::clamp(region.y0, 0, texture->height());
    region.x1 = std::clamp(region.x1, 0, texture->width());
    region.y1 = std::clamp(region.y1, 0, texture->height());
    if (region.empty()) return false;
    const Rect texBox = q.toTexel.applyRect(Rect(0, 0, q.width, q.height));
    return std::fabs(texBox.minX()) <= 16384 && std::fabs(texBox.maxX()) <= 16384 &&
           std::fabs(texBox.minY()) <= 16384 && std::fabs(texBox.maxY()) <= 16384;
}

void drawQuad(Image& target, const TexturedQuad& q) {
    drawQuad(target, q, PixelRect{0, 0, target.width(), target.height()});
}

void drawQuad(Image& target, const TexturedQuad& q, PixelRect clip) {
    if (target.empty() || !(q.width > 0) || !(q.height > 0)) return;
    if (!finite(q.toTarget) || !finite(q.toTexel)) return;
    const BlendFunc blend = q.blend.isValid() ? q.blend : BlendFunc::alphaNonPremultiplied();
    if (leavesTargetAsItIs(q.color, blend)) return;
    const double det = double(q.toTarget.a) * q.toTarget.d - double(q.toTarget.b) * q.toTarget.c;
    if (std::fabs(det) < 1e-12) return;

    clip.x0 = std::max(clip.x0, 0);
    clip.y0 = std::max(clip.y0, 0);
    clip.x1 = std::min(clip.x1, target.width());
    clip.y1 = std::min(clip.y1, target.height());
    const Rect box = q.toTarget.applyRect(Rect(0, 0, q.width, q.height));
    const int rowFirst = std::max(clip.y0, int(std::floor(std::max(box.minY(), -1e7f))));
    const int rowLast = std::min(clip.y1, int(std::ceil(std::min(box.maxY(), 1e7f))));
    if (rowFirst >= rowLast || clip.empty()) return;

    // Pixel space back to quad space, and on to texel space.
    const AffineTransform toQuad = q.toTarget.inverted();
    const AffineTransform toTexel = q.toTexel * toQuad;

    const Image* texture = q.texture && !q.texture->empty() ? q.texture : nullptr;
    PixelRect region = q.region;
    if (texture) {
        region.x0 = std::clamp(region.x0, 0, texture->width());
        region.y0 = std::clamp(region.y0, 0, texture->height());
        region.x1 = std::clamp(region.x1, 0, texture->width());
        region.y1 = std::clamp(region.y1, 0, texture->height());
        if (region.empty()) return;
        // Texel coordinates must stay well inside 16.16 fixed point.
        const Rect texBox = q.toTexel.applyRect(Rect(0, 0, q.width, q.height));
        if (std::fabs(texBox.minX()) > 16384 || std::fabs(texBox.maxX()) > 16384 ||
            std::fabs(texBox.minY()) > 16384 || std::fabs(texBox.maxY()) > 16384)
            return;
    }
    const bool direct = texture && isWholeTexelTranslation(toTexel);
    const EdgePair acrossWidth(toQuad.a, 0.0, q.width), acrossHeight(toQuad.b, 0.0, q.height);
    const SpanBlender blendRow(q.color, blend, q.textureOpaque);
    uint32_t* row = texture ? scratchRow(clip.x1 - clip.x0).data() : nullptr;
    const int32_t du = toFixed(toTexel.a);
    const int32_t dv = toFixed(toTexel.b);
    const size_t stride = texture ? size_t(texture->width()) * 4 : 0;
    // Rows a few below this one read texels about four texels on; asked for early,
    // they have arrived when those rows come.
    const double rows = std::clamp(4 / std::max(std::hypot(double(toTexel.c), double(toTexel.d)), 1e-3), 1.0, 16.0);
    const ptrdiff_t ahead =
        ptrdiff_t(std::lround(rows * toTexel.d)) * ptrdiff_t(stride) + ptrdiff_t(std::lround(rows * toTexel.c)) * 4;
    const Sampler sampler{texture ? texture->data() : nullptr, stride, region.x0, region.x1 - 1, region.y0,
                          region.y1 - 1,
                          // A clear source changes nothing under these (a screen blend ignores alpha).
                          blend == BlendFunc::alphaNonPremultiplied() || blend == BlendFunc::additive(),
                          cpuSpecificLoopsAllowed() && avx2::supported(), ahead};
    const double invDu = du ? 1.0 / du : 0, invDv = dv ? 1.0 / dv : 0;

    for (int j = rowFirst; j < rowLast; ++j) {
        const double cy = j + 0.5;
        int first = clip.x0, last = clip.x1;
        // Quad coordinates along this row: f(x) = f0 + k * x.
        acrossWidth.limit(double(toQuad.c) * cy + toQuad.tx, first, last);
        acrossHeight.limit(double(toQuad.d) * cy + toQuad.ty, first, last);
        if (first >= last) continue;
        const int n = last - first;
        uint8_t* dst = target.row(j) + size_t(first) * 4;
        if (!texture) {
            blendSolidSpan(dst, n, q.color, blend);
            continue;
        }
        const double cx = first + 0.5;
        const double u = double(toTexel.a) * cx + double(toTexel.c) * cy + toTexel.tx;
        const double v = double(toTexel.b) * cx + double(toTexel.d) * cy + toTexel.ty;
        if (direct) {
            const int tx = floorInt(u), ty = floorInt(v);
            if (ty >= region.y0 && ty < region.y1 && tx >= region.x0 && tx + n <= region.x1) {
                blendRow(dst, texture->row(ty) + size_t(tx) * 4, n);
                continue;
            }
        }
        sampleBilinear(row, sampler, toFixed(u - 0.5), toFixed(v - 0.5), du, dv, invDu, invDv, n);
        blendRow(dst, reinterpret_cast<const uint8_t*>(row), n);
    }
}

}  // namespace engine::render
