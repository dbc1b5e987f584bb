#include "engine/render/SpanBlendLoops.h"
#include "engine/core/Config.h"

#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>

namespace engine::render::avx2 {
namespace {

// Eight pixels per step. Unpacking with zero works inside each 128-bit lane and
// packing undoes it in the same order, so the pixels come back where they were.
// round(x / 255) for 0 <= x <= 65025: with y = x + 128, (y * 257) >> 16 equals
// (y + (y >> 8)) >> 8 (adding the dropped fraction of y / 256 never carries past
// a multiple of 256), so one high multiply does the two shifts and the add.
FUWARIKA_AVX2 __m256i div255(__m256i x) {
    return _mm256_mulhi_epu16(_mm256_add_epi16(x, _mm256_set1_epi16(128)), _mm256_set1_epi16(257));
}

// Each pixel's alpha in its four lanes.
FUWARIKA_AVX2 __m256i alphas(__m256i v) {
    const __m256i spread = _mm256_setr_epi8(6, 7, 6, 7, 6, 7, 6, 7, 14, 15, 14, 15, 14, 15, 14, 15, 6, 7, 6, 7, 6, 7, 6,
                                            7, 14, 15, 14, 15, 14, 15, 14, 15);
    return _mm256_shuffle_epi8(v, spread);
}

template <BlendPair P, bool Tinted>
FUWARIKA_AVX2 __m256i half(__m256i s, __m256i d, __m256i tint) {
    const __m256i full = _mm256_set1_epi16(255);
    if constexpr (Tinted) s = div255(_mm256_mullo_epi16(s, tint));
    if constexpr (P == BlendPair::Copy) {
        return s;
    } else if constexpr (P == BlendPair::Normal) {
        const __m256i a = alphas(s);
        return div255(_mm256_add_epi16(_mm256_mullo_epi16(s, a), _mm256_mullo_epi16(d, _mm256_sub_epi16(full, a))));
    } else if constexpr (P == BlendPair::Add) {
        // Up to 510 here; the saturating pack makes it 255.
        return _mm256_add_epi16(div255(_mm256_mullo_epi16(s, alphas(s))), d);
    } else {
        return _mm256_add_epi16(div255(_mm256_mullo_epi16(s, _mm256_sub_epi16(full, d))), d);
    }
}

template <BlendPair P, bool Tinted>
FUWARIKA_AVX2 void block(uint8_t* dst, const uint8_t* src, __m256i tint) {
    const __m256i s = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(src));
    if constexpr (P == BlendPair::Normal || P == BlendPair::Add) {
        const __m256i alphaBytes = _mm256_set1_epi32(int32_t(0xFF000000u));
        if (_mm256_testz_si256(s, alphaBytes)) return;  // all clear: nothing changes
        if constexpr (P == BlendPair::Normal && !Tinted) {
            if (_mm256_testc_si256(s, alphaBytes)) {  // all opaque: a copy
                _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst), s);
                return;
            }
        }
    }
    const __m256i zero = _mm256_setzero_si256();
    const __m256i d = P == BlendPair::Copy ? zero : _mm256_loadu_si256(reinterpret_cast<const __m256i*>(dst));
    const __m256i lo = half<P, Tinted>(_mm256_unpacklo_epi8(s, zero), _mm256_unpacklo_epi8(d, zero), tint);
    const __m256i hi = half<P, Tinted>(_mm256_unpackhi_epi8(s, zero), _mm256_unpackhi_epi8(d, zero), tint);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst), _mm256_packus_epi16(lo, hi));
}

// The loops, named for loopOf.
struct Loops {
    template <BlendPair P, bool Tinted>
    FUWARIKA_AVX2_LOOP static void run(uint8_t* dst, const uint8_t* src, int n, Color4B c, BlendFunc) {
        const __m256i tint = _mm256_set1_epi64x(
            int64_t(uint64_t(c.r) | uint64_t(c.g) << 16 | uint64_t(c.b) << 32 | uint64_t(c.a) << 48));
        for (int i = 0; i < n; i += kWidth) block<P, Tinted>(dst + i * 4, src + i * 4, tint);
    }
};

}  // namespace

SpanBlender::Run loop(BlendPair pair, bool tinted) { return loopOf<Loops>(pair, tinted); }

}  // namespace engine::render::avx2

#else

namespace engine::render::avx2 {
SpanBlender::Run loop(BlendPair, bool) { return nullptr; }
}  // namespace engine::render::avx2

#endif
