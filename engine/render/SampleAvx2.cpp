#include "engine/render/SampleAvx2.h"

#include "engine/render/SpanBlendAvx2.h"

#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>

#include <algorithm>
#include <cstring>

namespace engine::render::avx2 {
namespace {

// Two pixels' texel pairs (16-bit lanes, one pixel per 128-bit lane) mixed down
// and across: the result's low four lanes of each half are the pixel.
__attribute__((target("avx2"), always_inline)) inline __m256i mixTwo(__m256i top, __m256i bottom, __m256i wy,
                                                                     __m256i wx) {
    const __m256i full = _mm256_set1_epi16(256);
    const __m256i vertical = _mm256_srli_epi16(
        _mm256_add_epi16(_mm256_mullo_epi16(top, _mm256_sub_epi16(full, wy)), _mm256_mullo_epi16(bottom, wy)), 8);
    const __m256i weighted = _mm256_mullo_epi16(vertical, wx);
    const __m256i sum = _mm256_add_epi16(weighted, _mm256_srli_si256(weighted, 8));
    return _mm256_srli_epi16(_mm256_add_epi16(sum, _mm256_set1_epi16(128)), 8);
}

// Two pixels' texel pairs mixed across only (their rows are mixed already).
__attribute__((target("avx2"), always_inline)) inline __m256i acrossTwo(__m256i pairs, __m256i wx) {
    const __m256i weighted = _mm256_mullo_epi16(pairs, wx);
    const __m256i sum = _mm256_add_epi16(weighted, _mm256_srli_si256(weighted, 8));
    return _mm256_srli_epi16(_mm256_add_epi16(sum, _mm256_set1_epi16(128)), 8);
}

// Four pixels A, B, C, D per step. Their texel pairs are laid out [A B | C D] in
// the two 128-bit lanes, so unpacking gives A and C in one register and B and D
// in the other, each with the weights spread to match.
// Four pixels from their texel pairs: top = [A B | C D] of the upper texel row,
// bottom the same of the lower; u and v their 16.16 coordinates.
template <bool SkipClear>
__attribute__((target("avx2"), always_inline)) inline void mixFour(uint8_t* out, __m256i top, __m256i bottom,
                                                                   __m128i u, __m128i v) {
    if constexpr (SkipClear) {
        const __m256i alphaBytes = _mm256_set1_epi32(int32_t(0xFF000000u));
        if (_mm256_testz_si256(_mm256_or_si256(top, bottom), alphaBytes)) {
            std::memset(out, 0, 16);  // clear texels make clear pixels
            return;
        }
    }
    // Weights of 0..256, each doubled into both halves of its 32-bit lane.
    const __m128i mask = _mm_set1_epi32(0xffff), half = _mm_set1_epi32(128), both = _mm_set1_epi32(0x10001);
    const __m128i wx = _mm_mullo_epi32(_mm_srli_epi32(_mm_add_epi32(_mm_and_si128(u, mask), half), 8), both);
    const __m128i wy = _mm_mullo_epi32(_mm_srli_epi32(_mm_add_epi32(_mm_and_si128(v, mask), half), 8), both);
    const __m256i wy8 = _mm256_setr_m128i(wy, wy);
    const __m256i wyAC = _mm256_permutevar8x32_epi32(wy8, _mm256_setr_epi32(0, 0, 0, 0, 2, 2, 2, 2));
    const __m256i wyBD = _mm256_permutevar8x32_epi32(wy8, _mm256_setr_epi32(1, 1, 1, 1, 3, 3, 3, 3));
    const __m256i wxs = _mm256_setr_m128i(_mm_sub_epi16(_mm_set1_epi16(256), wx), wx);  // [256-wx | wx]
    const __m256i wxAC = _mm256_permutevar8x32_epi32(wxs, _mm256_setr_epi32(0, 0, 4, 4, 2, 2, 6, 6));
    const __m256i wxBD = _mm256_permutevar8x32_epi32(wxs, _mm256_setr_epi32(1, 1, 5, 5, 3, 3, 7, 7));

    const __m256i zero = _mm256_setzero_si256();
    const __m256i ac = mixTwo(_mm256_unpacklo_epi8(top, zero), _mm256_unpacklo_epi8(bottom, zero), wyAC, wxAC);
    const __m256i bd = mixTwo(_mm256_unpackhi_epi8(top, zero), _mm256_unpackhi_epi8(bottom, zero), wyBD, wxBD);
    // Per lane: [A . B .] and [C . D .] as 32-bit pixels; gather A B C D.
    const __m256i packed = _mm256_packus_epi16(ac, bd);
    const __m256i ordered = _mm256_permutevar8x32_epi32(packed, _mm256_setr_epi32(0, 2, 4, 6, 0, 2, 4, 6));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm256_castsi256_si128(ordered));
}

inline int64_t pairAt(const uint8_t* a) {
    int64_t bits;
    std::memcpy(&bits, a, 8);
    return bits;
}

// Four pixels whose texels all lie inside the frame: two loads each.
template <bool SkipClear>
__attribute__((target("avx2"), always_inline)) inline void plainFour(uint8_t* out, const uint8_t* texels,
                                                                     size_t stride, __m128i u, __m128i v) {
    const __m128i offsets = _mm_add_epi32(_mm_mullo_epi32(_mm_srai_epi32(v, 16), _mm_set1_epi32(int32_t(stride))),
                                          _mm_slli_epi32(_mm_srai_epi32(u, 16), 2));
    const uint8_t* p[4] = {texels + ptrdiff_t(_mm_cvtsi128_si32(offsets)),
                           texels + ptrdiff_t(_mm_extract_epi32(offsets, 1)),
                           texels + ptrdiff_t(_mm_extract_epi32(offsets, 2)),
                           texels + ptrdiff_t(_mm_extract_epi32(offsets, 3))};
    const __m256i top = _mm256_setr_epi64x(pairAt(p[0]), pairAt(p[1]), pairAt(p[2]), pairAt(p[3]));
    const __m256i bottom = _mm256_setr_epi64x(pairAt(p[0] + stride), pairAt(p[1] + stride), pairAt(p[2] + stride),
                                              pairAt(p[3] + stride));
    mixFour<SkipClear>(out, top, bottom, u, v);
}

// Two channels a 32-bit lane (16 bits each): mixed down, then across, with the
// integer steps of mixFour.
__attribute__((target("avx2"), always_inline)) inline __m256i down(__m256i top, __m256i bottom, __m256i w,
                                                                   __m256i iw) {
    return _mm256_srli_epi16(_mm256_add_epi16(_mm256_mullo_epi16(top, iw), _mm256_mullo_epi16(bottom, w)), 8);
}
__attribute__((target("avx2"), always_inline)) inline __m256i across(__m256i left, __m256i right, __m256i w,
                                                                     __m256i iw) {
    const __m256i sum = _mm256_add_epi16(_mm256_mullo_epi16(left, iw), _mm256_mullo_epi16(right, w));
    return _mm256_srli_epi16(_mm256_add_epi16(sum, _mm256_set1_epi16(128)), 8);
}

// Eight pixels from their four texels, one pixel a 32-bit lane: each texel split
// into its red-blue and green-alpha halves, two channels a lane, so one multiply
// serves two channels of eight pixels. Same pixels as mixFour.
__attribute__((target("avx2"), always_inline)) inline __m256i mixEight(__m256i tl, __m256i tr, __m256i bl, __m256i br,
                                                                       __m256i u, __m256i v) {
    // Weights of 0..256 in both 16-bit halves of each lane.
    const __m256i mask = _mm256_set1_epi32(0xffff), half = _mm256_set1_epi32(128), full = _mm256_set1_epi16(256);
    __m256i wx = _mm256_srli_epi32(_mm256_add_epi32(_mm256_and_si256(u, mask), half), 8);
    __m256i wy = _mm256_srli_epi32(_mm256_add_epi32(_mm256_and_si256(v, mask), half), 8);
    wx = _mm256_or_si256(wx, _mm256_slli_epi32(wx, 16));
    wy = _mm256_or_si256(wy, _mm256_slli_epi32(wy, 16));
    const __m256i iwx = _mm256_sub_epi16(full, wx), iwy = _mm256_sub_epi16(full, wy);
    const __m256i even = _mm256_set1_epi32(0x00ff00ff);
    const __m256i rb = across(down(_mm256_and_si256(tl, even), _mm256_and_si256(bl, even), wy, iwy),
                              down(_mm256_and_si256(tr, even), _mm256_and_si256(br, even), wy, iwy), wx, iwx);
    const __m256i ga = across(down(_mm256_srli_epi16(tl, 8), _mm256_srli_epi16(bl, 8), wy, iwy),
                              down(_mm256_srli_epi16(tr, 8), _mm256_srli_epi16(br, 8), wy, iwy), wx, iwx);
    return _mm256_or_si256(rb, _mm256_slli_epi16(ga, 8));
}

// Eight pixels whose texels all lie inside the frame, each texel pair loaded on
// its own.
template <bool SkipClear>
__attribute__((target("avx2"), always_inline)) inline void plainEight(uint8_t* out, const uint8_t* texels,
                                                                      size_t stride, __m256i u, __m256i v) {
    const __m256i at = _mm256_add_epi32(_mm256_mullo_epi32(_mm256_srai_epi32(v, 16), _mm256_set1_epi32(int32_t(stride))),
                                        _mm256_slli_epi32(_mm256_srai_epi32(u, 16), 2));
    alignas(32) int32_t off[8];
    _mm256_store_si256(reinterpret_cast<__m256i*>(off), at);
    const uint8_t* p[8];
    for (int k = 0; k < 8; ++k) p[k] = texels + ptrdiff_t(off[k]);
    const __m256i top0 = _mm256_setr_epi64x(pairAt(p[0]), pairAt(p[1]), pairAt(p[2]), pairAt(p[3]));
    const __m256i top1 = _mm256_setr_epi64x(pairAt(p[4]), pairAt(p[5]), pairAt(p[6]), pairAt(p[7]));
    const __m256i bot0 = _mm256_setr_epi64x(pairAt(p[0] + stride), pairAt(p[1] + stride), pairAt(p[2] + stride),
                                            pairAt(p[3] + stride));
    const __m256i bot1 = _mm256_setr_epi64x(pairAt(p[4] + stride), pairAt(p[5] + stride), pairAt(p[6] + stride),
                                            pairAt(p[7] + stride));
    if constexpr (SkipClear) {
        const __m256i alphaBytes = _mm256_set1_epi32(int32_t(0xFF000000u));
        if (_mm256_testz_si256(_mm256_or_si256(_mm256_or_si256(top0, top1), _mm256_or_si256(bot0, bot1)), alphaBytes)) {
            std::memset(out, 0, 32);  // clear texels make clear pixels
            return;
        }
    }
    // Left and right texels apart; the lanes then hold pixels 0 1 4 5 2 3 6 7.
    constexpr int kApart = _MM_SHUFFLE(3, 1, 2, 0);
    const __m256i t0 = _mm256_shuffle_epi32(top0, kApart), t1 = _mm256_shuffle_epi32(top1, kApart);
    const __m256i b0 = _mm256_shuffle_epi32(bot0, kApart), b1 = _mm256_shuffle_epi32(bot1, kApart);
    const __m256i order = _mm256_setr_epi32(0, 1, 4, 5, 2, 3, 6, 7);  // its own inverse
    const __m256i mixed = mixEight(_mm256_unpacklo_epi64(t0, t1), _mm256_unpackhi_epi64(t0, t1),
                                   _mm256_unpacklo_epi64(b0, b1), _mm256_unpackhi_epi64(b0, b1),
                                   _mm256_permutevar8x32_epi32(u, order), _mm256_permutevar8x32_epi32(v, order));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out), _mm256_permutevar8x32_epi32(mixed, order));
}

