// The vector builds of the blend stage's common loops (normal, additive, screen,
// copy): AVX2 ones and 128-bit ones (SSE4.1, or WebAssembly SIMD in the browser),
// each giving the portable loops' pixels bit for bit. Internal to the renderer.
#pragma once

#include "engine/render/SpanBlend.h"

namespace engine::render {

enum class BlendPair { Copy, Normal, Add, Screen };

// The loop for a pair, tinted or not, for runs of whole blocks of kWidth pixels;
// null where this build lacks the loops. The caller makes sure the CPU has them
// (cpuLoops()).
namespace avx2 {
constexpr int kWidth = 8;
SpanBlender::Run loop(BlendPair pair, bool tinted);
}  // namespace avx2
namespace sse41 {
constexpr int kWidth = 4;
SpanBlender::Run loop(BlendPair pair, bool tinted);
}  // namespace sse41

// A set's loop for a pair from its Set::run<Pair, Tinted>.
template <class Set>
SpanBlender::Run loopOf(BlendPair pair, bool tinted) {
    switch (pair) {
        case BlendPair::Copy:
            return tinted ? &Set::template run<BlendPair::Copy, true> : &Set::template run<BlendPair::Copy, false>;
        case BlendPair::Normal:
            return tinted ? &Set::template run<BlendPair::Normal, true> : &Set::template run<BlendPair::Normal, false>;
        case BlendPair::Add:
            return tinted ? &Set::template run<BlendPair::Add, true> : &Set::template run<BlendPair::Add, false>;
        case BlendPair::Screen: break;
    }
    return tinted ? &Set::template run<BlendPair::Screen, true> : &Set::template run<BlendPair::Screen, false>;
}

}  // namespace engine::render
