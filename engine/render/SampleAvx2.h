// AVX2 builds of the bilinear sampler, four or eight pixels a step, for x86-64
// CPUs that have it. Its pixels equal the portable sampler's bit for bit.
// Internal to the renderer.
#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/render/Sample.h"

namespace engine::render::avx2 {

// Samples a row of n pixels of a quad into out: u and v are 16.16 texel
// coordinates of pixel 0 (half a texel back), du and dv the steps; pixels in
// [from, to) have all their texels inside the frame, the others are clamped to
// it. Returns false, doing nothing, when the CPU lacks AVX2.
bool sampleRow(uint8_t* out, const QuadTexels& texels, int from, int to, int n, int32_t u, int32_t v, int32_t du,
               int32_t dv);

// Mixes count texels (a multiple of four) of two texel rows with weight wy of the
// lower one, (top * (256 - wy) + bottom * wy) >> 8 per channel, into out.
bool verticalRun(uint8_t* out, const uint8_t* top, const uint8_t* bottom, int count, uint16_t wy);

// The horizontal half of the same for a row whose two texel rows are already
// mixed into `mixed` (texel x at mixed + (x - xlo) * 4, eight spare at the end).
bool horizontalRun(uint8_t* out, const uint8_t* mixed, int xlo, int first, int last, int32_t u, int32_t du);

}  // namespace engine::render::avx2
