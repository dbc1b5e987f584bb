// "Guide": which gesture the play asks for, above the peach. "Tap" shows a finger
// pressing with a ripple and "タップ！"; "Slide" a finger swinging sideways
// between arrows and "スライド！". Both loop; the rest pose is the tap's start.
#include <cmath>

#include "tools/assetgen/armature/ArmatureFile.h"
#include "tools/assetgen/armature/Builders.h"
#include "tools/assetgen/armature/Signs.h"

namespace assetgen::armature {
namespace {

constexpr int kHandW = 110, kHandH = 150;
// Both the drawing and the bone's pivot in makeGuide use this point, so changing it moves the
// finger and its origin together.
constexpr double kTipX = 44, kTipY = 8;  // the fingertip on the hand canvas (y down)

// A friendly hand pointing up, the index fingertip at (kTipX, kTipY).
void drawHand(cairo_t* cr) {
    const Rgb skin = Rgb::hex(0xffe4cf), line = palette::kBrown;
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    // The fill keeps the path so that the stroke can outline the same shape. Parts are painted
    // back to front: cuff, palm, thumb, creases, then the pointing finger, each covering the
    // outlines beneath it.
    auto shape = [&](auto path) {
        path();
        setColour(cr, skin);
        cairo_fill_preserve(cr);
        cairo_set_line_width(cr, 5);
        setColour(cr, line);
        cairo_stroke(cr);
    };
    // Sleeve cuff.
    roundedRectPath(cr, 22, 118, 76, 28, 10);
    setColour(cr, palette::kPeach);
    cairo_fill_preserve(cr);
    cairo_set_line_width(cr, 5);
    setColour(cr, line);
    cairo_stroke(cr);
    // Folded fingers and palm.
    shape([&] { roundedRectPath(cr, 26, 58, 72, 66, 24); });
    // Thumb across the palm.
    shape([&] {
        cairo_new_path(cr);
        cairo_move_to(cr, 30, 92);
        cairo_curve_to(cr, 12, 84, 10, 64, 24, 60);
        cairo_curve_to(cr, 34, 58, 42, 72, 50, 84);
        cairo_close_path(cr);
    });
    // Knuckle creases of the folded fingers.
    for (int i = 0; i < 2; ++i) {
        // The creases stand at x = 64 and x = 80, right of the pointing finger, which covers x =
        // 29 to 59.
        cairo_move_to(cr, 64 + i * 16, 62);
        cairo_line_to(cr, 64 + i * 16, 74);
    }
    cairo_set_line_width(cr, 4);
    setColour(cr, line, 0.7);
    cairo_stroke(cr);
    // The pointing finger.
    shape([&] { roundedRectPath(cr, kTipX - 15, kTipY - 4, 30, 82, 15); });
    // Nail.
    roundedRectPath(cr, kTipX - 8, kTipY + 4, 16, 16, 7);
    setColour(cr, palette::kWhite, 0.8);
    cairo_fill(cr);
}

void drawRing(cairo_t* cr, double size) {
    const double c = size / 2;
    // For size 110 the radius is 45, and the 12 wide stroke reaches 51 from the centre, inside the
    // canvas half of 55. The narrower blue stroke over the same path leaves a white rim 3 wide on
    // both sides.
    cairo_arc(cr, c, c, c - 10, 0, 2 * M_PI);
    cairo_set_line_width(cr, 12);
    setColour(cr, palette::kWhite, 0.95);
    cairo_stroke_preserve(cr);
    cairo_set_line_width(cr, 6);
    setColour(cr, palette::kSkyDeep);
    cairo_stroke(cr);
}

// A fat rounded chevron pointing right.
void drawArrow(cairo_t* cr, double w, double h) {
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_move_to(cr, 8, 8);
    cairo_line_to(cr, w - 10, h / 2);
    cairo_line_to(cr, 8, h - 8);
    // The notch lies at 35% of the width, x = 21 for the 60 wide arrow; moving it right makes the
    // chevron thinner.
    cairo_line_to(cr, w * 0.35, h / 2);
    cairo_close_path(cr);
    setColour(cr, palette::kPeachDeep);
    cairo_fill_preserve(cr);
    cairo_set_line_width(cr, 5);
    setColour(cr, palette::kWhite);
    cairo_stroke(cr);
}

}  // namespace

// The pictures are saved first, then the bones are declared, then each movement is opened and
// followed by its own keys. The file is written last, once everything has been added.
int makeGuide(const std::string& out) {
    ArmatureFile f("Guide");
    int failed = 0;
    {
        Canvas c(kHandW, kHandH);
        drawHand(c.cr());
        checkMargins(c, "Guide hand");
        failed += !f.saveImage(out, "finger.png", c);
    }
    {
        Canvas c(110, 110);
        drawRing(c.cr(), 110);
        failed += !f.saveImage(out, "ring.png", c);
    }
    {
        Canvas c(60, 70);
        drawArrow(c.cr(), 60, 70);
        failed += !f.saveImage(out, "arrow.png", c);
    }
    TextLook label;
    label.px = 62;
    label.fill = palette::kWhite;
    label.fillBottom = palette::kPeachLight;
    label.outline = palette::kPeachDeep.darker(0.2);
    label.outlineWidth = 12;
    label.bold = 2;
    label.shadow = 4;
    auto tap = textSign("タップ！", label);
    failed += !f.saveImage(out, "textTap.png", *tap);
    // The same look is reused with only its colours changed, so this must come after the tap sign
    // has been made.
    label.outline = palette::kSkyDeep.darker(0.25);
    label.fillBottom = Rgb::hex(0xe6f5ff);
    auto slide = textSign("スライド！", label);
    failed += !f.saveImage(out, "textSlide.png", *slide);

    // The fingertip is the bone's origin, so a press and a swing read at the tip.
    const double tipPivotX = kTipX / kHandW, tipPivotY = (kHandH - kTipY) / kHandH;
    constexpr double kFingerY = -40, kTextY = 62;
    // Ring, arrows and slide text start transparent, so the rest pose shows just the finger and
    // the tap text.
    f.bone(BoneSpec("ring").image("ring.png").y(kFingerY).opacity(0).z(0));
    // The picture points right; half a turn makes it the left arrow.
    f.bone(BoneSpec("arrowL").image("arrow.png").x(-140).y(kFingerY + 2).rotation(180).opacity(0).z(0));
    f.bone(BoneSpec("arrowR").image("arrow.png").x(140).y(kFingerY + 2).opacity(0).z(0));
    f.bone(BoneSpec("finger").image("finger.png").pivotX(tipPivotX).pivotY(tipPivotY).x(0).y(kFingerY - 4).z(1));
    f.bone(BoneSpec("textTap").image("textTap.png").y(kTextY).z(2));
    f.bone(BoneSpec("textSlide").image("textSlide.png").y(kTextY).opacity(0).z(2));

    f.movement("Tap", 40, true, 4);
    // The finger drops from (8, -26) to (0, -44) by frame 8, stays pressed until 13 and is back by
    // 22. The last key repeats the first, so the loop has no jump.
    f.keys("finger", {Key(0).pos(8, kFingerY + 14).scale(1.0), Key(8).pos(0, kFingerY - 4).scale(0.9),
                      Key(13).pos(0, kFingerY - 4).scale(0.9), Key(22).pos(8, kFingerY + 14).scale(1.0),
                      Key(39).pos(8, kFingerY + 14).scale(1.0)});
    // The ring appears at frame 9, just after the press lands, and has faded out by 26. It stays
    // transparent to the end, so its return to the small size is not seen.
    f.keys("ring", {Key(0).alpha(0).scale(0.3).hold(), Key(9).alpha(255).scale(0.35), Key(26).alpha(0).scale(1.3),
                    Key(39).alpha(0).scale(1.3)});
    f.keys("textTap", {Key(0).scale(1.0).alpha(255), Key(9).scale(1.12), Key(16).scale(0.98), Key(22).scale(1.0)});
    // Each movement sets the other's parts to transparent itself, so what is visible does not
    // depend on which one played before.
    f.keys("textSlide", {Key(0).alpha(0)});
    f.keys("arrowL", {Key(0).alpha(0)});
    f.keys("arrowR", {Key(0).alpha(0)});

    f.movement("Slide", 60, true, 4);
    // The finger crosses from -80 to 80 in 28 frames, rests for two, and is back by 58, leaning
    // towards the side it is on.
    f.keys("finger", {Key(0).pos(-80, kFingerY).rot(-10), Key(28).pos(80, kFingerY).rot(10),
                      Key(30).pos(80, kFingerY).rot(10), Key(58).pos(-80, kFingerY).rot(-10)});
    // The arrows take turns swelling: the right one is at 1.15 from frame 15 to 30 as the finger
    // arrives there, the left one from 45 to 59 as it returns.
    f.keys("arrowL", {Key(0).alpha(255).scale(1.15), Key(15).scale(0.9), Key(30).scale(1.0), Key(45).scale(1.15),
                      Key(59).scale(1.15)});
    f.keys("arrowR", {Key(0).alpha(255).scale(1.0), Key(15).scale(1.15), Key(30).scale(1.15), Key(45).scale(0.9),
                      Key(59).scale(1.0)});
    f.keys("textSlide", {Key(0).alpha(255).rot(0), Key(15).rot(-3), Key(45).rot(3), Key(59).rot(0)});
    f.keys("textTap", {Key(0).alpha(0)});
    f.keys("ring", {Key(0).alpha(0)});

    failed += !f.write(out);
    return failed;
}

}  // namespace assetgen::armature
