// Packs rectangles into one page, row by row (tallest first), with a gap
// between them. Deterministic: equal heights keep their input order.
#pragma once

#include <vector>

namespace assetgen {

struct PackRect {
    int w = 0, h = 0;
    int x = 0, y = 0;  // filled in by pack()
};

// Places every rectangle within pageWidth; returns the page height used, or -1
// when a rectangle is wider than the page.
int pack(std::vector<PackRect>& rects, int pageWidth, int gap);

}  // namespace assetgen
