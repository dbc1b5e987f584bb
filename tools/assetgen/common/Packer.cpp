/*
 * Sorts indices instead of the rectangles, so positions land in the caller's own order; the first
 * rectangle in each row is its tallest and sets the row height.
 */
#include "tools/assetgen/common/Packer.h"

#include <algorithm>
#include <numeric>

namespace assetgen {

int pack(std::vector<PackRect>& rects, int pageWidth, int gap) {
    std::vector<size_t> order(rects.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return rects[a].h > rects[b].h; });
    int x = gap, y = gap, rowH = 0;
    for (size_t i : order) {
        PackRect& r = rects[i];
        // Margins count on both sides: a page of 100 with gap 2 takes widths up to 96.
        if (r.w + 2 * gap > pageWidth) return -1;
        if (x + r.w + gap > pageWidth) {
            x = gap;
            y += rowH + gap;
            rowH = 0;
        }
        r.x = x;
        r.y = y;
        x += r.w + gap;
        rowH = std::max(rowH, r.h);
    }
    return y + rowH + gap;
}

}  // namespace assetgen
