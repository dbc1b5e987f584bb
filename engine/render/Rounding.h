// Rounding for the rasteriser's per-row values. Internal to the renderer.
#pragma once

#include <algorithm>
#include <cstdint>

namespace engine::render {

// floor and ceil for per-row values, clamped to a range where int is exact; the
// library calls would cost more than the row's arithmetic on plain x86-64.
inline int floorInt(double x) {
    x = std::clamp(x, -1e9, 1e9);
    const int i = int(x);
    return i - (x < double(i));
}
inline int ceilInt(double x) {
    x = std::clamp(x, -1e9, 1e9);
    const int i = int(x);
    return i + (x > double(i));
}

// 16.16 fixed point, rounded to nearest.
inline int32_t toFixed(double v) { return int32_t(floorInt(v * 65536.0 + 0.5)); }

}  // namespace engine::render