// Eight pixels of a magnified quad, whose upper-left texels lie in columns
// xa .. xa + 6 and rows ya .. ya + spread (spread at most MaxSpread, 1 or 2): the
// texel rows they read are loaded whole, eight texels from xa, and each pixel's
// texels picked from them in registers, in place of sixteen loads. Same pixels as
// plainEight.
template <bool SkipClear, int MaxSpread>
__attribute__((target("avx2"), always_inline)) inline void windowEight(uint8_t* out, const uint8_t* base,
                                                                       size_t stride, int xa, int ya, int spread,
                                                                       __m256i u, __m256i v) {
    // Rows ya .. ya + spread + 1 from base (at texel xa of row ya); the ones past
    // that repeat the last.
    const __m256i r0 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(base));
    const __m256i r1 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(base + stride));
    const __m256i r2 =
        _mm256_loadu_si256(reinterpret_cast<const __m256i*>(base + size_t(std::min(2, spread + 1)) * stride));
    const __m256i r3 = MaxSpread < 2 ? r2 : _mm256_loadu_si256(reinterpret_cast<const __m256i*>(base + size_t(spread + 1) * stride));
    if constexpr (SkipClear) {
        const __m256i alphaBytes = _mm256_set1_epi32(int32_t(0xFF000000u));
        if (_mm256_testz_si256(_mm256_or_si256(_mm256_or_si256(r0, r1), _mm256_or_si256(r2, r3)), alphaBytes)) {
            std::memset(out, 0, 32);  // clear texels make clear pixels
            return;
        }
    }
    const __m256i left = _mm256_sub_epi32(_mm256_srai_epi32(u, 16), _mm256_set1_epi32(xa));
    const __m256i right = _mm256_add_epi32(left, _mm256_set1_epi32(1));
    __m256i tl = _mm256_permutevar8x32_epi32(r0, left), tr = _mm256_permutevar8x32_epi32(r0, right);
    __m256i bl = _mm256_permutevar8x32_epi32(r1, left), br = _mm256_permutevar8x32_epi32(r1, right);
    // Pixels whose upper row is ya + 1 (or ya + 2) move down a row (or two).
    const __m256i dy = _mm256_sub_epi32(_mm256_srai_epi32(v, 16), _mm256_set1_epi32(ya));
    const __m256i once = _mm256_cmpgt_epi32(dy, _mm256_setzero_si256());
    const __m256i l2 = _mm256_permutevar8x32_epi32(r2, left), rr2 = _mm256_permutevar8x32_epi32(r2, right);
    tl = _mm256_blendv_epi8(tl, bl, once);
    tr = _mm256_blendv_epi8(tr, br, once);
    bl = _mm256_blendv_epi8(bl, l2, once);
    br = _mm256_blendv_epi8(br, rr2, once);
    if (MaxSpread > 1 && spread > 1) {
        const __m256i twice = _mm256_cmpgt_epi32(dy, _mm256_set1_epi32(1));
        tl = _mm256_blendv_epi8(tl, l2, twice);
        tr = _mm256_blendv_epi8(tr, rr2, twice);
        bl = _mm256_blendv_epi8(bl, _mm256_permutevar8x32_epi32(r3, left), twice);
        br = _mm256_blendv_epi8(br, _mm256_permutevar8x32_epi32(r3, right), twice);
    }
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out), mixEight(tl, tr, bl, br, u, v));
}

