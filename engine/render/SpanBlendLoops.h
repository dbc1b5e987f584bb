// The vector builds of the blend stage's common loops (normal, additive, screen,
// copy): AVX2 ones and 128-bit ones (SSE4.1, or WebAssembly SIMD in the browser),
// each giving the portable loops' pixels bit for bit. Internal to the renderer.
#pragma once

#include "engine/render/SpanBlend.h"

namespace engine::render {

enum class BlendPair { Copy, Normal, Add, Screen };

// The loop for a pair, tinted or not; null where this build lacks the loops. The
// caller makes sure the CPU has them (cpuLoops()).
namespace avx2 {
SpanBlender::Run loop(BlendPair pair, bool tinted);
}
namespace sse41 {
SpanBlender::Run loop(BlendPair pair, bool tinted);
}

}  // namespace engine::render
