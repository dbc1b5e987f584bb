// How far the GPU's picture lies from the CPU renderer's, and the tolerance the
// tests hold it to.
#pragma once

#include <string>

#include "engine/render/Image.h"

namespace gputest {

struct PictureDiff {
    int largest = 0;  // the largest difference of one channel anywhere
    long over = 0;    // pixels with a channel more than kClose apart
    long pixels = 0;
    int worstX = 0, worstY = 0;

    // Bilinear weights and blend sums are rounded a little differently on a GPU
    // (its filter may truncate where ours rounds; it blends the whole sum where
    // ours rounds each product): a level or two on a channel. An edge through a
    // pixel centre within the GPU's sub-pixel grid may also fall on the other side.
    static constexpr int kClose = 2;
    static constexpr double kCloseShare = 0.999;  // of the pixels within kClose
    static constexpr int kLargest = 8;            // no channel further anywhere

    double closeShare() const { return pixels ? 1.0 - double(over) / double(pixels) : 1.0; }
    bool withinTolerance() const { return closeShare() >= kCloseShare && largest <= kLargest; }
    std::string describe() const;
};

// Both images of one size; alpha compared as the colours are.
PictureDiff compare(const engine::render::Image& gpu, const engine::render::Image& cpu);

}  // namespace gputest
