// The arithmetic the AVX2 sampler's loops share: the portable sampler's integer
// steps, (top * (256 - wy) + bottom * wy) >> 8 down and (left * (256 - wx) +
// right * wx + 128) >> 8 across, on 16-bit lanes. Internal to the renderer;
// included only by the *Avx2.cpp files.
#pragma once

#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>

#include <cstdint>
#include <cstring>

#include "engine/core/Config.h"

namespace engine::render::avx2 {

// Two pixels' texel pairs (16-bit lanes, one pixel per 128-bit lane) mixed down
// and across: the result's low four lanes of each half are the pixel.
FUWARIKA_AVX2 __m256i mixTwo(__m256i top, __m256i bottom, __m256i wy, __m256i wx) {
    const __m256i full = _mm256_set1_epi16(256);
    const __m256i vertical = _mm256_srli_epi16(
        _mm256_add_epi16(_mm256_mullo_epi16(top, _mm256_sub_epi16(full, wy)), _mm256_mullo_epi16(bottom, wy)), 8);
    const __m256i weighted = _mm256_mullo_epi16(vertical, wx);
    const __m256i sum = _mm256_add_epi16(weighted, _mm256_srli_si256(weighted, 8));
    return _mm256_srli_epi16(_mm256_add_epi16(sum, _mm256_set1_epi16(128)), 8);
}

// Two pixels' texel pairs mixed across only (their rows are mixed already).
FUWARIKA_AVX2 __m256i acrossTwo(__m256i pairs, __m256i wx) {
    const __m256i weighted = _mm256_mullo_epi16(pairs, wx);
    const __m256i sum = _mm256_add_epi16(weighted, _mm256_srli_si256(weighted, 8));
    return _mm256_srli_epi16(_mm256_add_epi16(sum, _mm256_set1_epi16(128)), 8);
}

inline int64_t pairAt(const uint8_t* a) {
    int64_t bits;
    std::memcpy(&bits, a, 8);
    return bits;
}

// Two channels a 32-bit lane (16 bits each): mixed down, then across, with the
// integer steps of mixFour.
FUWARIKA_AVX2 __m256i down(__m256i top, __m256i bottom, __m256i w, __m256i iw) {
    return _mm256_srli_epi16(_mm256_add_epi16(_mm256_mullo_epi16(top, iw), _mm256_mullo_epi16(bottom, w)), 8);
}
FUWARIKA_AVX2 __m256i across(__m256i left, __m256i right, __m256i w, __m256i iw) {
    const __m256i sum = _mm256_add_epi16(_mm256_mullo_epi16(left, iw), _mm256_mullo_epi16(right, w));
    return _mm256_srli_epi16(_mm256_add_epi16(sum, _mm256_set1_epi16(128)), 8);
}

// Eight pixels from their four texels, one pixel a 32-bit lane: each texel split
// into its red-blue and green-alpha halves, two channels a lane, so one multiply
// serves two channels of eight pixels. Same pixels as mixFour.
FUWARIKA_AVX2 __m256i mixEight(__m256i tl, __m256i tr, __m256i bl, __m256i br, __m256i u, __m256i v) {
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

}  // namespace engine::render::avx2

#endif
