// "End": time is up. A ribbon with "しゅうりょう！" pops in with a bounce and
// two sparkles twinkle at its ends; it then holds until the result scene.
#include <cmath>

#include "tools/assetgen/armature/ArmatureFile.h"
#include "tools/assetgen/armature/Builders.h"
#include "tools/assetgen/armature/Signs.h"

namespace assetgen::armature {
namespace {

constexpr int kBannerW = 600, kBannerH = 170;

void drawBanner(cairo_t* cr) {
    // The body is 520 by 114 at (40, 24), centred across the canvas. The tails hang 26 lower and
    // end at y = 164. With half of their 5 wide outline that makes 166.5 of the 170 available, so
    // little room is left to move or enlarge them.
    const double x = 40, y = 24, w = kBannerW - 80, h = kBannerH - 56;
    // Folded tails behind both ends.
    for (int side = -1; side <= 1; side += 2) {
        // The tails end 8 short of the canvas edge and start 30 inside the body, at x = 70 and x =
        // 530. The body is painted afterwards and hides those inner ends.
        const double ex = side < 0 ? 8 : kBannerW - 8, ix = side < 0 ? x + 30 : x + w - 30;
        cairo_move_to(cr, ix, y + 26);
        cairo_line_to(cr, ex, y + 26);
        // Multiplying by the side makes the notch cut inwards at both ends: x = 30 on the left, x
        // = 570 on the right.
        cairo_line_to(cr, ex + side * -22, y + 26 + h * 0.5);
        cairo_line_to(cr, ex, y + 26 + h);
        cairo_line_to(cr, ix, y + 26 + h);
        cairo_close_path(cr);
        setColour(cr, palette::kPeachDeep.darker(0.12));
        cairo_fill_preserve(cr);
        cairo_set_line_width(cr, 5);
        setColour(cr, palette::kWhite);
        cairo_stroke(cr);
    }
    roundedRectPath(cr, x, y, w, h, 30);
    setVerticalGradient(cr, y, palette::kPeach.lighter(0.2), y + h, palette::kPeachDeep);
    cairo_fill_preserve(cr);
    cairo_set_line_width(cr, 7);
    setColour(cr, palette::kWhite);
    cairo_stroke(cr);
    roundedRectPath(cr, x + 24, y + 8, w - 48, h * 0.32, 18);
    setColour(cr, palette::kWhite, 0.3);
    cairo_fill(cr);
    TextLook t;
    t.px = 78;
    t.fill = palette::kWhite;
    t.fillBottom = palette::kLemon;
    t.outline = palette::kPeachDeep.darker(0.4);
    t.outlineWidth = 12;
    t.bold = 2;
    drawText(cr, "しゅうりょう！", kBannerW / 2.0, y + h / 2.0 + 2, t);
}

}  // namespace

int makeEnd(const std::string& out) {
    ArmatureFile f("End");
    int failed = 0;
    {
        Canvas c(kBannerW, kBannerH);
        drawBanner(c.cr());
        // The result is dropped, so a cut-off banner only warns: it is still saved and does not
        // count as a failure.
        checkMargins(c, "End banner");
        failed += !f.saveImage(out, "banner.png", c);
    }
    {
        Canvas c(110, 110);
        sparkle(c.cr(), 55, 55, 50, palette::kLemon);
        failed += !f.saveImage(out, "sparkle.png", c);
    }
    f.bone(BoneSpec("banner").image("banner.png").z(1));
    // Both sparkles share one picture and lie above the banner.
    f.bone(BoneSpec("sparkleL").image("sparkle.png").x(-236).y(50).z(2));
    f.bone(BoneSpec("sparkleR").image("sparkle.png").x(240).y(-44).z(2));

    f.movement("End", 60, false, 0);
    // Each swing overshoots less than the one before (1.07, 0.94, 1.04) until the size settles at
    // 1.0 on frame 26.
    f.keys("banner", {Key(0).scale(0.0).rot(-8), Key(8).scale(1.07).rot(3), Key(14).scale(0.94).rot(-1),
                      Key(20).scale(1.04).rot(0), Key(26).scale(1.0)});
    // The held first key keeps the sparkle invisible until frame 16 instead of fading it in. The
    // right one waits until frame 22 and turns the other way, so the two do not twinkle in step.
    f.keys("sparkleL",
           {Key(0).alpha(0).scale(0.2).hold(), Key(16).alpha(255).scale(0.3).rot(0), Key(26).scale(1.2).rot(45),
            Key(38).scale(0.7).rot(90), Key(50).scale(1.0).rot(135), Key(59).scale(1.0).rot(180)});
    f.keys("sparkleR", {Key(0).alpha(0).scale(0.2).hold(), Key(22).alpha(255).scale(0.3).rot(0),
                        Key(32).scale(1.1).rot(-45), Key(44).scale(0.7).rot(-90), Key(59).scale(0.9).rot(-150)});

    failed += !f.write(out);
    return failed;
}

}  // namespace assetgen::armature
