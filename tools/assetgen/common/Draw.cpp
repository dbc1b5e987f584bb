/*
 * Builds the shared shapes out of cairo paths: outlines, gradients, the peach, buttons and
 * windows. The path helpers only append to the current path and leave filling or stroking to the
 * caller, while the larger drawing functions paint in layers from back to front between a save and
 * a restore. That pair covers source, line style and transform but not the path, which a plain
 * fill or stroke clears; the preserve forms keep it for the next layer. A window draws its title
 * ribbon as a button without a label and then puts the text on top.
 */
#include "tools/assetgen/common/Draw.h"

#include <algorithm>
#include <cmath>

namespace assetgen {

void setColour(cairo_t* cr, Rgb c, double alpha) { cairo_set_source_rgba(cr, c.r, c.g, c.b, alpha); }

void roundedRectPath(cairo_t* cr, double x, double y, double w, double h, double r) {
    // Keeps opposite corners from overlapping: a 100 x 40 box asked for radius 30 gets 20.
    r = std::min({r, w / 2, h / 2});
    // Starts afresh, so no line is drawn from an earlier point. The straight sides come from cairo
    // joining each arc to the one before.
    cairo_new_sub_path(cr);
    cairo_arc(cr, x + w - r, y + r, r, -M_PI / 2, 0);
    cairo_arc(cr, x + w - r, y + h - r, r, 0, M_PI / 2);
    cairo_arc(cr, x + r, y + h - r, r, M_PI / 2, M_PI);
    cairo_arc(cr, x + r, y + r, r, M_PI, 1.5 * M_PI);
    cairo_close_path(cr);
}

void heartPath(cairo_t* cr, double cx, double cy, double s) {
    // s is the full width; the point sits at the bottom.
    const double h = s * 0.5;
    cairo_new_sub_path(cr);
    // Runs from the bottom tip up the left side to the dip, then mirrors back down the right. With
    // s = 100 the tip is 47.5 below cy and the dip 22.5 above it.
    cairo_move_to(cr, cx, cy + h * 0.95);
    cairo_curve_to(cr, cx - s * 0.18, cy + h * 0.55, cx - s * 0.5, cy + h * 0.25, cx - s * 0.5, cy - h * 0.25);
    cairo_curve_to(cr, cx - s * 0.5, cy - h * 0.85, cx - s * 0.08, cy - h * 0.95, cx, cy - h * 0.45);
    cairo_curve_to(cr, cx + s * 0.08, cy - h * 0.95, cx + s * 0.5, cy - h * 0.85, cx + s * 0.5, cy - h * 0.25);
    cairo_curve_to(cr, cx + s * 0.5, cy + h * 0.25, cx + s * 0.18, cy + h * 0.55, cx, cy + h * 0.95);
    cairo_close_path(cr);
}

void starPath(cairo_t* cr, double cx, double cy, double outer, double inner, int points, double turn) {
    cairo_new_sub_path(cr);
    for (int i = 0; i < points * 2; ++i) {
        // Outer and inner corners alternate, so five points make ten corners 36 degrees apart. The
        // -M_PI / 2 puts the first tip straight up, and turn is in radians, clockwise on screen
        // since y points down.
        const double a = turn - M_PI / 2 + i * M_PI / points;
        const double r = (i % 2 == 0) ? outer : inner;
        if (i == 0) cairo_move_to(cr, cx + r * std::cos(a), cy + r * std::sin(a));
        else cairo_line_to(cr, cx + r * std::cos(a), cy + r * std::sin(a));
    }
    cairo_close_path(cr);
}

void setVerticalGradient(cairo_t* cr, double y0, Rgb top, double y1, Rgb bottom, double alpha) {
    cairo_pattern_t* p = cairo_pattern_create_linear(0, y0, 0, y1);
    cairo_pattern_add_color_stop_rgba(p, 0, top.r, top.g, top.b, alpha);
    cairo_pattern_add_color_stop_rgba(p, 1, bottom.r, bottom.g, bottom.b, alpha);
    cairo_set_source(cr, p);
    // The context holds its own reference to the pattern, so ours can be dropped here. Cairo ties
    // the gradient to the transform in force when it becomes the source, so y0 and y1 are in the
    // caller's current coordinates.
    cairo_pattern_destroy(p);
}

void sparkle(cairo_t* cr, double cx, double cy, double size, Rgb c, double alpha) {
    cairo_save(cr);
    cairo_pattern_t* glow = cairo_pattern_create_radial(cx, cy, 0, cx, cy, size * 0.6);
    cairo_pattern_add_color_stop_rgba(glow, 0, c.r, c.g, c.b, 0.55 * alpha);
    // Alpha reaches 0 exactly at the disc's radius, so the glow shows no edge.
    cairo_pattern_add_color_stop_rgba(glow, 1, c.r, c.g, c.b, 0);
    cairo_set_source(cr, glow);
    cairo_arc(cr, cx, cy, size * 0.6, 0, 2 * M_PI);
    cairo_fill(cr);
    cairo_pattern_destroy(glow);
    // A four-pointed star with concave sides.
    const double r = size * 0.5, k = size * 0.07;
    cairo_move_to(cr, cx, cy - r);
    // Both control points sit at the same spot near the centre, which pulls the side inward. For
    // size 100 the tips are 50 out and the control points only 7 along each axis.
    cairo_curve_to(cr, cx + k, cy - k, cx + k, cy - k, cx + r, cy);
    cairo_curve_to(cr, cx + k, cy + k, cx + k, cy + k, cx, cy + r);
    cairo_curve_to(cr, cx - k, cy + k, cx - k, cy + k, cx - r, cy);
    cairo_curve_to(cr, cx - k, cy - k, cx - k, cy - k, cx, cy - r);
    cairo_close_path(cr);
    setColour(cr, c.lighter(0.6), alpha);
    cairo_fill(cr);
    cairo_restore(cr);
}

void drawPeach(cairo_t* cr, double cx, double cy, double r, PeachLook look) {
    cairo_save(cr);
    auto bodyPath = [&] {
        cairo_new_path(cr);
        cairo_move_to(cr, cx + r * 0.05, cy - r * 1.02);
        cairo_curve_to(cr, cx + r * 0.75, cy - r * 1.05, cx + r * 1.02, cy - r * 0.45, cx + r * 1.0, cy + r * 0.05);
        cairo_curve_to(cr, cx + r * 0.98, cy + r * 0.6, cx + r * 0.55, cy + r * 0.98, cx, cy + r * 0.98);
        cairo_curve_to(cr, cx - r * 0.55, cy + r * 0.98, cx - r * 0.98, cy + r * 0.6, cx - r * 1.0, cy + r * 0.05);
        cairo_curve_to(cr, cx - r * 1.02, cy - r * 0.45, cx - r * 0.7, cy - r * 0.98, cx + r * 0.05, cy - r * 1.02);
        cairo_close_path(cr);
    };
    // Soft shadow on the ground.
    cairo_save(cr);
    // A unit circle under an uneven scale makes an ellipse, here 1.6 r wide and 0.28 r high.
    // Points are transformed as they are added, so the restore before the fill keeps the shape and
    // drops the scale. The highlight, eyes and blush are made the same way.
    cairo_translate(cr, cx, cy + r * 0.98);
    cairo_scale(cr, r * 0.8, r * 0.14);
    cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
    cairo_restore(cr);
    setColour(cr, palette::kBrown, 0.18);
    cairo_fill(cr);

    bodyPath();
    // The inner circle is shifted up and left, so the palest tone falls there and the body darkens
    // toward the far side.
    cairo_pattern_t* body = cairo_pattern_create_radial(cx - r * 0.35, cy - r * 0.45, r * 0.1, cx, cy, r * 1.1);
    cairo_pattern_add_color_stop_rgb(body, 0, 1.0, 0.93, 0.90);
    cairo_pattern_add_color_stop_rgb(body, 0.45, 1.0, 0.74, 0.76);
    cairo_pattern_add_color_stop_rgb(body, 1, 0.98, 0.52, 0.60);
    cairo_set_source(cr, body);
    // The body path is kept for the yellow flush and then for the outline, whose plain stroke
    // finally clears it.
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(body);
    // A warm yellow flush toward the bottom, as on a ripe peach.
    cairo_pattern_t* warm = cairo_pattern_create_linear(0, cy, 0, cy + r);
    cairo_pattern_add_color_stop_rgba(warm, 0, 1.0, 0.88, 0.6, 0);
    cairo_pattern_add_color_stop_rgba(warm, 1, 1.0, 0.86, 0.55, 0.55);
    // Above cy the gradient extends its first stop, which has alpha 0, so the upper half is left
    // unchanged.
    cairo_set_source(cr, warm);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(warm);
    // The floor keeps the outline visible on small peaches: below r = 40 the width stays at 2.
    cairo_set_line_width(cr, std::max(2.0, r * 0.05));
    setColour(cr, Rgb::hex(0xd9607a));
    cairo_stroke(cr);

    // The cleft.
    cairo_move_to(cr, cx + r * 0.05, cy - r * 0.98);
    cairo_curve_to(cr, cx - r * 0.35, cy - r * 0.55, cx - r * 0.35, cy - r * 0.05, cx - r * 0.12, cy + r * 0.2);
    cairo_set_line_width(cr, std::max(1.5, r * 0.04));
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    setColour(cr, Rgb::hex(0xe86f88), 0.8);
    cairo_stroke(cr);
    // Highlight.
    cairo_save(cr);
    cairo_translate(cr, cx - r * 0.5, cy - r * 0.5);
    cairo_rotate(cr, -0.7);
    cairo_scale(cr, r * 0.22, r * 0.12);
    cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
    cairo_restore(cr);
    setColour(cr, palette::kWhite, 0.75);
    cairo_fill(cr);

    // Leaf and stem.
    cairo_save(cr);
    // Moves the origin to the foot of the stem, so the stem and leaf points below are offsets from
    // it.
    cairo_translate(cr, cx + r * 0.12, cy - r * 0.98);
    cairo_move_to(cr, 0, 0);
    cairo_curve_to(cr, r * 0.02, -r * 0.12, r * 0.05, -r * 0.18, r * 0.1, -r * 0.22);
    cairo_set_line_width(cr, std::max(2.0, r * 0.07));
    setColour(cr, Rgb::hex(0x8a5a3c));
    cairo_stroke(cr);
    // Turned only after the stem is stroked, so just the leaf tilts, anticlockwise on screen.
    cairo_rotate(cr, -0.45);
    cairo_move_to(cr, r * 0.05, -r * 0.12);
    cairo_curve_to(cr, r * 0.25, -r * 0.42, r * 0.6, -r * 0.38, r * 0.72, -r * 0.2);
    cairo_curve_to(cr, r * 0.5, -r * 0.02, r * 0.2, -r * 0.0, r * 0.05, -r * 0.12);
    cairo_close_path(cr);
    setVerticalGradient(cr, -r * 0.4, palette::kLeaf.lighter(0.2), 0, palette::kLeafDeep);
    cairo_fill_preserve(cr);
    cairo_set_line_width(cr, std::max(1.5, r * 0.035));
    setColour(cr, palette::kLeafDeep.darker(0.2));
    cairo_stroke(cr);
    // The vein is stroked in the dark green still set from the leaf's edge; only the width
    // changes.
    cairo_move_to(cr, r * 0.08, -r * 0.13);
    cairo_curve_to(cr, r * 0.3, -r * 0.22, r * 0.5, -r * 0.22, r * 0.66, -r * 0.2);
    cairo_set_line_width(cr, std::max(1.0, r * 0.02));
    cairo_stroke(cr);
    cairo_restore(cr);

    if (look.face) {
        const double ey = cy + r * 0.15, ex = r * 0.3;
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        for (int side = -1; side <= 1; side += 2) {
            const double x = cx + side * ex;
            if (look.happy) {
                // With y pointing down, angles from 1.1 to 1.9 pi pass over the top of the circle,
                // so closed eyes arch upward. The mouth below uses 0.15 to 0.85 pi, the lower
                // side, and so curves into a smile.
                cairo_arc(cr, x, ey + r * 0.04, r * 0.09, M_PI * 1.1, M_PI * 1.9);
                cairo_set_line_width(cr, std::max(2.0, r * 0.05));
                setColour(cr, palette::kBrown);
                cairo_stroke(cr);
            } else {
                cairo_save(cr);
                cairo_translate(cr, x, ey);
                cairo_scale(cr, r * 0.075, r * 0.1);
                cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
                cairo_restore(cr);
                setColour(cr, palette::kBrown);
                cairo_fill(cr);
                // The glint is offset to the right in both eyes rather than mirrored by side, as
                // if lit from one direction.
                cairo_arc(cr, x + r * 0.025, ey - r * 0.035, r * 0.03, 0, 2 * M_PI);
                setColour(cr, palette::kWhite);
                cairo_fill(cr);
            }
            if (look.blush) {
                cairo_save(cr);
                cairo_translate(cr, cx + side * r * 0.52, ey + r * 0.16);
                cairo_scale(cr, r * 0.13, r * 0.075);
                cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
                cairo_restore(cr);
                setColour(cr, Rgb::hex(0xff6f8f), 0.45);
                cairo_fill(cr);
            }
        }
        // A small smiling mouth.
        cairo_arc(cr, cx, ey + r * 0.14, r * 0.07, M_PI * 0.15, M_PI * 0.85);
        cairo_set_line_width(cr, std::max(2.0, r * 0.04));
        setColour(cr, palette::kBrown);
        cairo_stroke(cr);
    }
    cairo_restore(cr);
}

void drawButton(cairo_t* cr, double x, double y, double w, double h, const std::string& label, ButtonLook look) {
    cairo_save(cr);
    // A negative radius means half the face height, which gives a pill: h = 50 with depth 6 gives
    // 22.
    const double r = look.radius < 0 ? (h - look.depth) / 2 : look.radius;
    const double faceH = h - look.depth;
    // Shadow edge below the face: the part that makes it read as pressable.
    roundedRectPath(cr, x, y + look.depth, w, faceH, r);
    setColour(cr, look.body.darker(0.28));
    cairo_fill(cr);
    roundedRectPath(cr, x, y, w, faceH, r);
    setVerticalGradient(cr, y, look.body.lighter(0.35), y + faceH, look.body);
    cairo_fill_preserve(cr);
    cairo_set_line_width(cr, 3);
    // The stroke is centred on the path, so this rim reaches 1.5 units beyond the face on each
    // side.
    setColour(cr, palette::kWhite, 0.9);
    cairo_stroke(cr);
    // Gloss on the upper half.
    roundedRectPath(cr, x + r * 0.35 + 4, y + 5, w - 2 * (r * 0.35 + 4), faceH * 0.4, r * 0.7);
    setColour(cr, palette::kWhite, 0.35);
    cairo_fill(cr);
    if (!label.empty()) {
        TextLook t;
        t.px = look.labelPx;
        t.outline = look.body.darker(0.45);
        // The outline grows with the label, about 7.5 at 34 px, but does not drop below 4.
        t.outlineWidth = std::max(4.0, look.labelPx * 0.22);
        // Centred on the face rather than on the whole height, which includes the darker base
        // edge.
        drawText(cr, label, x + w / 2, y + faceH / 2 + 1, t);
    }
    cairo_restore(cr);
}

void drawWindow(cairo_t* cr, double x, double y, double w, double h, WindowLook look) {
    cairo_save(cr);
    // Drop shadow.
    roundedRectPath(cr, x + 2, y + 6, w - 4, h - 6, look.radius);
    setColour(cr, palette::kBrown, 0.22);
    cairo_fill(cr);
    // The frame stops 6 short of h, and the shadow, set 6 lower, fills that strip down to y + h.
    roundedRectPath(cr, x, y, w, h - 6, look.radius);
    setVerticalGradient(cr, y, look.frame.lighter(0.3), y + h, look.frame);
    cairo_fill_preserve(cr);
    cairo_set_line_width(cr, 3);
    setColour(cr, look.frame.darker(0.3));
    cairo_stroke(cr);
    // The panel's corner radius shrinks by the same rim as its sides, so the two curves run
    // parallel: 36 with a rim of 12 gives 24.
    const double in = look.rim;
    roundedRectPath(cr, x + in, y + in, w - 2 * in, h - 6 - 2 * in, std::max(4.0, look.radius - in));
    setVerticalGradient(cr, y + in, look.panel, y + h - in, look.panel.mix(look.frame, 0.08));
    cairo_fill_preserve(cr);
    cairo_set_line_width(cr, 2.5);
    setColour(cr, palette::kWhite);
    cairo_stroke(cr);
    // Faint stitching just inside the panel edge.
    roundedRectPath(cr, x + in + 7, y + in + 7, w - 2 * in - 14, h - 6 - 2 * in - 14,
                    std::max(3.0, look.radius - in - 7));
    const double dash[] = {8, 7};
    cairo_set_dash(cr, dash, 2, 0);
    cairo_set_line_width(cr, 2);
    setColour(cr, look.frame, 0.45);
    cairo_stroke(cr);
    // Back to solid lines, since the title ribbon below strokes its rim in this same context.
    cairo_set_dash(cr, nullptr, 0, 0);
    if (!look.title.empty()) {
        TextLook t;
        t.px = look.titlePx;
        double tw = 0, th = 0;
        // Measured first because the ribbon's width follows the title, with 30 to spare at each
        // end.
        measureText(cr, look.title, t, &tw, &th);
        const double rw = tw + 60, rh = look.titlePx * 1.5;
        // The ribbon rises above the window's top edge by 45% of its height, about 23 for a 34 px
        // title, so the canvas needs room above y.
        drawButton(cr, x + (w - rw) / 2, y - rh * 0.45, rw, rh, "", ButtonLook{look.frame.darker(0.05), -1, 0, 5});
        t.outline = look.frame.darker(0.45);
        // The 5 here is the depth given to the ribbon's button; the two must change together to
        // keep the title centred on its face.
        drawText(cr, look.title, x + w / 2, y - rh * 0.45 + (rh - 5) / 2, t);
    }
    cairo_restore(cr);
}

}  // namespace assetgen
