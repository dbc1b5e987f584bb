// How far the GPU's picture lies from the CPU renderer's, and the tolerance the
// tests hold it to.
#pragma once

#include <string>

#include "engine/render/Image.h"

namespace gputest {

struct PictureDiff {
    int largest = 0;  // the largest difference of one channel anywhere
    long over = 0;    // pixels with a channel more than kClose apart
    long far = 0;     // pixels with a channel more than kFar apart
    long pixels = 0;
    int worstX = 0, worstY = 0;

    // Bilinear weights and blend sums are rounded a little differently on a GPU
    // (its filter may truncate where ours rounds; it blends the whole sum where
    // ours rounds each product, and some GPUs truncate each blend): a level or
    // two on a channel, up to four where several layers meet. And a turned
    // quad's edge that passes within the GPU's sub-pixel grid of a pixel centre
    // may fall on its other side: a few lone pixels of a whole level's difference
    // (upright quads get their edges on whole pixels, see uprightCoverage).
    static constexpr int kClose = 2;
    static constexpr double kCloseShare = 0.999;  // of the pixels within kClose
    static constexpr int kFar = 8;
    static constexpr long kFarPixels = 30;  // at most this many further than kFar (0.005 %)

    double closeShare() const { return pixels ? 1.0 - double(over) / double(pixels) : 1.0; }
    bool withinTolerance() const { return closeShare() >= kCloseShare && far <= kFarPixels; }
    std::string describe() const;
};

// Both images of one size; alpha compared as the colours are.
PictureDiff compare(const engine::render::Image& gpu, const engine::render::Image& cpu);

}  // namespace gputest
