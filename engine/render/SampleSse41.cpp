#include "engine/render/SampleLoops.h"

#include "engine/render/MixSse41.h"

#if FUWARIKA_SIMD128

#include <algorithm>

#include "engine/render/Texture.h"

namespace engine::render::sse41 {
namespace {

// Four pixels from their texel pairs: a01 holds the pairs at pixels 0 and 1's
// texels, a23 at 2 and 3's, b01 and b23 those a row further on. From the texture
// a pair is a texel and the one right of it, b the row below; from its transpose
// (Turned) a pair is a texel and the one below it, b the column to the right.
template <bool SkipClear, bool Turned>
FUWARIKA_SSE41 void mixPairs(uint8_t* out, __m128i a01, __m128i a23, __m128i b01, __m128i b23, __m128i u, __m128i v,
                             const Constants& k) {
    if constexpr (SkipClear) {
        if (!anyAlpha(_mm_or_si128(_mm_or_si128(a01, a23), _mm_or_si128(b01, b23)))) {
            store(out, _mm_setzero_si128());  // clear texels make clear pixels
            return;
        }
    }
    const __m128i first = lefts(a01, a23), second = rights(a01, a23);
    const __m128i third = lefts(b01, b23), fourth = rights(b01, b23);
    store(out,
          Turned ? mixFour(first, third, second, fourth, u, v, k) : mixFour(first, second, third, fourth, u, v, k));
}

// Four pixels whose texels all lie inside the frame: a load for each pair; width
// is stride / 4 in each lane.
template <bool SkipClear, bool Turned>
FUWARIKA_SSE41 void plainFour(uint8_t* out, const uint8_t* texels, size_t stride, __m128i width, __m128i u, __m128i v,
                              const Constants& k) {
    const __m128i row = _mm_srai_epi32(Turned ? u : v, 16), column = _mm_srai_epi32(Turned ? v : u, 16);
    const __m128i at = _mm_slli_epi32(_mm_add_epi32(_mm_mullo_epi32(row, width), column), 2);
    const uint8_t* p0 = texels + _mm_cvtsi128_si32(at);
    const uint8_t* p1 = texels + _mm_extract_epi32(at, 1);
    const uint8_t* p2 = texels + _mm_extract_epi32(at, 2);
    const uint8_t* p3 = texels + _mm_extract_epi32(at, 3);
    mixPairs<SkipClear, Turned>(out, loadPairs(p0, p1), loadPairs(p2, p3), loadPairs(p0 + stride, p1 + stride),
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
    mixPairs<SkipClear, false>(out, at(top), at(top + 4), at(bottom), at(bottom + 4), u, v, k);
}

// The inside run's fours from i up to to, from the texture or (Turned) its
// transpose, read along its rows where the quad's rows run nearer the texture's
// columns; returns where it stopped.
template <bool SkipClear, bool Turned>
FUWARIKA_SSE41 int insideRun(uint8_t* out, const QuadTexels& t, int i, int to, int32_t u, int32_t v, int32_t du,
                             int32_t dv, __m128i& u4, __m128i& v4, __m128i stepU, __m128i stepV, const Constants& k) {
    // In locals: the stores through out could alias t.
    const uint8_t* texels = Turned ? t.transposed : t.texels;
    const size_t stride = Turned ? t.transposedStride : t.stride;
    const __m128i width = kept(_mm_set1_epi32(int32_t(stride / 4)));
    if (const ClearTiles* tiles = SkipClear ? t.clearTiles : nullptr) {
        // Four pixels from a texel of a clear tile read only clear texels (they lie
        // within three texels of it): clear, as plainFour would find them.
        const uint8_t* clear = tiles->clear.data();
        const size_t columns = size_t(tiles->columns);
        constexpr int kShift = 16 + ClearTiles::kShift;
        for (int32_t ui = u + i * du, vi = v + i * dv; i + 4 <= to;
             i += 4, ui += 4 * du, vi += 4 * dv, u4 = _mm_add_epi32(u4, stepU), v4 = _mm_add_epi32(v4, stepV)) {
            uint8_t* at = out + size_t(i) * 4;
            if (clear[size_t(vi >> kShift) * columns + size_t(ui >> kShift)]) store(at, _mm_setzero_si128());
            else plainFour<SkipClear, Turned>(at, texels, stride, width, u4, v4, k);
        }
    }
    for (; i + 4 <= to; i += 4, u4 = _mm_add_epi32(u4, stepU), v4 = _mm_add_epi32(v4, stepV))
        plainFour<SkipClear, Turned>(out + size_t(i) * 4, texels, stride, width, u4, v4, k);
    return i;
}

template <bool SkipClear>
FUWARIKA_SSE41_LOOP void sampleAll(uint8_t* out, const QuadTexels& t, int from, int to, int n, int32_t u, int32_t v,
                                   int32_t du, int32_t dv) {
    __m128i u4 = _mm_setr_epi32(u, u + du, u + 2 * du, u + 3 * du);
    __m128i v4 = _mm_setr_epi32(v, v + dv, v + 2 * dv, v + 3 * dv);
    const __m128i stepU = kept(_mm_set1_epi32(4 * du)), stepV = kept(_mm_set1_epi32(4 * dv));
    const Constants k = constants();
    // Clamped up to the inside run, plain through it, clamped past it.
    int i = 0;
    for (; i < from; i += 4, u4 = _mm_add_epi32(u4, stepU), v4 = _mm_add_epi32(v4, stepV))
        clampedFour<SkipClear>(out + size_t(i) * 4, t, u4, v4, k);
    i = t.transposed ? insideRun<SkipClear, true>(out, t, i, to, u, v, du, dv, u4, v4, stepU, stepV, k)
                     : insideRun<SkipClear, false>(out, t, i, to, u, v, du, dv, u4, v4, stepU, stepV, k);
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
