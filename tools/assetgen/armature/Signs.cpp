/*
 * Draws two kinds of picture, each on its own new canvas that the caller then owns. Text is
 * measured on a small scratch canvas first, because the final canvas can only be sized once the
 * ink is known. The burst paints thin wedges and a central disc from one shared radial gradient,
 * so both fade together toward the rim.
 */
#include "tools/assetgen/armature/Signs.h"

#include <cmath>

namespace assetgen::armature {

std::unique_ptr<Canvas> textSign(const std::string& utf8, const TextLook& look, int margin) {
    double w = 0, h = 0;
    {
        Canvas probe(8, 8);
        measureText(probe.cr(), utf8, look, &w, &h);
    }
    // Shadow room is added once per axis while the text stays centred. With margin 12 and shadow
    // 6, each side length grows by 30.
    const int cw = int(std::ceil(w)) + 2 * margin + int(look.shadow),
              ch = int(std::ceil(h)) + 2 * margin + int(look.shadow);
    auto c = std::make_unique<Canvas>(cw, ch);
    drawText(c->cr(), utf8, cw / 2.0, ch / 2.0, look);
    return c;
}

std::unique_ptr<Canvas> burst(int size, Rgb colour, int rays) {
    auto c = std::make_unique<Canvas>(size, size);
    cairo_t* cr = c->cr();
    const double cx = size / 2.0, r = size / 2.0 - 2;
    cairo_pattern_t* glow = cairo_pattern_create_radial(cx, cx, 0, cx, cx, r);
    cairo_pattern_add_color_stop_rgba(glow, 0, colour.r, colour.g, colour.b, 0.9);
    cairo_pattern_add_color_stop_rgba(glow, 0.55, colour.r, colour.g, colour.b, 0.35);
    cairo_pattern_add_color_stop_rgba(glow, 1, colour.r, colour.g, colour.b, 0);
    for (int i = 0; i < rays; ++i) {
        // Each wedge covers 45% of its step: 16 rays are 22.5 degrees apart and about 10 wide.
        const double a0 = 2 * M_PI * i / rays, half = M_PI / rays * 0.45;
        cairo_move_to(cr, cx, cx);
        cairo_line_to(cr, cx + r * std::cos(a0 - half), cx + r * std::sin(a0 - half));
        cairo_line_to(cr, cx + r * std::cos(a0 + half), cx + r * std::sin(a0 + half));
        cairo_close_path(cr);
    }
    cairo_set_source(cr, glow);
    cairo_fill(cr);
    cairo_arc(cr, cx, cx, r * 0.35, 0, 2 * M_PI);
    cairo_set_source(cr, glow);
    cairo_fill(cr);
    cairo_pattern_destroy(glow);
    return c;
}

}  // namespace assetgen::armature
