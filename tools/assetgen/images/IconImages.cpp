// icons/: the application's icon, the smiling peach on a rounded pink tile, drawn
// afresh at every size a desktop or a browser asks for (no scaling of one
// picture, so the small ones stay crisp). The window, the installed menu entry
// and the browser's manifest all take theirs from here; the browser's maskable
// one too.
#include <cmath>
#include <string>

#include "tools/assetgen/common/Canvas.h"
#include "tools/assetgen/common/Draw.h"
#include "tools/assetgen/images/Families.h"

namespace assetgen::images {
namespace {

using namespace palette;

bool icon(const std::string& path, int size) {
    Canvas c(size, size);
    cairo_t* cr = c.cr();
    const double s = size;
    // The tile fills the square with a small margin, as desktop icon themes do.
    const double m = std::max(1.0, s * 0.04);
    roundedRectPath(cr, m, m, s - 2 * m, s - 2 * m, s * 0.22);
    setVerticalGradient(cr, m, kPeachLight, s - m, kPeach);
    cairo_fill_preserve(cr);
    cairo_set_line_width(cr, std::max(1.0, s * 0.03));
    setColour(cr, kPeachDeep);
    cairo_stroke(cr);
    if (size >= 48) {
        sparkle(cr, s * 0.2, s * 0.24, s * 0.08, kWhite, 0.9);
        sparkle(cr, s * 0.8, s * 0.3, s * 0.06, kWhite, 0.8);
    }
    // Below 32 pixels a face is only noise; the shape and colour carry it.
    const bool face = size >= 32;
    drawPeach(cr, s * 0.5, s * 0.53, s * 0.33, PeachLook{face, face, true});
    return c.save(path);
}

// The maskable icon a phone's launcher crops to its own shape: the tile's colours
// to every edge, and the peach inside the central circle (two fifths of the size
// in radius) that every mask keeps.
bool maskableIcon(const std::string& path, int size) {
    Canvas c(size, size);
    cairo_t* cr = c.cr();
    const double s = size;
    cairo_rectangle(cr, 0, 0, s, s);
    setVerticalGradient(cr, 0, kPeachLight, s, kPeach);
    cairo_fill(cr);
    sparkle(cr, s * 0.3, s * 0.32, s * 0.06, kWhite, 0.9);
    drawPeach(cr, s * 0.5, s * 0.52, s * 0.25, PeachLook{true, true, true});
    return c.save(path);
}

}  // namespace

int makeIconImages(const std::string& out) {
    int failed = 0;
    for (int size : kIconSizes) failed += icon(out + "/icons/fuwarika_" + std::to_string(size) + ".png", size) ? 0 : 1;
    failed += maskableIcon(out + "/icons/maskable_512.png", 512) ? 0 : 1;
    return failed;
}

}  // namespace assetgen::images
