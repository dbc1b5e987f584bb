// The arithmetic the 128-bit sampler's loops share: the portable sampler's
// integer steps, (top * (256 - wy) + bottom * wy) >> 8 down and (left * (256 -
// wx) + right * wx + 128) >> 8 across, on 16-bit lanes, one pixel a 32-bit lane
// split into its red-blue and green-alpha halves (two channels a lane, so one
// multiply serves two channels of four pixels). Internal to the renderer;
// included only by the *Sse41.cpp files.
#pragma once

#include "engine/render/Simd128.h"

#if FUWARIKA_SIMD128

namespace engine::render::sse41 {

// The filter weights of four 16.16 coordinates, ((c & 0xffff) + 128) >> 8 (0 to
// 256), in both 16-bit halves of each lane: the fraction's top nine bits
// averaged with zero round it the same way, with no mask to make.
FUWARIKA_SSE41 __m128i weights(__m128i c) {
    const __m128i fractions = _mm_shufflehi_epi16(_mm_shufflelo_epi16(c, 0xa0), 0xa0);
    return _mm_avg_epu16(_mm_srli_epi16(fractions, 7), _mm_setzero_si128());
}

FUWARIKA_SSE41 __m128i down(__m128i top, __m128i bottom, __m128i w, __m128i iw) {
    return _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(top, iw), _mm_mullo_epi16(bottom, w)), 8);
}

// left * (256 - w) + right * w + 128: the mixed channel in the high byte.
FUWARIKA_SSE41 __m128i across(__m128i left, __m128i right, __m128i w, __m128i iw, const Constants& k) {
    return _mm_add_epi16(_mm_add_epi16(_mm_mullo_epi16(left, iw), _mm_mullo_epi16(right, w)), k.half);
}

// Red-blue and green-alpha mixed across, back in one pixel a lane.
FUWARIKA_SSE41 __m128i joined(__m128i redBlueAcross, __m128i greenAlphaAcross, const Constants& k) {
    return _mm_or_si128(_mm_srli_epi16(redBlueAcross, 8), _mm_andnot_si128(k.low, greenAlphaAcross));
}

// A pixel's red and blue, and its green and alpha, each in the low bytes of its
// two 16-bit lanes.
FUWARIKA_SSE41 __m128i redBlue(__m128i pixels, const Constants& k) { return _mm_and_si128(pixels, k.low); }
FUWARIKA_SSE41 __m128i greenAlpha(__m128i pixels) { return _mm_srli_epi16(pixels, 8); }

// Four pixels from their four texels (upper-left, upper-right, lower-left,
// lower-right) and their coordinates u and v.
FUWARIKA_SSE41 __m128i mixFour(__m128i tl, __m128i tr, __m128i bl, __m128i br, __m128i u, __m128i v,
                               const Constants& k) {
    const __m128i wx = weights(u), wy = weights(v);
    const __m128i iwx = _mm_sub_epi16(k.whole, wx), iwy = _mm_sub_epi16(k.whole, wy);
    const __m128i rb = across(down(redBlue(tl, k), redBlue(bl, k), wy, iwy),
                              down(redBlue(tr, k), redBlue(br, k), wy, iwy), wx, iwx, k);
    const __m128i ga = across(down(greenAlpha(tl), greenAlpha(bl), wy, iwy),
                              down(greenAlpha(tr), greenAlpha(br), wy, iwy), wx, iwx, k);
    return joined(rb, ga, k);
}

// The same across only, for texels whose rows are mixed already.
FUWARIKA_SSE41 __m128i acrossFour(__m128i left, __m128i right, __m128i u, const Constants& k) {
    const __m128i wx = weights(u), iwx = _mm_sub_epi16(k.whole, wx);
    const __m128i rb = across(redBlue(left, k), redBlue(right, k), wx, iwx, k);
    const __m128i ga = across(greenAlpha(left), greenAlpha(right), wx, iwx, k);
    return joined(rb, ga, k);
}

// The left and right texels of four pixels from their texel pairs (eight bytes
// each, left then right): a holds pixels 0 and 1's pairs, b pixels 2 and 3's.
FUWARIKA_SSE41 __m128i lefts(__m128i a, __m128i b) {
    return _mm_castps_si128(_mm_shuffle_ps(_mm_castsi128_ps(a), _mm_castsi128_ps(b), _MM_SHUFFLE(2, 0, 2, 0)));
}
FUWARIKA_SSE41 __m128i rights(__m128i a, __m128i b) {
    return _mm_castps_si128(_mm_shuffle_ps(_mm_castsi128_ps(a), _mm_castsi128_ps(b), _MM_SHUFFLE(3, 1, 3, 1)));
}

}  // namespace engine::render::sse41

#endif
