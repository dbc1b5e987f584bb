#include "engine/render/SampleLoops.h"
#include "engine/core/Config.h"

#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>

#include <algorithm>
#include <cstring>

#include "engine/render/MixAvx2.h"
#include "engine/render/SampleWindowAvx2.h"

namespace engine::render::avx2 {
namespace {

// Four pixels A, B, C, D per step. Their texel pairs are laid out [A B | C D] in
// the two 128-bit lanes, so unpacking gives A and C in one register and B and D
// in the other, each with the weights spread to match.
// Four pixels from their texel pairs: top = [A B | C D] of the upper texel row,
// bottom the same of the lower; u and v their 16.16 coordinates.
template <bool SkipClear>
FUWARIKA_AVX2 void mixFour(uint8_t* out, __m256i top, __m256i bottom, __m128i u, __m128i v) {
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

// Four pixels whose texels all lie inside the frame: two loads each.
template <bool SkipClear>
FUWARIKA_AVX2 void plainFour(uint8_t* out, const uint8_t* texels, size_t stride, __m128i u, __m128i v) {
    const __m128i offsets = _mm_add_epi32(_mm_mullo_epi32(_mm_srai_epi32(v, 16), _mm_set1_epi32(int32_t(stride))),
                                          _mm_slli_epi32(_mm_srai_epi32(u, 16), 2));
    const uint8_t* p[4] = {
        texels + ptrdiff_t(_mm_cvtsi128_si32(offsets)), texels + ptrdiff_t(_mm_extract_epi32(offsets, 1)),
        texels + ptrdiff_t(_mm_extract_epi32(offsets, 2)), texels + ptrdiff_t(_mm_extract_epi32(offsets, 3))};
    const __m256i top = _mm256_setr_epi64x(pairAt(p[0]), pairAt(p[1]), pairAt(p[2]), pairAt(p[3]));
    const __m256i bottom =
        _mm256_setr_epi64x(pairAt(p[0] + stride), pairAt(p[1] + stride), pairAt(p[2] + stride), pairAt(p[3] + stride));
    mixFour<SkipClear>(out, top, bottom, u, v);
}

// Eight pixels whose texels all lie inside the frame, each texel pair loaded on
// its own.
template <bool SkipClear>
FUWARIKA_AVX2 void plainEight(uint8_t* out, const uint8_t* texels, size_t stride, __m256i u, __m256i v) {
    const __m256i at =
        _mm256_add_epi32(_mm256_mullo_epi32(_mm256_srai_epi32(v, 16), _mm256_set1_epi32(int32_t(stride))),
                         _mm256_slli_epi32(_mm256_srai_epi32(u, 16), 2));
    alignas(32) int32_t off[8];
    _mm256_store_si256(reinterpret_cast<__m256i*>(off), at);
    const uint8_t* p[8];
    for (int k = 0; k < 8; ++k) p[k] = texels + ptrdiff_t(off[k]);
    const __m256i top0 = _mm256_setr_epi64x(pairAt(p[0]), pairAt(p[1]), pairAt(p[2]), pairAt(p[3]));
    const __m256i top1 = _mm256_setr_epi64x(pairAt(p[4]), pairAt(p[5]), pairAt(p[6]), pairAt(p[7]));
    const __m256i bot0 =
        _mm256_setr_epi64x(pairAt(p[0] + stride), pairAt(p[1] + stride), pairAt(p[2] + stride), pairAt(p[3] + stride));
    const __m256i bot1 =
        _mm256_setr_epi64x(pairAt(p[4] + stride), pairAt(p[5] + stride), pairAt(p[6] + stride), pairAt(p[7] + stride));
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

// Four pixels at the frame's edges: each texel read clamped into it.
template <bool SkipClear>
FUWARIKA_AVX2 void clampedFour(uint8_t* out, const QuadTexels& t, __m128i u, __m128i v) {
    alignas(16) int32_t us[4], vs[4];
    _mm_store_si128(reinterpret_cast<__m128i*>(us), u);
    _mm_store_si128(reinterpret_cast<__m128i*>(vs), v);
    int64_t top[4], bottom[4];
    for (int k = 0; k < 4; ++k) {
        const int xi = us[k] >> 16, yi = vs[k] >> 16;
        const int x0 = std::clamp(xi, t.x0, t.x1), x1 = std::clamp(xi + 1, t.x0, t.x1);
        const int y0 = std::clamp(yi, t.y0, t.y1), y1 = std::clamp(yi + 1, t.y0, t.y1);
        const uint32_t* r0 = reinterpret_cast<const uint32_t*>(t.texels + size_t(y0) * t.stride);
        const uint32_t* r1 = reinterpret_cast<const uint32_t*>(t.texels + size_t(y1) * t.stride);
        top[k] = int64_t(uint64_t(r0[x0]) | (uint64_t(r0[x1]) << 32));
        bottom[k] = int64_t(uint64_t(r1[x0]) | (uint64_t(r1[x1]) << 32));
    }
    mixFour<SkipClear>(out, _mm256_setr_epi64x(top[0], top[1], top[2], top[3]),
                       _mm256_setr_epi64x(bottom[0], bottom[1], bottom[2], bottom[3]), u, v);
}

// The eights of [i, to) of a row, windowEight's where a whole row fits it (in
// the texture or, turned near a quarter turn, in its transpose), else chosen one
// by one; returns where it stopped.
template <bool SkipClear>
FUWARIKA_AVX2 int sampleEights(uint8_t* out, const QuadTexels& t, int i, int to, int32_t u, int32_t v, int32_t du,
                               int32_t dv, __m256i& u8, __m256i& v8) {
    const int groups = std::max(0, (to - i) / 8);
    if (groups == 0) return i;
    const int32_t ua = u + i * du, va = v + i * dv;
    const Eights along(ua, du, va, dv, groups, t.stride), turned(va, dv, ua, du, groups, t.transposedStride);
    if (along.fitsRow()) {
        windowRun<SkipClear, false>(out + size_t(i) * 4, t.texels, t.stride, along, t.ahead, u8, v8);
        return i + 8 * groups;
    }
    if (t.transposed && turned.fitsRow()) {
        windowRun<SkipClear, true>(out + size_t(i) * 4, t.transposed, t.transposedStride, turned, t.transposedAhead, u8,
                                   v8);
        return i + 8 * groups;
    }
    const __m256i step8U = _mm256_set1_epi32(8 * du), step8V = _mm256_set1_epi32(8 * dv);
    for (int g = 0; g < groups; ++g, i += 8) {
        const int xa = along.x(g), ya = along.y(g), spread = along.spread(g);
        const uint8_t* base = t.texels + ptrdiff_t(ya) * ptrdiff_t(t.stride) + ptrdiff_t(xa) * 4;
        fetchAhead(base, t.ahead, t.stride);
        if (along.columns(g) <= 6 && spread <= 2 && xa + 8 <= along.width)
            windowEight<SkipClear, 2, false>(out + size_t(i) * 4, base, t.stride, xa, ya, spread, u8, v8);
        else plainEight<SkipClear>(out + size_t(i) * 4, t.texels, t.stride, u8, v8);
        u8 = _mm256_add_epi32(u8, step8U);
        v8 = _mm256_add_epi32(v8, step8V);
    }
    return i;
}

template <bool SkipClear>
FUWARIKA_AVX2_LOOP void sampleAll(uint8_t* out, const QuadTexels& t, int from, int to, int n, int32_t u, int32_t v,
                                  int32_t du, int32_t dv) {
    __m128i uu = _mm_setr_epi32(u, u + du, u + 2 * du, u + 3 * du);
    __m128i vv = _mm_setr_epi32(v, v + dv, v + 2 * dv, v + 3 * dv);
    const __m128i stepU = _mm_set1_epi32(4 * du), stepV = _mm_set1_epi32(4 * dv);
    __m256i u8 = _mm256_setr_m128i(uu, _mm_add_epi32(uu, stepU)), v8 = _mm256_setr_m128i(vv, _mm_add_epi32(vv, stepV));
    const __m256i step4U = _mm256_set1_epi32(4 * du), step4V = _mm256_set1_epi32(4 * dv);
    // Four at a time up to the inside run, eight through it, four past it.
    int i = 0;
    for (; i + 4 <= n && i < from; i += 4) {
        clampedFour<SkipClear>(out + size_t(i) * 4, t, _mm256_castsi256_si128(u8), _mm256_castsi256_si128(v8));
        u8 = _mm256_add_epi32(u8, step4U);
        v8 = _mm256_add_epi32(v8, step4V);
    }
    i = sampleEights<SkipClear>(out, t, i, to, u, v, du, dv, u8, v8);
    for (; i + 4 <= n; i += 4) {
        uu = _mm256_castsi256_si128(u8);
        vv = _mm256_castsi256_si128(v8);
        if (i >= from && i + 4 <= to) plainFour<SkipClear>(out + size_t(i) * 4, t.texels, t.stride, uu, vv);
        else clampedFour<SkipClear>(out + size_t(i) * 4, t, uu, vv);
        u8 = _mm256_add_epi32(u8, step4U);
        v8 = _mm256_add_epi32(v8, step4V);
    }
}

}  // namespace

void sampleRow(uint8_t* out, const QuadTexels& t, int from, int to, int n, int32_t u, int32_t v, int32_t du,
               int32_t dv) {
    if (t.skipClear) sampleAll<true>(out, t, from, to, n, u, v, du, dv);
    else sampleAll<false>(out, t, from, to, n, u, v, du, dv);
}

}  // namespace engine::render::avx2

#else

namespace engine::render::avx2 {
void sampleRow(uint8_t*, const QuadTexels&, int, int, int, int32_t, int32_t, int32_t, int32_t) {}
}  // namespace engine::render::avx2

#endif
