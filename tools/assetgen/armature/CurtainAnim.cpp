// "CurtainAnim": the stage curtain in front of the roulette. At rest it is
// closed (the roulette scene shows it so before any turn); "Open" gathers both
// drapes to the sides to show the roulette, "Close" draws them shut again. The
// valance across the top stays put.
#include <cmath>

#include "tools/assetgen/armature/ArmatureFile.h"
#include "tools/assetgen/armature/Builders.h"
#include "tools/assetgen/common/Draw.h"

namespace assetgen::armature {
namespace {

constexpr int kDrapeW = 344, kDrapeH = 900;
constexpr int kValanceW = 640, kValanceH = 120;
const Rgb kRose = Rgb::hex(0xf07896), kRoseDeep = Rgb::hex(0xc94a6c), kRoseLight = Rgb::hex(0xffb0c4);

// One drape, its outer edge at the left (the right drape is drawn mirrored).
void drawDrape(cairo_t* cr, bool mirrored) {
    if (mirrored) {
        cairo_translate(cr, kDrapeW, 0);
        cairo_scale(cr, -1, 1);
    }
    const double hemY = kDrapeH - 40;
    auto outline = [&] {
        cairo_new_path(cr);
        cairo_move_to(cr, 0, 0);
        cairo_line_to(cr, kDrapeW, 0);
        cairo_line_to(cr, kDrapeW, hemY);
        // A scalloped hem.
        const int waves = 6;
        const double ww = double(kDrapeW) / waves;
        for (int i = waves; i > 0; --i) {
            const double x0 = i * ww, x1 = (i - 1) * ww;
            cairo_curve_to(cr, x0 - ww * 0.2, hemY + 34, x1 + ww * 0.2, hemY + 34, x1, hemY);
        }
        cairo_close_path(cr);
    };
    // Folds: a reflected sideways gradient, darker in the creases.
    outline();
    cairo_pattern_t* folds = cairo_pattern_create_linear(0, 0, kDrapeW / 7.0, 0);
    cairo_pattern_add_color_stop_rgb(folds, 0, kRoseDeep.r, kRoseDeep.g, kRoseDeep.b);
    cairo_pattern_add_color_stop_rgb(folds, 0.55, kRose.r, kRose.g, kRose.b);
    cairo_pattern_add_color_stop_rgb(folds, 1, kRoseLight.r, kRoseLight.g, kRoseLight.b);
    cairo_pattern_set_extend(folds, CAIRO_EXTEND_REFLECT);
    cairo_set_source(cr, folds);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(folds);
    // Light from above.
    cairo_pattern_t* light = cairo_pattern_create_linear(0, 0, 0, kDrapeH);
    cairo_pattern_add_color_stop_rgba(light, 0, 1, 1, 1, 0.18);
    cairo_pattern_add_color_stop_rgba(light, 0.6, 1, 1, 1, 0);
    cairo_pattern_add_color_stop_rgba(light, 1, 0.4, 0.1, 0.2, 0.15);
    cairo_set_source(cr, light);
    cairo_fill(cr);
    cairo_pattern_destroy(light);
    // Gold trim along the inner edge and the hem.
    cairo_move_to(cr, kDrapeW - 10, 0);
    cairo_line_to(cr, kDrapeW - 10, hemY + 4);
    cairo_set_line_width(cr, 10);
    setColour(cr, palette::kGold);
    cairo_stroke(cr);
    const int waves = 6;
    const double ww = double(kDrapeW) / waves;
    cairo_move_to(cr, kDrapeW, hemY - 4);
    for (int i = waves; i > 0; --i) {
        const double x0 = i * ww, x1 = (i - 1) * ww;
        cairo_curve_to(cr, x0 - ww * 0.2, hemY + 28, x1 + ww * 0.2, hemY + 28, x1, hemY - 4);
    }
    cairo_set_line_width(cr, 9);
    setColour(cr, palette::kGold);
    cairo_stroke(cr);
    // Tassels under the scallops.
    for (int i = 0; i < waves; ++i) {
        const double cx = (i + 0.5) * ww, cy = hemY + 30;
        cairo_move_to(cr, cx - 7, cy - 4);
        cairo_line_to(cr, cx + 7, cy - 4);
        cairo_line_to(cr, cx + 4, cy + 8);
        cairo_line_to(cr, cx - 4, cy + 8);
        cairo_close_path(cr);
        setColour(cr, palette::kGoldDeep);
        cairo_fill(cr);
    }
}

void drawValance(cairo_t* cr) {
    const double bottom = kValanceH - 30;
    const int waves = 8;
    const double ww = double(kValanceW) / waves;
    cairo_new_path(cr);
    cairo_move_to(cr, 0, 0);
    cairo_line_to(cr, kValanceW, 0);
    cairo_line_to(cr, kValanceW, bottom);
    for (int i = waves; i > 0; --i)
        cairo_curve_to(cr, i * ww - ww * 0.15, bottom + 30, (i - 1) * ww + ww * 0.15, bottom + 30, (i - 1) * ww,
                       bottom);
    cairo_close_path(cr);
    setVerticalGradient(cr, 0, kRoseDeep, kValanceH, kRose);
    cairo_fill(cr);
    // Trim and little hearts.
    for (int i = 0; i < waves; ++i) {
        cairo_move_to(cr, i * ww, bottom - 4);
        cairo_curve_to(cr, i * ww + ww * 0.15, bottom + 24, (i + 1) * ww - ww * 0.15, bottom + 24, (i + 1) * ww,
                       bottom - 4);
    }
    cairo_set_line_width(cr, 8);
    setColour(cr, palette::kGold);
    cairo_stroke(cr);
    cairo_rectangle(cr, 0, 10, kValanceW, 7);
    setColour(cr, palette::kGold);
    cairo_fill(cr);
    for (int i = 0; i < waves; ++i) {
        heartPath(cr, (i + 0.5) * ww, bottom - 28, 26);
        setColour(cr, palette::kLemon);
        cairo_fill(cr);
    }
}

}  // namespace

int makeCurtainAnim(const std::string& out) {
    ArmatureFile f("CurtainAnim");
    int failed = 0;
    for (bool right : {false, true}) {
        Canvas c(kDrapeW, kDrapeH);
        drawDrape(c.cr(), right);
        failed += !f.saveImage(out, right ? "curtainR.png" : "curtainL.png", c);
    }
    {
        Canvas c(kValanceW, kValanceH);
        drawValance(c.cr());
        failed += !f.saveImage(out, "valance.png", c);
    }
    // The armature sits at the screen's centre (320, 480); the drapes hang from
    // their outer top corners so gathering them is a scale towards the sides.
    f.bone(BoneSpec("curtainL").image("curtainL.png").pivotX(0).pivotY(1).x(-320).y(440).z(0));
    f.bone(BoneSpec("curtainR").image("curtainR.png").pivotX(1).pivotY(1).x(320).y(440).z(0));
    f.bone(BoneSpec("valance").image("valance.png").pivotX(0.5).pivotY(1).x(0).y(480).z(1));

    f.movement("Open", 36, false, 0);
    for (const char* drape : {"curtainL", "curtainR"})
        f.keys(drape, {Key(0).sx(1.0), Key(6).sx(0.94), Key(22).sx(0.24), Key(28).sx(0.19), Key(35).sx(0.22)});
    f.movement("Close", 36, false, 0);
    for (const char* drape : {"curtainL", "curtainR"})
        f.keys(drape, {Key(0).sx(0.22), Key(8).sx(0.4), Key(26).sx(1.03), Key(31).sx(0.99), Key(35).sx(1.0)});

    failed += !f.write(out);
    return failed;
}

}  // namespace assetgen::armature
