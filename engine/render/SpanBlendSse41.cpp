#include "engine/render/SpanBlendLoops.h"

#include "engine/render/Simd128.h"

#if FUWARIKA_SIMD128

namespace engine::render::sse41 {
namespace {

// Four pixels per step, two in each half widened to 16-bit lanes; the portable
// loops' arithmetic, lane for lane.

// Each pixel's alpha in its four lanes.
FUWARIKA_SSE41 __m128i alphas(__m128i v) { return _mm_shufflehi_epi16(_mm_shufflelo_epi16(v, 0xff), 0xff); }

template <BlendPair P, bool Tinted>
FUWARIKA_SSE41 __m128i half(__m128i s, __m128i d, __m128i tint, const Constants& k) {
    if constexpr (Tinted) s = div255(_mm_mullo_epi16(s, tint), k);
    if constexpr (P == BlendPair::Copy) {
        return s;
    } else if constexpr (P == BlendPair::Normal) {
        const __m128i a = alphas(s);
        return div255(_mm_add_epi16(_mm_mullo_epi16(s, a), _mm_mullo_epi16(d, _mm_sub_epi16(k.low, a))), k);
    } else if constexpr (P == BlendPair::Add) {
        // Up to 510 here; the saturating pack makes it 255.
        return _mm_add_epi16(div255(_mm_mullo_epi16(s, alphas(s)), k), d);
    } else {
        return _mm_add_epi16(div255(_mm_mullo_epi16(s, _mm_sub_epi16(k.low, d)), k), d);
    }
}

template <BlendPair P, bool Tinted>
FUWARIKA_SSE41 void block(uint8_t* dst, const uint8_t* src, __m128i tint, const Constants& k) {
    const __m128i s = load(src);
    if constexpr (P == BlendPair::Normal || P == BlendPair::Add) {
        if (!anyAlpha(s)) return;  // all clear: nothing changes
        if constexpr (P == BlendPair::Normal && !Tinted) {
            if (allOpaque(s)) {  // a copy
                store(dst, s);
                return;
            }
        }
    }
    const __m128i d = P == BlendPair::Copy ? _mm_setzero_si128() : load(dst);
    const __m128i lo = half<P, Tinted>(widenLow(s), widenLow(d), tint, k);
    const __m128i hi = half<P, Tinted>(widenHigh(s), widenHigh(d), tint, k);
    store(dst, _mm_packus_epi16(lo, hi));
}

// The loops, named for loopOf.
struct Loops {
    template <BlendPair P, bool Tinted>
    FUWARIKA_SSE41_LOOP static void run(uint8_t* dst, const uint8_t* src, int n, Color4B c, BlendFunc) {
        const __m128i tint = kept(
            _mm_set1_epi64x(int64_t(uint64_t(c.r) | uint64_t(c.g) << 16 | uint64_t(c.b) << 32 | uint64_t(c.a) << 48)));
        const Constants k = constants();
        for (int i = 0; i < n; i += kWidth) block<P, Tinted>(dst + i * 4, src + i * 4, tint, k);
    }
};

}  // namespace

SpanBlender::Run loop(BlendPair pair, bool tinted) { return loopOf<Loops>(pair, tinted); }

}  // namespace engine::render::sse41

#else

namespace engine::render::sse41 {
SpanBlender::Run loop(BlendPair, bool) { return nullptr; }
}  // namespace engine::render::sse41

#endif
