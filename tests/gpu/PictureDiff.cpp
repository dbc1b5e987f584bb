/*
 * Measures how far two RGBA images lie apart and puts the result into words. One pass over the
 * rows gathers the counts and the worst spot that describe() prints and withinTolerance() judges.
 */
#include "PictureDiff.h"

#include <cstdlib>

namespace gputest {

std::string PictureDiff::describe() const {
    return "largest " + std::to_string(largest) + " (at " + std::to_string(worstX) + ", " + std::to_string(worstY) +
           "), " + std::to_string(over) + " of " + std::to_string(pixels) + " pixels more than " +
           std::to_string(kClose) + " apart, " + std::to_string(far) + " more than " + std::to_string(kFar);
}

PictureDiff compare(const engine::render::Image& gpu, const engine::render::Image& cpu) {
    PictureDiff d;
    if (gpu.width() != cpu.width() || gpu.height() != cpu.height()) {
        d.largest = 255;
        return d;
    }
    d.pixels = long(gpu.width()) * gpu.height();
    for (int y = 0; y < gpu.height(); ++y) {
        const uint8_t* a = gpu.row(y);
        const uint8_t* b = cpu.row(y);
        for (int x = 0; x < gpu.width(); ++x) {
            int worst = 0;
            // A pixel is judged by its worst channel, so it counts once however many channels
            // differ: differences of 0, 3, 1, 0 give 3, which raises over but not far.
            for (int c = 0; c < 4; ++c) worst = std::max(worst, std::abs(int(a[x * 4 + c]) - int(b[x * 4 + c])));
            if (worst > PictureDiff::kClose) ++d.over;
            if (worst > PictureDiff::kFar) ++d.far;
            // Strictly greater, so among equal differences the first in row order keeps the
            // position.
            if (worst > d.largest) {
                d.largest = worst;
                d.worstX = x;
                d.worstY = y;
            }
        }
    }
    return d;
}

}  // namespace gputest
