/*
 * Blends two rows of four-byte texels into one with a single vertical weight, then resamples that
 * row horizontally in 16.16 steps. The two halves share nothing but the mixed row, which
 * verticalRun must fill before horizontalRun reads it. Small steps go through acrossEight, which
 * serves eight pixels from one load; larger steps, and a leftover four, take a loop that loads a
 * texel pair for each pixel. On other targets both functions are empty.
 */
#include "engine/render/SampleLoops.h"
#include "engine/core/Config.h"

// The row-mixing path's AVX2 loops: two texel rows mixed once, then each pixel
// mixed across from the mixed row.
#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>

#include "engine/render/MixAvx2.h"

namespace engine::render::avx2 {
namespace {

// The horizontal half for eight pixels whose texel pairs lie among the eight mixed
// texels from xa: picked in registers from one load.
FUWARIKA_AVX2 void acrossEight(uint8_t* out, const uint8_t* window, int xa, __m256i u) {
    // Reads 32 bytes even when the pixels need only two texels, so near the row's end it runs into
    // the spare texels.
    const __m256i texels = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(window));
    const __m256i left = _mm256_sub_epi32(_mm256_srai_epi32(u, 16), _mm256_set1_epi32(xa));
    const __m256i l = _mm256_permutevar8x32_epi32(texels, left);
    const __m256i r = _mm256_permutevar8x32_epi32(texels, _mm256_add_epi32(left, _mm256_set1_epi32(1)));
    const __m256i fraction = _mm256_and_si256(u, _mm256_set1_epi32(0xffff));
    // Rounds the fraction to a weight of 0 to 256: 0x8000 gives 128, and 0xffff gives 256, the
    // right texel alone.
    __m256i wx = _mm256_srli_epi32(_mm256_add_epi32(fraction, _mm256_set1_epi32(128)), 8);
    wx = _mm256_or_si256(wx, _mm256_slli_epi32(wx, 16));
    const __m256i iwx = _mm256_sub_epi16(_mm256_set1_epi16(256), wx), even = _mm256_set1_epi32(0x00ff00ff);
    const __m256i rb = across(_mm256_and_si256(l, even), _mm256_and_si256(r, even), wx, iwx);
    const __m256i ga = across(_mm256_srli_epi16(l, 8), _mm256_srli_epi16(r, 8), wx, iwx);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out), _mm256_or_si256(rb, _mm256_slli_epi16(ga, 8)));
}

}  // namespace

// u belongs to pixel first, while out and i count from pixel 0 of the row.
FUWARIKA_AVX2_LOOP void horizontalRun(uint8_t* out, const uint8_t* mixed, int xlo, int first, int last, int32_t u,
                                      int32_t du) {
    int i = first;
    // With du at most 6/7 of a texel, the eighth pixel starts at most 6 texels after the first, so
    // its right neighbour is at most index 7. An index of 8 would wrap to 0 in the permute.
    if (7 * int64_t(du) <= 6 * 65536) {
        // Magnified: eight pixels' pairs lie within eight mixed texels.
        const __m256i steps = _mm256_mullo_epi32(_mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7), _mm256_set1_epi32(du));
        __m256i u8 = _mm256_add_epi32(_mm256_set1_epi32(u), steps);
        const __m256i step8 = _mm256_set1_epi32(8 * du);
        // u advances with u8 so that the loop of fours can resume at pixel i.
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
        // Lanes 0 to 3 hold the left texels' weights, 4 to 7 the right ones'. The unpacks below
        // work within 128-bit halves, giving pixels 0 and 2, then 1 and 3, so the weights are
        // permuted to match.
        const __m256i wxs = _mm256_setr_m128i(_mm_sub_epi16(_mm_set1_epi16(256), wx), wx);
        const __m256i wxAC = _mm256_permutevar8x32_epi32(wxs, _mm256_setr_epi32(0, 0, 4, 4, 2, 2, 6, 6));
        const __m256i wxBD = _mm256_permutevar8x32_epi32(wxs, _mm256_setr_epi32(1, 1, 5, 5, 3, 3, 7, 7));
        const __m256i ac = acrossTwo(_mm256_unpacklo_epi8(texels, zero), wxAC);
        const __m256i bd = acrossTwo(_mm256_unpackhi_epi8(texels, zero), wxBD);
        const __m256i packed = _mm256_packus_epi16(ac, bd);
        // Packing leaves pixels 0 to 3 in lanes 0, 2, 4 and 6; this gathers them in order.
        const __m256i ordered = _mm256_permutevar8x32_epi32(packed, _mm256_setr_epi32(0, 2, 4, 6, 0, 2, 4, 6));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + size_t(i) * 4), _mm256_castsi256_si128(ordered));
    }
}

FUWARIKA_AVX2_LOOP void verticalRun(uint8_t* out, const uint8_t* top, const uint8_t* bottom, int count, uint16_t wy) {
    const __m256i w = _mm256_set1_epi16(int16_t(wy)), iw = _mm256_set1_epi16(int16_t(256 - wy));
    for (int i = 0; i < count; i += 4) {
        const __m256i t = _mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(top + size_t(i) * 4)));
        const __m256i b =
            _mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(bottom + size_t(i) * 4)));
        // The weights sum to 256, so the sum peaks at 255 * 256 = 65280 and fits an unsigned
        // 16-bit lane. With wy 64, 100 over 200 gives (19200 + 12800) >> 8 = 125.
        const __m256i m = _mm256_srli_epi16(_mm256_add_epi16(_mm256_mullo_epi16(t, iw), _mm256_mullo_epi16(b, w)), 8);
        // The pack repeats each half within its own lane; 0x08 brings quarters 0 and 2 together at
        // the bottom.
        const __m256i packed = _mm256_permute4x64_epi64(_mm256_packus_epi16(m, m), 0x08);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + size_t(i) * 4), _mm256_castsi256_si128(packed));
    }
}

}  // namespace engine::render::avx2

#else

namespace engine::render::avx2 {
// Leaves out untouched.
void horizontalRun(uint8_t*, const uint8_t*, int, int, int, int32_t, int32_t) {}
void verticalRun(uint8_t*, const uint8_t*, const uint8_t*, int, uint16_t) {}
}  // namespace engine::render::avx2

#endif