// Asks for the texels `ahead` bytes from p early: rows of a turned quad a few
// below this one read them first, and they would otherwise wait on memory.
__attribute__((target("avx2"), always_inline)) inline void fetchAhead(const uint8_t* p, ptrdiff_t ahead,
                                                                      size_t stride) {
    const uintptr_t at = reinterpret_cast<uintptr_t>(p) + uintptr_t(ahead);  // may lie outside: never read
    _mm_prefetch(reinterpret_cast<const char*>(at), _MM_HINT_T0);
    _mm_prefetch(reinterpret_cast<const char*>(at + stride), _MM_HINT_T0);
}

// The eights of [i, i + 8 * groups), every one of which windowEight can take:
// the rows of texels its pixels read start at (ua + lowU, va + lowV) and reach
// (va + highV) for the group at ua, va.
template <bool SkipClear, int MaxSpread>
__attribute__((target("avx2"), always_inline)) inline void windowRun(uint8_t* out, const uint8_t* texels,
                                                                     size_t stride, int groups, int32_t ua, int32_t va,
                                                                     int32_t du, int32_t dv, int32_t lowU, int32_t lowV,
                                                                     int32_t highV, ptrdiff_t ahead, __m256i& u8,
                                                                     __m256i& v8) {
    const __m256i step8U = _mm256_set1_epi32(8 * du), step8V = _mm256_set1_epi32(8 * dv);
    for (int g = 0; g < groups; ++g, ua += 8 * du, va += 8 * dv, out += 32) {
        const int xa = (ua + lowU) >> 16, ya = (va + lowV) >> 16;
        const uint8_t* base = texels + ptrdiff_t(ya) * ptrdiff_t(stride) + ptrdiff_t(xa) * 4;
        fetchAhead(base, ahead, stride);
        windowEight<SkipClear, MaxSpread>(out, base, stride, xa, ya, ((va + highV) >> 16) - ya, u8, v8);
        u8 = _mm256_add_epi32(u8, step8U);
        v8 = _mm256_add_epi32(v8, step8V);
    }
}

