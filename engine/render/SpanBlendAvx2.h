// AVX2 builds of the blend stage's common loops (normal, additive, screen, copy),
// for x86-64 CPUs that have it; chosen at run time. Their pixels equal the
// portable loops' bit for bit. Internal to the renderer.
#pragma once

#include "engine/render/SpanBlend.h"

namespace engine::render::avx2 {

enum class Pair { Copy, Normal, Add, Screen };

// Whether this build has the loops and this CPU can run them.
bool supported();
// The loop for a pair, tinted or not; null when not supported.
SpanBlender::Run loop(Pair pair, bool tinted);

}  // namespace engine::render::avx2
