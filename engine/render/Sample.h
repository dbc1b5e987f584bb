// The bilinear sampler: the texels under n pixels of one target row, filtered with
// 8-bit weights (colour and alpha apart, as GL filters straight textures) and
// clamped to a frame of the texture. The portable loops in Sample.cpp define the
// pixels; the vector loops of SampleLoops.h give the same ones where the CPU has
// them. Internal to the renderer.
#pragma once

#include <cstddef>
#include <cstdint>

namespace engine::render {

struct ClearTiles;
struct SampleLoops;

// One quad's texels as the sampler reads them, set once per quad.
struct QuadTexels {
    const uint8_t* texels = nullptr;
    size_t stride = 0;                   // bytes a row (rows packed: width * 4)
    int x0 = 0, x1 = 0, y0 = 0, y1 = 0;  // the frame's texels, inclusive
    // Bytes from a texel to the one rows a few below this one read, fetched early.
    ptrdiff_t ahead = 0;
    // The texture turned over its diagonal (texel (x, y) at (y, x)), or null: the
    // vector loops read rows turned near a quarter turn along its rows. Its
    // stride, and ahead as it sees it.
    const uint8_t* transposed = nullptr;
    size_t transposedStride = 0;
    ptrdiff_t transposedAhead = 0;
    // Pixels whose texels are all clear may be left zero: only for blends on which
    // a clear source has no effect (a screen blend ignores alpha, so not there).
    bool skipClear = false;
    // The texture's clear tiles, or null: given where skipClear holds and a pixel
    // steps at most a texel along each axis, for the vector loops that read them.
    const ClearTiles* clearTiles = nullptr;
    // The vector loops to run, or null for the portable ones.
    const SampleLoops* loops = nullptr;
};

// The vector loops cpuLoops() names, or null.
const SampleLoops* sampleLoopsOfThisCpu();

// Samples n pixels along a row into out. u and v are 16.16 texel coordinates of
// pixel 0 moved back by half a texel (so the integer part names the upper-left
// texel), du and dv the steps a pixel, invDu and invDv their inverses (or 0).
void sampleBilinear(uint32_t* out, const QuadTexels& texels, int32_t u, int32_t v, int32_t du, int32_t dv, double invDu,
                    double invDv, int n);

}  // namespace engine::render
