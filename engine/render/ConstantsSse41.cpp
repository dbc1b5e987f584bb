#include "engine/render/Simd128.h"

#if defined(__wasm_simd128__)

namespace engine::render::sse41 {

// In a file of their own, so that the loops' compiler cannot fold them into
// constants again (Simd128.h says why).
extern const uint32_t kConstants[5] = {0x00800080, 0x00ff00ff, 0x01000100, 0x03020100, 0x04040404};

}  // namespace engine::render::sse41

#endif
