// The engine's fixed numbers and build switches, each with the reason it is
// what it is; the one place each is written. Included by whoever needs one.
#pragma once

namespace engine::config {

// The design area in points, and the framebuffer in pixels (one point each): the
// game is laid out for a 640 x 960 portrait screen, shown whole on any other.
inline constexpr int kDesignWidth = 640;
inline constexpr int kDesignHeight = 960;

// Every rule of the game counts frames at 60 a second, and every frame steps
// exactly this much time (the float 0.016666668), so a run repeats exactly.
inline constexpr int kFramesPerSecond = 60;
inline constexpr float kFrameTime = 1.0f / float(kFramesPerSecond);

}  // namespace engine::config

// ---- build switches ----

// FUWARIKA_HAS_WORKERS: work off the frame thread (decoding files ahead, writing
// saved files, drawing bands of a frame's rows). Off with FUWARIKA_NO_WORKERS
// (CMake's FUWARIKA_WORKERS=OFF, to see a frame's whole cost on one thread) and in
// a WebAssembly build without threads; nothing the player sees depends on it.
#if defined(FUWARIKA_NO_WORKERS) || (defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__))
#define FUWARIKA_HAS_WORKERS 0
#else
#define FUWARIKA_HAS_WORKERS 1
#endif

// The renderer's vector loops: each file of one instruction set compiles its loops
// for that set alone (the rest of the engine stays portable) and the renderer
// picks a set at run time from what the CPU has. A *_LOOP is a loop called
// through the renderer's tables; the plain form is a helper inlined into one.
// FUWARIKA_AVX2: 256-bit loops on x86-64.
#define FUWARIKA_AVX2_LOOP __attribute__((target("avx2")))
#define FUWARIKA_AVX2 __attribute__((target("avx2"), always_inline)) inline
// FUWARIKA_SSE41: 128-bit loops, SSE4.1 on x86-64; in the browser Emscripten maps
// the same intrinsics onto WebAssembly SIMD, which is always there.
#if defined(__wasm_simd128__)
#define FUWARIKA_SSE41_LOOP
#define FUWARIKA_SSE41 [[gnu::always_inline]] inline
#else
#define FUWARIKA_SSE41_LOOP __attribute__((target("sse4.1")))
#define FUWARIKA_SSE41 __attribute__((target("sse4.1"), always_inline)) inline
#endif

// __EMSCRIPTEN__ (set by the browser build's compiler) also picks a plain copy
// loop in render/SpanBlend.cpp: Emscripten's memcpy of 512 bytes or more calls out
// of the module.
