// Which of the renderer's loops run. The portable ones define the pixels; the
// vector ones give the same pixels faster where the CPU has them: 128-bit ones
// (SSE4.1 on x86-64, WebAssembly SIMD in the browser, where Emscripten maps the
// SSE intrinsics onto it) and 256-bit ones (AVX2 on x86-64).
#pragma once

#include <optional>
#include <string_view>

namespace engine::render {

enum class CpuLoops { Portable, Sse41, Avx2 };

// The widest loops that run now: the widest this CPU has, no wider than the limit.
CpuLoops cpuLoops();

// Tests and benchmarks compare the loops: at most these from now on (the default
// is Avx2, so the widest the CPU has). Quads already being drawn keep theirs.
void limitCpuLoops(CpuLoops widest);

// "portable", "sse41" or "avx2" (the benchmarks' --loops); nothing for others.
std::optional<CpuLoops> cpuLoopsNamed(std::string_view name);

}  // namespace engine::render