// Four pixels at the frame's edges: each texel read clamped into it.
template <bool SkipClear>
__attribute__((target("avx2"), always_inline)) inline void clampedFour(uint8_t* out, const uint8_t* texels,
                                                                       size_t stride, const int* bounds, __m128i u,
                                                                       __m128i v) {
    alignas(16) int32_t us[4], vs[4];
    _mm_store_si128(reinterpret_cast<__m128i*>(us), u);
    _mm_store_si128(reinterpret_cast<__m128i*>(vs), v);
    int64_t top[4], bottom[4];
    for (int k = 0; k < 4; ++k) {
        const int xi = us[k] >> 16, yi = vs[k] >> 16;
        const int x0 = std::clamp(xi, bounds[0], bounds[1]), x1 = std::clamp(xi + 1, bounds[0], bounds[1]);
        const int y0 = std::clamp(yi, bounds[2], bounds[3]), y1 = std::clamp(yi + 1, bounds[2], bounds[3]);
        const uint32_t* r0 = reinterpret_cast<const uint32_t*>(texels + size_t(y0) * stride);
        const uint32_t* r1 = reinterpret_cast<const uint32_t*>(texels + size_t(y1) * stride);
        top[k] = int64_t(uint64_t(r0[x0]) | (uint64_t(r0[x1]) << 32));
        bottom[k] = int64_t(uint64_t(r1[x0]) | (uint64_t(r1[x1]) << 32));
    }
    mixFour<SkipClear>(out, _mm256_setr_epi64x(top[0], top[1], top[2], top[3]),
                       _mm256_setr_epi64x(bottom[0], bottom[1], bottom[2], bottom[3]), u, v);
}

