/*
 * Picks the loop width from two inputs, a process-wide limit and what the CPU or build target
 * supports. Both are read at each cpuLoops call, so a new limit affects later calls only.
 */
#include "engine/render/CpuLoops.h"

#include <algorithm>
#include <atomic>

namespace engine::render {
namespace {

std::atomic<CpuLoops> limit{CpuLoops::Avx2};

CpuLoops widestOfThisCpu() {
#if defined(__wasm_simd128__)
    return CpuLoops::Sse41;
#elif defined(__x86_64__) && defined(__GNUC__)
    // Static, so the CPU is probed once.
    static const CpuLoops widest = __builtin_cpu_supports("avx2")     ? CpuLoops::Avx2
                                   : __builtin_cpu_supports("sse4.1") ? CpuLoops::Sse41
                                                                      : CpuLoops::Portable;
    return widest;
#else
    return CpuLoops::Portable;
#endif
}

}  // namespace

// Relies on the enum running from narrowest to widest: a limit of Sse41 on an AVX2 CPU gives
// Sse41.
CpuLoops cpuLoops() { return std::min(limit.load(std::memory_order_relaxed), widestOfThisCpu()); }

void limitCpuLoops(CpuLoops widest) { limit.store(widest, std::memory_order_relaxed); }

std::optional<CpuLoops> cpuLoopsNamed(std::string_view name) {
    if (name == "portable") return CpuLoops::Portable;
    if (name == "sse41") return CpuLoops::Sse41;
    if (name == "avx2") return CpuLoops::Avx2;
    return std::nullopt;
}

}  // namespace engine::render
