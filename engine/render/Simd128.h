// What the renderer's 128-bit loops are written in: SSE4.1 intrinsics, run on
// x86-64 CPUs that have them and, in the browser, mapped by Emscripten onto
// WebAssembly SIMD. The few steps for which Emscripten's mapping takes several
// WebAssembly instructions where one or two do are here, with the WebAssembly
// ones in their place. Internal to the renderer; included only by *Sse41.cpp.
#pragma once

#if defined(__wasm_simd128__) || (defined(__x86_64__) && defined(__GNUC__))
#define FUWARIKA_SIMD128 1

#include <cstdint>
#include <cstring>

#include "engine/core/Config.h"  // FUWARIKA_SSE41, FUWARIKA_SSE41_LOOP

#if defined(__wasm_simd128__)
#include <smmintrin.h>
#include <wasm_simd128.h>
#else
#include <immintrin.h>
#endif

namespace engine::render::sse41 {

// The low and high eight bytes widened to 16-bit lanes.
FUWARIKA_SSE41 __m128i widenLow(__m128i v) { return _mm_cvtepu8_epi16(v); }
FUWARIKA_SSE41 __m128i widenHigh(__m128i v) {
#if defined(__wasm_simd128__)
    return wasm_u16x8_extend_high_u8x16(v);
#else
    return _mm_unpackhi_epi8(v, _mm_setzero_si128());
#endif
}

// A value made once per call, kept as a value through the loop that follows. A
// WebAssembly engine recomputes a pure value, a vector constant most of all
// (three instructions or more), at each use inside a loop when those uses are
// not on every step's path: in the browser build such values go through memory
// once (a load is not recomputed). Elsewhere it is the value itself.
FUWARIKA_SSE41 __m128i kept(__m128i v) {
#if defined(__wasm_simd128__)
    volatile __m128i slot = v;
    return slot;
#else
    return v;
#endif
}

// The constants every loop uses, kept once per call.
struct Constants {
    __m128i half;   // 128 in each 16-bit lane
    __m128i low;    // 255 in each 16-bit lane (its low byte)
    __m128i whole;  // 256 in each 16-bit lane
};

FUWARIKA_SSE41 Constants constants() {
    return {kept(_mm_set1_epi16(128)), kept(_mm_set1_epi16(255)), kept(_mm_set1_epi16(256))};
}

// round(x / 255) for 0 <= x <= 65025 on 16-bit lanes: with y = x + 128,
// (y + (y >> 8)) >> 8, which equals (y * 257) >> 16, one high multiply on x86
// (WebAssembly has none: it takes four instructions there).
FUWARIKA_SSE41 __m128i div255(__m128i x, const Constants& k) {
    const __m128i y = _mm_add_epi16(x, k.half);
#if defined(__wasm_simd128__)
    return _mm_srli_epi16(_mm_add_epi16(y, _mm_srli_epi16(y, 8)), 8);
#else
    return _mm_mulhi_epu16(y, _mm_set1_epi16(257));
#endif
}

// Whether any bit of v is set.
FUWARIKA_SSE41 bool any(__m128i v) {
#if defined(__wasm_simd128__)
    return wasm_v128_any_true(v);
#else
    return !_mm_testz_si128(v, v);
#endif
}

// Whether any of four RGBA pixels has alpha, and whether all are opaque
// (shifts, not masks: WebAssembly makes every mask anew in each loop step).
FUWARIKA_SSE41 bool anyAlpha(__m128i pixels) { return any(_mm_srli_epi32(pixels, 24)); }
FUWARIKA_SSE41 bool allOpaque(__m128i pixels) {
    return !any(_mm_srli_epi32(_mm_xor_si128(pixels, _mm_cmpeq_epi32(pixels, pixels)), 24));
}

// a where mask (whole lanes of ones or zeros) is set, else b.
FUWARIKA_SSE41 __m128i select(__m128i mask, __m128i a, __m128i b) {
#if defined(__wasm_simd128__)
    return wasm_v128_bitselect(a, b, mask);
#else
    return _mm_blendv_epi8(b, a, mask);
#endif
}

// Bytes of table picked by the indices in `at`, each below 16.
FUWARIKA_SSE41 __m128i pick(__m128i table, __m128i at) {
#if defined(__wasm_simd128__)
    return wasm_i8x16_swizzle(table, at);
#else
    return _mm_shuffle_epi8(table, at);
#endif
}

// Two texel pairs (eight bytes each) in one register: a low, b high.
FUWARIKA_SSE41 __m128i loadPairs(const uint8_t* a, const uint8_t* b) {
#if defined(__wasm_simd128__)
    return wasm_v128_load64_lane(b, wasm_v128_load64_zero(a), 1);
#else
    int64_t low, high;
    std::memcpy(&low, a, 8);
    std::memcpy(&high, b, 8);
    return _mm_set_epi64x(high, low);
#endif
}

FUWARIKA_SSE41 __m128i load(const uint8_t* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); }
FUWARIKA_SSE41 void store(uint8_t* p, __m128i v) { _mm_storeu_si128(reinterpret_cast<__m128i*>(p), v); }

}  // namespace engine::render::sse41

#endif