template <bool SkipClear>
__attribute__((target("avx2"))) void sampleAll(uint8_t* out, const uint8_t* texels, size_t stride, const int* bounds,
                                               int from, int to, int n, int32_t u, int32_t v, int32_t du,
                                               int32_t dv, ptrdiff_t ahead) {
    __m128i uu = _mm_setr_epi32(u, u + du, u + 2 * du, u + 3 * du);
    __m128i vv = _mm_setr_epi32(v, v + dv, v + 2 * dv, v + 3 * dv);
    const __m128i stepU = _mm_set1_epi32(4 * du), stepV = _mm_set1_epi32(4 * dv);
    __m256i u8 = _mm256_setr_m128i(uu, _mm_add_epi32(uu, stepU)), v8 = _mm256_setr_m128i(vv, _mm_add_epi32(vv, stepV));
    const __m256i step8U = _mm256_set1_epi32(8 * du), step8V = _mm256_set1_epi32(8 * dv);
    const __m256i step4U = _mm256_set1_epi32(4 * du), step4V = _mm256_set1_epi32(4 * dv);
    int i = 0;
    for (; i + 4 <= n && i < from; i += 4) {
        clampedFour<SkipClear>(out + size_t(i) * 4, texels, stride, bounds, _mm256_castsi256_si128(u8),
                               _mm256_castsi256_si128(v8));
        u8 = _mm256_add_epi32(u8, step4U);
        v8 = _mm256_add_epi32(v8, step4V);
    }
    // Eight at a time through the inside run. The ranges of eight pixels' upper-left
    // texels run from the first pixel's by these.
    const int32_t lowU = std::min(0, 7 * du), highU = std::max(0, 7 * du);
    const int32_t lowV = std::min(0, 7 * dv), highV = std::max(0, 7 * dv);
    const int width = int(stride / 4);
    const int groups = std::max(0, (to - i) / 8);
    // Rows whose eights all fit windowEight: columns and rows spread no more than
    // six and two, and the last eight texels of a row stay in the texture.
    const int32_t ua = u + i * du, va = v + i * dv, uz = ua + (groups - 1) * 8 * du;
    const bool fits = groups > 0 && highU - lowU <= 6 * 65536 && highV - lowV <= 2 * 65536 &&
                      std::max((ua + lowU) >> 16, (uz + lowU) >> 16) + 8 <= width;
    if (fits) {
        if (highV - lowV <= 65536)
            windowRun<SkipClear, 1>(out + size_t(i) * 4, texels, stride, groups, ua, va, du, dv, lowU, lowV, highV,
                                    ahead, u8, v8);
        else
            windowRun<SkipClear, 2>(out + size_t(i) * 4, texels, stride, groups, ua, va, du, dv, lowU, lowV, highV,
                                    ahead, u8, v8);
        i += 8 * groups;
    }
    for (int32_t ua = u + i * du, va = v + i * dv; i + 8 <= to; i += 8, ua += 8 * du, va += 8 * dv) {
        const int xa = (ua + lowU) >> 16, ya = (va + lowV) >> 16;
        const int columns = ((ua + highU) >> 16) - xa, spread = ((va + highV) >> 16) - ya;
        const uint8_t* base = texels + ptrdiff_t(ya) * ptrdiff_t(stride) + ptrdiff_t(xa) * 4;
        fetchAhead(base, ahead, stride);
        if (columns <= 6 && spread <= 2 && xa + 8 <= width)
            windowEight<SkipClear, 2>(out + size_t(i) * 4, base, stride, xa, ya, spread, u8, v8);
        else
            plainEight<SkipClear>(out + size_t(i) * 4, texels, stride, u8, v8);
        u8 = _mm256_add_epi32(u8, step8U);
        v8 = _mm256_add_epi32(v8, step8V);
    }
    // Four at a time past it.
    for (; i + 4 <= n; i += 4) {
        uu = _mm256_castsi256_si128(u8);
        vv = _mm256_castsi256_si128(v8);
        if (i >= from && i + 4 <= to) plainFour<SkipClear>(out + size_t(i) * 4, texels, stride, uu, vv);
        else clampedFour<SkipClear>(out + size_t(i) * 4, texels, stride, bounds, uu, vv);
        u8 = _mm256_add_epi32(u8, step4U);
        v8 = _mm256_add_epi32(v8, step4V);
    }
    uu = _mm256_castsi256_si128(u8);
    vv = _mm256_castsi256_si128(v8);
    if (i < n) {
        // The last one to three pixels: four, clamped, into a spare block.
        alignas(16) uint8_t spare[16];
        clampedFour<SkipClear>(spare, texels, stride, bounds, uu, vv);
        std::memcpy(out + size_t(i) * 4, spare, size_t(n - i) * 4);
    }
}

