// Draws the PNG files given on the command line side by side on a checkered
// ground, each scaled to fit a cell and named below it, and saves the sheet.
// Usage: assetgen_preview <out.png> <cell-px> <columns> <png>...
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "tools/assetgen/common/Canvas.h"
#include "tools/assetgen/common/Draw.h"

// Gives each image a square cell with a 22 pixel strip below for its name, filling rows from left
// to right. Positions depend only on the argument's index, so an unreadable file leaves its cell
// empty and doesn't shift the others.
int main(int argc, char** argv) {
    if (argc < 5) {
        std::fprintf(stderr, "usage: %s <out.png> <cell-px> <columns> <png>...\n", argv[0]);
        return 2;
    }
    // At least one column, since the count is used as a divisor below.
    const int cell = std::atoi(argv[2]), cols = std::max(1, std::atoi(argv[3]));
    // Rounds up so that a partly filled row counts: 7 images in 3 columns need 3 rows.
    const int n = argc - 4, rows = (n + cols - 1) / cols, label = 22;
    assetgen::Canvas sheet(cols * cell, rows * (cell + label));
    cairo_t* cr = sheet.cr();
    for (int y = 0; y < sheet.height(); y += 16)
        for (int x = 0; x < sheet.width(); x += 16) {
            const double v = ((x + y) / 16) % 2 ? 0.55 : 0.45;
            cairo_set_source_rgb(cr, v, v, v);
            cairo_rectangle(cr, x, y, 16, 16);
            cairo_fill(cr);
        }
    for (int i = 0; i < n; ++i) {
        cairo_surface_t* img = cairo_image_surface_create_from_png(argv[4 + i]);
        if (cairo_surface_status(img) != CAIRO_STATUS_SUCCESS) continue;
        const double w = cairo_image_surface_get_width(img), h = cairo_image_surface_get_height(img);
        // Shrinks but never enlarges, and leaves 4 pixels on each side: in a 128 pixel cell, a 240
        // x 60 image is halved to 120 x 30.
        const double s = std::min(1.0, (cell - 8) / std::max(w, h));
        // i / cols is a whole-number row. With 3 columns of 128, image 4 is centred at (192, 214).
        const double cx = (i % cols) * cell + cell / 2.0, cy = (i / cols) * (cell + label) + cell / 2.0;
        cairo_save(cr);
        cairo_translate(cr, cx - w * s / 2, cy - h * s / 2);
        cairo_scale(cr, s, s);
        cairo_set_source_surface(cr, img, 0, 0);
        cairo_paint(cr);
        cairo_restore(cr);
        cairo_surface_destroy(img);
        std::string name = argv[4 + i];
        name = name.substr(name.find_last_of('/') + 1);
        assetgen::TextLook t;
        t.family = "DejaVu Sans";
        t.px = 13;
        t.outlineWidth = 3;
        t.bold = 0;
        assetgen::drawText(cr, name, cx, (i / cols) * (cell + label) + cell + label / 2.0 - 2, t);
    }
    return sheet.save(argv[1]) ? 0 : 1;
}
