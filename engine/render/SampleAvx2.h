// An AVX2 build of the bilinear sampler's plain run (texels all inside the frame),
// four pixels per step, for x86-64 CPUs that have it. Its pixels equal the
// portable sampler's bit for bit. Internal to the renderer.
#pragma once

#include <cstddef>
#include <cstdint>

namespace engine::render::avx2 {

// Samples pixels i in [first, last) of a row (last - first a multiple of 4) into
// out; u and v are 16.16 texel coordinates of pixel `first` (half a texel
// back), du and dv the steps. Every texel pair read lies inside the texture.
// skipClear: pixels whose texels are all clear may come out as zero (for blends
// on which a clear source has no effect). Returns false, doing nothing, when the
// CPU lacks AVX2.
bool sampleRun(uint8_t* out, const uint8_t* texels, size_t stride, int first, int last, int32_t u, int32_t v,
               int32_t du, int32_t dv, bool skipClear);

// The horizontal half of the same for a row whose two texel rows are already
// mixed into `mixed` (texel x at mixed + (x - xlo) * 4, one spare at the end).
bool horizontalRun(uint8_t* out, const uint8_t* mixed, int xlo, int first, int last, int32_t u, int32_t du);

}  // namespace engine::render::avx2