// The horizontal half for eight pixels whose texel pairs lie among the eight mixed
// texels from xa: picked in registers from one load.
__attribute__((target("avx2"), always_inline)) inline void acrossEight(uint8_t* out, const uint8_t* window, int xa,
                                                                       __m256i u) {
    const __m256i texels = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(window));
    const __m256i left = _mm256_sub_epi32(_mm256_srai_epi32(u, 16), _mm256_set1_epi32(xa));
    const __m256i l = _mm256_permutevar8x32_epi32(texels, left);
    const __m256i r = _mm256_permutevar8x32_epi32(texels, _mm256_add_epi32(left, _mm256_set1_epi32(1)));
    __m256i wx = _mm256_srli_epi32(_mm256_add_epi32(_mm256_and_si256(u, _mm256_set1_epi32(0xffff)), _mm256_set1_epi32(128)), 8);
    wx = _mm256_or_si256(wx, _mm256_slli_epi32(wx, 16));
    const __m256i iwx = _mm256_sub_epi16(_mm256_set1_epi16(256), wx), even = _mm256_set1_epi32(0x00ff00ff);
    const __m256i rb = across(_mm256_and_si256(l, even), _mm256_and_si256(r, even), wx, iwx);
    const __m256i ga = across(_mm256_srli_epi16(l, 8), _mm256_srli_epi16(r, 8), wx, iwx);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out), _mm256_or_si256(rb, _mm256_slli_epi16(ga, 8)));
}

