/*
 * Reads the canvas back as RGBA bytes and scans the alpha of its outermost rows, then its
 * outermost columns. The first pixel that is not fully transparent ends the scan, so a picture
 * gets at most one warning.
 */
#include <cstdio>

#include "tools/assetgen/armature/Builders.h"

namespace assetgen::armature {

bool checkMargins(Canvas& canvas, const std::string& what) {
    const std::vector<uint8_t> px = canvas.rgba();
    const int w = canvas.pixelsWide(), h = canvas.pixelsHigh();
    auto alpha = [&](int x, int y) { return px[(size_t(y) * w + x) * 4 + 3]; };
    for (int x = 0; x < w; ++x)
        if (alpha(x, 0) || alpha(x, h - 1)) {
            std::fprintf(stderr, "assetgen_armature: %s is cut off at the top or bottom\n", what.c_str());
            return false;
        }
    for (int y = 0; y < h; ++y)
        if (alpha(0, y) || alpha(w - 1, y)) {
            std::fprintf(stderr, "assetgen_armature: %s is cut off at a side\n", what.c_str());
            return false;
        }
    return true;
}

}  // namespace assetgen::armature
