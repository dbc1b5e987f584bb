// The vector builds of the bilinear sampler's loops: AVX2 ones (eight or four
// pixels a step) and 128-bit ones (four a step; SSE4.1, or WebAssembly SIMD in
// the browser). Their pixels equal the portable sampler's bit for bit. Each set
// is defined where its build has the instruction set and empty elsewhere; the
// sampler calls only the set cpuLoops() names. Internal to the renderer.
#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/render/Sample.h"

namespace engine::render {

struct SampleLoops {
    // Samples a row of n pixels (a multiple of four) of a quad into out: u and v
    // are 16.16 texel coordinates of pixel 0 (half a texel back), du and dv the
    // steps; pixels in [from, to) have all their texels inside the frame, the
    // others are clamped to it.
    void (*row)(uint8_t* out, const QuadTexels& texels, int from, int to, int n, int32_t u, int32_t v, int32_t du,
                int32_t dv);
    // Mixes count texels (a multiple of four) of two texel rows with weight wy of
    // the lower one, (top * (256 - wy) + bottom * wy) >> 8 per channel, into out.
    void (*vertical)(uint8_t* out, const uint8_t* top, const uint8_t* bottom, int count, uint16_t wy);
    // The horizontal half of the same for pixels [first, last) (a multiple of four)
    // of a row whose two texel rows are already mixed into `mixed` (texel x at
    // mixed + (x - xlo) * 4, eight spare at the end).
    void (*horizontal)(uint8_t* out, const uint8_t* mixed, int xlo, int first, int last, int32_t u, int32_t du);
    // Which of the texture's cached forms (QuadTexels) row reads.
    bool readsTransposed, readsClearTiles;
};

// The functions of each set, as SampleLoops names them.
namespace avx2 {
void sampleRow(uint8_t* out, const QuadTexels& texels, int from, int to, int n, int32_t u, int32_t v, int32_t du,
               int32_t dv);
void verticalRun(uint8_t* out, const uint8_t* top, const uint8_t* bottom, int count, uint16_t wy);
void horizontalRun(uint8_t* out, const uint8_t* mixed, int xlo, int first, int last, int32_t u, int32_t du);
}  // namespace avx2
namespace sse41 {
void sampleRow(uint8_t* out, const QuadTexels& texels, int from, int to, int n, int32_t u, int32_t v, int32_t du,
               int32_t dv);
void verticalRun(uint8_t* out, const uint8_t* top, const uint8_t* bottom, int count, uint16_t wy);
void horizontalRun(uint8_t* out, const uint8_t* mixed, int xlo, int first, int last, int32_t u, int32_t du);
}  // namespace sse41

}  // namespace engine::render