__attribute__((target("avx2"))) void horizontalAll(uint8_t* out, const uint8_t* mixed, int xlo, int first,
                                                   int last, int32_t u, int32_t du) {
    int i = first;
    if (7 * int64_t(du) <= 6 * 65536) {
        // Magnified: eight pixels' pairs lie within eight mixed texels.
        __m256i u8 = _mm256_add_epi32(_mm256_set1_epi32(u), _mm256_mullo_epi32(_mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7),
                                                                               _mm256_set1_epi32(du)));
        const __m256i step8 = _mm256_set1_epi32(8 * du);
        for (; i + 8 <= last; i += 8, u += 8 * du, u8 = _mm256_add_epi32(u8, step8))
            acrossEight(out + size_t(i) * 4, mixed + size_t((u >> 16) - xlo) * 4, u >> 16, u8);
    }
    __m128i uu = _mm_setr_epi32(u, u + du, u + 2 * du, u + 3 * du);
    const __m128i stepU = _mm_set1_epi32(4 * du), base = _mm_set1_epi32(xlo);
    const __m128i mask = _mm_set1_epi32(0xffff), half = _mm_set1_epi32(128), both = _mm_set1_epi32(0x10001);
    const __m256i zero = _mm256_setzero_si256();
    for (; i < last; i += 4, uu = _mm_add_epi32(uu, stepU)) {
        const __m128i offsets = _mm_slli_epi32(_mm_sub_epi32(_mm_srai_epi32(uu, 16), base), 2);
        const __m256i texels = _mm256_setr_epi64x(
            pairAt(mixed + _mm_cvtsi128_si32(offsets)), pairAt(mixed + _mm_extract_epi32(offsets, 1)),
            pairAt(mixed + _mm_extract_epi32(offsets, 2)), pairAt(mixed + _mm_extract_epi32(offsets, 3)));
        const __m128i wx = _mm_mullo_epi32(_mm_srli_epi32(_mm_add_epi32(_mm_and_si128(uu, mask), half), 8), both);
        const __m256i wxs = _mm256_setr_m128i(_mm_sub_epi16(_mm_set1_epi16(256), wx), wx);
        const __m256i wxAC = _mm256_permutevar8x32_epi32(wxs, _mm256_setr_epi32(0, 0, 4, 4, 2, 2, 6, 6));
        const __m256i wxBD = _mm256_permutevar8x32_epi32(wxs, _mm256_setr_epi32(1, 1, 5, 5, 3, 3, 7, 7));
        const __m256i ac = acrossTwo(_mm256_unpacklo_epi8(texels, zero), wxAC);
        const __m256i bd = acrossTwo(_mm256_unpackhi_epi8(texels, zero), wxBD);
        const __m256i packed = _mm256_packus_epi16(ac, bd);
        const __m256i ordered = _mm256_permutevar8x32_epi32(packed, _mm256_setr_epi32(0, 2, 4, 6, 0, 2, 4, 6));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + size_t(i) * 4), _mm256_castsi256_si128(ordered));
    }
}

__attribute__((target("avx2"))) void verticalAll(uint8_t* out, const uint8_t* top, const uint8_t* bottom, int count,
                                                 uint16_t wy) {
    const __m256i w = _mm256_set1_epi16(int16_t(wy)), iw = _mm256_set1_epi16(int16_t(256 - wy));
    for (int i = 0; i < count; i += 4) {
        const __m256i t = _mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(top + size_t(i) * 4)));
        const __m256i b =
            _mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(bottom + size_t(i) * 4)));
        const __m256i m = _mm256_srli_epi16(_mm256_add_epi16(_mm256_mullo_epi16(t, iw), _mm256_mullo_epi16(b, w)), 8);
        const __m256i packed = _mm256_permute4x64_epi64(_mm256_packus_epi16(m, m), 0x08);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + size_t(i) * 4), _mm256_castsi256_si128(packed));
    }
}

}  // namespace

bool verticalRun(uint8_t* out, const uint8_t* top, const uint8_t* bottom, int count, uint16_t wy) {
    if (!supported()) return false;
    verticalAll(out, top, bottom, count, wy);
    return true;
}

bool horizontalRun(uint8_t* out, const uint8_t* mixed, int xlo, int first, int last, int32_t u, int32_t du) {
    if (!supported()) return false;
    horizontalAll(out, mixed, xlo, first, last, u, du);
    return true;
}

bool sampleRow(uint8_t* out, const uint8_t* texels, size_t stride, const int bounds[4], int from, int to, int n,
               int32_t u, int32_t v, int32_t du, int32_t dv, ptrdiff_t ahead, bool skipClear) {
    if (!supported()) return false;
    if (skipClear) sampleAll<true>(out, texels, stride, bounds, from, to, n, u, v, du, dv, ahead);
    else sampleAll<false>(out, texels, stride, bounds, from, to, n, u, v, du, dv, ahead);
    return true;
}

}  // namespace engine::render::avx2

#else

namespace engine::render::avx2 {
bool sampleRow(uint8_t*, const uint8_t*, size_t, const int[4], int, int, int, int32_t, int32_t, int32_t, int32_t,
               ptrdiff_t, bool) {
    return false;
}
bool horizontalRun(uint8_t*, const uint8_t*, int, int, int, int32_t, int32_t) { return false; }
bool verticalRun(uint8_t*, const uint8_t*, const uint8_t*, int, uint16_t) { return false; }
}  // namespace engine::render::avx2

#endif
