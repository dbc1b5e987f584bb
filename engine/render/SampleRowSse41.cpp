#include "engine/render/SampleLoops.h"

#include "engine/render/MixSse41.h"

// The row-mixing path's 128-bit loops: two texel rows mixed once, then each pixel
// mixed across from the mixed row.
#if FUWARIKA_SIMD128

namespace engine::render::sse41 {

FUWARIKA_SSE41_LOOP void horizontalRun(uint8_t* out, const uint8_t* mixed, int xlo, int first, int last, int32_t u,
                                       int32_t du) {
    __m128i u4 = _mm_setr_epi32(u, u + du, u + 2 * du, u + 3 * du);
    const __m128i step = kept(_mm_set1_epi32(4 * du));
    const Constants k = constants();
    int i = first;
    if (3 * int64_t(du) <= 2 * 65536) {
        // Magnified: four pixels' pairs lie within four mixed texels from the
        // first one's, picked in registers from one load: byte k of texel j is
        // byte 4 * j + k.
        const __m128i bytes = kept(_mm_set1_epi32(0x03020100)), texel = kept(_mm_set1_epi8(4));
        for (; i < last; i += 4, u += 4 * du, u4 = _mm_add_epi32(u4, step)) {
            const int xa = u >> 16;
            const __m128i window = load(mixed + size_t(xa - xlo) * 4);
            const __m128i left = _mm_sub_epi32(_mm_srai_epi32(u4, 16), _mm_set1_epi32(xa));
            const __m128i at = _mm_add_epi32(_mm_mullo_epi32(left, texel), bytes);
            store(out + size_t(i) * 4, acrossFour(pick(window, at), pick(window, _mm_add_epi32(at, texel)), u4, k));
        }
        return;
    }
    const __m128i base = kept(_mm_set1_epi32(xlo));
    for (; i < last; i += 4, u4 = _mm_add_epi32(u4, step)) {
        const __m128i at = _mm_slli_epi32(_mm_sub_epi32(_mm_srai_epi32(u4, 16), base), 2);
        const __m128i pairs01 = loadPairs(mixed + _mm_cvtsi128_si32(at), mixed + _mm_extract_epi32(at, 1));
        const __m128i pairs23 = loadPairs(mixed + _mm_extract_epi32(at, 2), mixed + _mm_extract_epi32(at, 3));
        store(out + size_t(i) * 4, acrossFour(lefts(pairs01, pairs23), rights(pairs01, pairs23), u4, k));
    }
}

FUWARIKA_SSE41_LOOP void verticalRun(uint8_t* out, const uint8_t* top, const uint8_t* bottom, int count, uint16_t wy) {
    const __m128i w = kept(_mm_set1_epi16(int16_t(wy))), iw = kept(_mm_set1_epi16(int16_t(256 - wy)));
    for (int i = 0; i < count; i += 4) {
        const __m128i t = load(top + size_t(i) * 4), b = load(bottom + size_t(i) * 4);
        const __m128i lo = down(widenLow(t), widenLow(b), w, iw);
        const __m128i hi = down(widenHigh(t), widenHigh(b), w, iw);
        store(out + size_t(i) * 4, _mm_packus_epi16(lo, hi));
    }
}

}  // namespace engine::render::sse41

#else

namespace engine::render::sse41 {
void horizontalRun(uint8_t*, const uint8_t*, int, int, int, int32_t, int32_t) {}
void verticalRun(uint8_t*, const uint8_t*, const uint8_t*, int, uint16_t) {}
}  // namespace engine::render::sse41

#endif
