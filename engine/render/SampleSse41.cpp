#include "engine/render/SampleLoops.h"

#include "engine/render/MixSse41.h"

#if FUWARIKA_SIMD128

#include <algorithm>

#include "engine/render/Texture.h"

namespace engine::render::sse41 {
namespace {

// Four pixels from their texel pairs: the upper row's pairs of pixels 0 and 1 in
// top01 and of 2 and 3 in top23, the lower row's in bottom01 and bottom23.
template <bool SkipClear>
FUWARIKA_SSE41 void mixPairs(uint8_t* out, __m128i top01, __m128i top23, __m128i bottom01, __m128i bottom23,
                             __m128i u, __m128i v, const Constants& k) {
    if constexpr (SkipClear) {
        if (!anyAlpha(_mm_or_si128(_mm_or_si128(top01, top23), _mm_or_si128(bottom01, bottom23)))) {
            store(out, _mm_setzero_si128());  // clear texels make clear pixels
            return;
        }
    }
    store(out, mixFour(lefts(top01, top23), rights(top01, top23), lefts(bottom01, bottom23),
                       rights(bottom01, bottom23), u, v, k));
}

// Four pixels whose texels all lie inside the frame: a load for each pair; width
// is stride / 4 in each lane.
template <bool SkipClear>
FUWARIKA_SSE41 void plainFour(uint8_t* out, const uint8_t* texels, size_t stride, __m128i width, __m128i u,
                              __m128i v, const Constants& k) {
    const __m128i texel = _mm_add_epi32(_mm_mullo_epi32(_mm_srai_epi32(v, 16), width), _mm_srai_epi32(u, 16));
    const __m128i at = _mm_slli_epi32(texel, 2);
    const uint8_t* p0 = texels + _mm_cvtsi128_si32(at);
    const uint8_t* p1 = texels + _mm_extract_epi32(at, 1);
    const uint8_t* p2 = texels + _mm_extract_epi32(at, 2);
    const uint8_t* p3 = texels + _mm_extract_epi32(at, 3);
    mixPairs<SkipClear>(out, loadPairs(p0, p1), loadPairs(p2, p3), loadPairs(p0 + stride, p1 + stride),
                        loadPairs(p2 + stride, p3 + stride), u, v, k);
}

// Four pixels at the frame's edges: each texel read clamped into it.
template <bool SkipClear>
FUWARIKA_SSE41 void clampedFour(uint8_t* out, const QuadTexels& t, __m128i u, __m128i v, const Constants& k) {
    alignas(16) int32_t us[4], vs[4];
    _mm_store_si128(reinterpret_cast<__m128i*>(us), u);
    _mm_store_si128(reinterpret_cast<__m128i*>(vs), v);
    alignas(16) uint32_t top[8], bottom[8];
    for (int k = 0; k < 4; ++k) {
        const int xi = us[k] >> 16, yi = vs[k] >> 16;
        const int x0 = std::clamp(xi, t.x0, t.x1), x1 = std::clamp(xi + 1, t.x0, t.x1);
        const int y0 = std::clamp(yi, t.y0, t.y1), y1 = std::clamp(yi + 1, t.y0, t.y1);
        const uint32_t* r0 = reinterpret_cast<const uint32_t*>(t.texels + size_t(y0) * t.stride);
        const uint32_t* r1 = reinterpret_cast<const uint32_t*>(t.texels + size_t(y1) * t.stride);
        top[2 * k] = r0[x0];
        top[2 * k + 1] = r0[x1];
        bottom[2 * k] = r1[x0];
        bottom[2 * k + 1] = r1[x1];
    }
    auto at = [](const uint32_t* p) { return _mm_load_si128(reinterpret_cast<const __m128i*>(p)); };
    mixPairs<SkipClear>(out, at(top), at(top + 4), at(bottom), at(bottom + 4), u, v, k);
}

template <bool SkipClear>
FUWARIKA_SSE41_LOOP void sampleAll(uint8_t* out, const QuadTexels& t, int from, int to, int n, int32_t u, int32_t v,
                                   int32_t du, int32_t dv) {
    __m128i u4 = _mm_setr_epi32(u, u + du, u + 2 * du, u + 3 * du);
    __m128i v4 = _mm_setr_epi32(v, v + dv, v + 2 * dv, v + 3 * dv);
    const __m128i stepU = kept(_mm_set1_epi32(4 * du)), stepV = kept(_mm_set1_epi32(4 * dv));
    const uint8_t* texels = t.texels;  // in locals: the stores through out could alias t
    const size_t stride = t.stride;
    const __m128i width = kept(_mm_set1_epi32(int32_t(stride / 4)));
    const Constants k = constants();
    // Clamped up to the inside run, plain through it, clamped past it.
    int i = 0;
    for (; i < from; i += 4, u4 = _mm_add_epi32(u4, stepU), v4 = _mm_add_epi32(v4, stepV))
        clampedFour<SkipClear>(out + size_t(i) * 4, t, u4, v4, k);
    if (const ClearTiles* tiles = SkipClear ? t.clearTiles : nullptr) {
        // Four pixels from a texel of a clear tile read only clear texels (they lie
        // within three texels of it): clear, as plainFour would find them.
        const uint8_t* clear = tiles->clear.data();  // in locals, as texels above
        const size_t columns = size_t(tiles->columns);
        constexpr int kShift = 16 + ClearTiles::kShift;
        for (int32_t ui = u + i * du, vi = v + i * dv; i + 4 <= to;
             i += 4, ui += 4 * du, vi += 4 * dv, u4 = _mm_add_epi32(u4, stepU), v4 = _mm_add_epi32(v4, stepV)) {
            uint8_t* at = out + size_t(i) * 4;
            if (clear[size_t(vi >> kShift) * columns + size_t(ui >> kShift)]) store(at, _mm_setzero_si128());
            else plainFour<SkipClear>(at, texels, stride, width, u4, v4, k);
        }
    }
    for (; i + 4 <= to; i += 4, u4 = _mm_add_epi32(u4, stepU), v4 = _mm_add_epi32(v4, stepV))
        plainFour<SkipClear>(out + size_t(i) * 4, texels, stride, width, u4, v4, k);
    for (; i < n; i += 4, u4 = _mm_add_epi32(u4, stepU), v4 = _mm_add_epi32(v4, stepV))
        clampedFour<SkipClear>(out + size_t(i) * 4, t, u4, v4, k);
}

}  // namespace

void sampleRow(uint8_t* out, const QuadTexels& t, int from, int to, int n, int32_t u, int32_t v, int32_t du,
               int32_t dv) {
    if (t.skipClear) sampleAll<true>(out, t, from, to, n, u, v, du, dv);
    else sampleAll<false>(out, t, from, to, n, u, v, du, dv);
}

}  // namespace engine::render::sse41

#else

namespace engine::render::sse41 {
void sampleRow(uint8_t*, const QuadTexels&, int, int, int, int32_t, int32_t, int32_t, int32_t) {}
}  // namespace engine::render::sse41

#endif
