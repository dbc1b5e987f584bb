// The AVX2 sampler's path for magnified quads: eight pixels take their texels
// from the few texel rows they share, each loaded whole, in place of a load per
// texel pair. Internal to the renderer; included only by SampleAvx2.cpp.
#pragma once

#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "engine/core/Config.h"
#include "engine/render/MixAvx2.h"

namespace engine::render::avx2 {

// The eights of a row as the image they read sees them (the texture, or its
// transpose with u and v exchanged): group g's upper-left texels lie in columns
// x(g) .. x(g) + columns(g) and rows y(g) .. y(g) + spread(g).
struct Eights {
    int32_t u, du, v, dv;              // the first pixel's coordinates and the steps a pixel
    int32_t lowU, highU, lowV, highV;  // the ranges of eight pixels from the first one's
    int groups, width;                 // eights in the row; texels a row of the image
    Eights(int32_t u_, int32_t du_, int32_t v_, int32_t dv_, int groups_, size_t stride)
        : u(u_),
          du(du_),
          v(v_),
          dv(dv_),
          lowU(std::min(0, 7 * du)),
          highU(std::max(0, 7 * du)),
          lowV(std::min(0, 7 * dv)),
          highV(std::max(0, 7 * dv)),
          groups(groups_),
          width(int(stride / 4)) {}
    int x(int g) const { return (u + g * 8 * du + lowU) >> 16; }
    int y(int g) const { return (v + g * 8 * dv + lowV) >> 16; }
    int columns(int g) const { return ((u + g * 8 * du + highU) >> 16) - x(g); }
    int spread(int g) const { return ((v + g * 8 * dv + highV) >> 16) - y(g); }
    // Whether windowEight takes every eight, known from the steps and the ends:
    // columns within six and rows within two, the last texels read in the row.
    bool fitsRow() const {
        return groups > 0 && highU - lowU <= 6 * 65536 && highV - lowV <= 2 * 65536 &&
               std::max(x(0), x(groups - 1)) + 8 <= width;
    }
};

// Eight pixels of a magnified quad, whose upper-left texels lie in columns
// xa .. xa + 6 and rows ya .. ya + spread (spread at most MaxSpread, 1 or 2) of
// the image at base (texel xa of row ya): the rows they read are loaded whole,
// eight texels from xa, and each pixel's texels picked from them in registers, in
// place of sixteen loads. Transposed: the image is the texture turned over its
// diagonal, so its rows are the texture's columns; the texels picked are put back
// in the texture's order before they are mixed. Same pixels as plainEight.
template <bool SkipClear, int MaxSpread, bool Transposed>
FUWARIKA_AVX2 void windowEight(uint8_t* out, const uint8_t* base, size_t stride, int xa, int ya, int spread, __m256i u,
                               __m256i v) {
    // Rows ya .. ya + spread + 1; the ones past that repeat the last.
    auto rowAt = [base, stride](int r) { return reinterpret_cast<const __m256i*>(base + size_t(r) * stride); };
    const __m256i r0 = _mm256_loadu_si256(rowAt(0)), r1 = _mm256_loadu_si256(rowAt(1));
    const __m256i r2 = _mm256_loadu_si256(rowAt(std::min(2, spread + 1)));
    const __m256i r3 = MaxSpread < 2 ? r2 : _mm256_loadu_si256(rowAt(spread + 1));
    if constexpr (SkipClear) {
        const __m256i alphaBytes = _mm256_set1_epi32(int32_t(0xFF000000u));
        if (_mm256_testz_si256(_mm256_or_si256(_mm256_or_si256(r0, r1), _mm256_or_si256(r2, r3)), alphaBytes)) {
            std::memset(out, 0, 32);  // clear texels make clear pixels
            return;
        }
    }
    const __m256i along = Transposed ? v : u, across = Transposed ? u : v;
    const __m256i left = _mm256_sub_epi32(_mm256_srai_epi32(along, 16), _mm256_set1_epi32(xa));
    const __m256i right = _mm256_add_epi32(left, _mm256_set1_epi32(1));
    __m256i tl = _mm256_permutevar8x32_epi32(r0, left), tr = _mm256_permutevar8x32_epi32(r0, right);
    __m256i bl = _mm256_permutevar8x32_epi32(r1, left), br = _mm256_permutevar8x32_epi32(r1, right);
    // Pixels whose upper row is ya + 1 (or ya + 2) move down a row (or two).
    const __m256i dy = _mm256_sub_epi32(_mm256_srai_epi32(across, 16), _mm256_set1_epi32(ya));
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
    // In the transpose the texel right of another is the one below it in the
    // texture, and the one below is the one to its right.
    const __m256i mixed = Transposed ? mixEight(tl, bl, tr, br, u, v) : mixEight(tl, tr, bl, br, u, v);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out), mixed);
}

// Asks for the texels `ahead` bytes from p early: rows of a turned quad a few
// below this one read them first, and they would otherwise wait on memory.
FUWARIKA_AVX2 void fetchAhead(const uint8_t* p, ptrdiff_t ahead, size_t stride) {
    const uintptr_t at = reinterpret_cast<uintptr_t>(p) + uintptr_t(ahead);  // may lie outside: never read
    _mm_prefetch(reinterpret_cast<const char*>(at), _MM_HINT_T0);
    _mm_prefetch(reinterpret_cast<const char*>(at + stride), _MM_HINT_T0);
}

// All the eights of a row that fits (Eights::fitsRow) from the image at texels;
// u8 and v8 are the first eight's texture coordinates, moved on past the row.
template <bool SkipClear, int MaxSpread, bool Transposed>
FUWARIKA_AVX2 void windowEights(uint8_t* out, const uint8_t* texels, size_t stride, const Eights& e, ptrdiff_t ahead,
                                __m256i& u8, __m256i& v8) {
    const __m256i step8U = _mm256_set1_epi32(8 * (Transposed ? e.dv : e.du));
    const __m256i step8V = _mm256_set1_epi32(8 * (Transposed ? e.du : e.dv));
    int32_t u = e.u + e.lowU, v = e.v + e.lowV;
    const int32_t stepU = 8 * e.du, stepV = 8 * e.dv, reach = e.highV - e.lowV;
    for (int g = 0; g < e.groups; ++g, u += stepU, v += stepV, out += 32) {
        const int xa = u >> 16, ya = v >> 16;
        const uint8_t* base = texels + ptrdiff_t(ya) * ptrdiff_t(stride) + ptrdiff_t(xa) * 4;
        fetchAhead(base, ahead, stride);
        windowEight<SkipClear, MaxSpread, Transposed>(out, base, stride, xa, ya, ((v + reach) >> 16) - ya, u8, v8);
        u8 = _mm256_add_epi32(u8, step8U);
        v8 = _mm256_add_epi32(v8, step8V);
    }
}

template <bool SkipClear, bool Transposed>
FUWARIKA_AVX2 void windowRun(uint8_t* out, const uint8_t* texels, size_t stride, const Eights& e, ptrdiff_t ahead,
                             __m256i& u8, __m256i& v8) {
    if (e.highV - e.lowV <= 65536) windowEights<SkipClear, 1, Transposed>(out, texels, stride, e, ahead, u8, v8);
    else windowEights<SkipClear, 2, Transposed>(out, texels, stride, e, ahead, u8, v8);
}

}  // namespace engine::render::avx2

#endif
