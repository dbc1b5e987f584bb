// "MomoAnim": the peach of the play. The body bone "momoBase" stands on the
// armature's origin (its bottom), so the game's per-frame scale grows it upwards;
// the faces and the eight water drops ride on it. Every movement ends at rest,
// since the game holds a movement's last frame.
#include <array>
#include <cmath>

#include "tools/assetgen/armature/ArmatureFile.h"
#include "tools/assetgen/armature/Builders.h"
#include "tools/assetgen/common/Draw.h"

namespace assetgen::armature {
namespace {

constexpr double kR = 150;  // peach radius: 306 px wide at scale 1
constexpr int kBodyW = 360, kBodyH = 440;
constexpr double kBodyCy = 262;                  // body centre on the canvas (y down)
constexpr double kBottom = kBodyCy + 0.98 * kR;  // where the peach touches the ground
constexpr double kEyeLine = 0.83 * kR;           // eye line above the bottom
constexpr double kStandY = -40;                  // the body's bottom below the armature's origin
constexpr int kFaceW = 220, kFaceH = 90;
constexpr double kFaceEyeY = 32;  // eye line on the face canvas (y down)

enum class Face { Normal, Happy, Hiku };

void blush(cairo_t* cr, double cx, double cy) {
    for (int side = -1; side <= 1; side += 2) {
        cairo_save(cr);
        cairo_translate(cr, cx + side * kR * 0.52, cy + kR * 0.16);
        cairo_scale(cr, kR * 0.13, kR * 0.075);
        cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
        cairo_restore(cr);
        setColour(cr, Rgb::hex(0xff6f8f), 0.45);
        cairo_fill(cr);
    }
}

// The same face proportions as the shared peach drawing, on a canvas of its own.
void drawFace(cairo_t* cr, Face face) {
    const double cx = kFaceW / 2.0, ey = kFaceEyeY, ex = kR * 0.3;
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    blush(cr, cx, ey);
    for (int side = -1; side <= 1; side += 2) {
        const double x = cx + side * ex;
        setColour(cr, palette::kBrown);
        if (face == Face::Normal) {
            cairo_save(cr);
            cairo_translate(cr, x, ey);
            cairo_scale(cr, kR * 0.075, kR * 0.1);
            cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
            cairo_restore(cr);
            cairo_fill(cr);
            cairo_arc(cr, x + kR * 0.025, ey - kR * 0.035, kR * 0.03, 0, 2 * M_PI);
            setColour(cr, palette::kWhite);
            cairo_fill(cr);
        } else if (face == Face::Happy) {
            cairo_arc(cr, x, ey + kR * 0.04, kR * 0.09, M_PI * 1.1, M_PI * 1.9);
            cairo_set_line_width(cr, kR * 0.05);
            cairo_stroke(cr);
        } else {
            // Squeezed "> <" eyes.
            const double w = kR * 0.08, h = kR * 0.07;
            cairo_move_to(cr, x - side * w, ey - h);
            cairo_line_to(cr, x + side * w * 0.6, ey);
            cairo_line_to(cr, x - side * w, ey + h);
            cairo_set_line_width(cr, kR * 0.045);
            cairo_stroke(cr);
        }
    }
    setColour(cr, palette::kBrown);
    if (face == Face::Normal) {
        cairo_arc(cr, cx, ey + kR * 0.14, kR * 0.07, M_PI * 0.15, M_PI * 0.85);
        cairo_set_line_width(cr, kR * 0.04);
        cairo_stroke(cr);
    } else if (face == Face::Happy) {
        // An open laughing mouth.
        cairo_move_to(cr, cx - kR * 0.1, ey + kR * 0.12);
        cairo_curve_to(cr, cx - kR * 0.08, ey + kR * 0.3, cx + kR * 0.08, ey + kR * 0.3, cx + kR * 0.1, ey + kR * 0.12);
        cairo_close_path(cr);
        setColour(cr, Rgb::hex(0xc8485e));
        cairo_fill_preserve(cr);
        setColour(cr, palette::kBrown);
        cairo_set_line_width(cr, kR * 0.03);
        cairo_stroke(cr);
    } else {
        // A small wobbly mouth.
        cairo_move_to(cr, cx - kR * 0.09, ey + kR * 0.2);
        cairo_curve_to(cr, cx - kR * 0.05, ey + kR * 0.15, cx - kR * 0.02, ey + kR * 0.15, cx, ey + kR * 0.2);
        cairo_curve_to(cr, cx + kR * 0.02, ey + kR * 0.25, cx + kR * 0.05, ey + kR * 0.25, cx + kR * 0.09,
                       ey + kR * 0.2);
        cairo_set_line_width(cr, kR * 0.035);
        cairo_stroke(cr);
    }
}

// A water drop, point up, bulb down; light blue with a white gleam.
void drawDrop(cairo_t* cr, double w, double h) {
    const double cx = w / 2, r = w * 0.36, by = h - r - 3;
    cairo_move_to(cr, cx, 3);
    cairo_curve_to(cr, cx + r * 0.3, by - r * 1.2, cx + r, by - r * 0.6, cx + r, by);
    cairo_arc(cr, cx, by, r, 0, M_PI);
    cairo_curve_to(cr, cx - r, by - r * 0.6, cx - r * 0.3, by - r * 1.2, cx, 3);
    cairo_close_path(cr);
    cairo_pattern_t* g = cairo_pattern_create_radial(cx - r * 0.3, by - r * 0.3, r * 0.1, cx, by, r * 1.6);
    cairo_pattern_add_color_stop_rgba(g, 0, 0.92, 0.98, 1.0, 0.95);
    cairo_pattern_add_color_stop_rgba(g, 1, 0.55, 0.80, 0.98, 0.9);
    cairo_set_source(cr, g);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(g);
    cairo_set_line_width(cr, 2.2);
    setColour(cr, palette::kSkyDeep);
    cairo_stroke(cr);
    cairo_save(cr);
    cairo_translate(cr, cx - r * 0.38, by - r * 0.25);
    cairo_rotate(cr, -0.5);
    cairo_scale(cr, r * 0.16, r * 0.3);
    cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
    cairo_restore(cr);
    setColour(cr, palette::kWhite, 0.9);
    cairo_fill(cr);
}

// A squash-and-stretch wobble that dies out: (frame, scaleX, scaleY) triples.
std::vector<Key> wobble(std::initializer_list<std::array<double, 3>> steps) {
    std::vector<Key> keys;
    for (const auto& s : steps) keys.push_back(Key(int(s[0])).scale(s[1], s[2]));
    return keys;
}

// Shows one face for frames [from, to), the normal one otherwise.
void faceSpan(ArmatureFile& f, const char* face, int from, int to) {
    std::vector<Key> shown, normal;
    if (from > 0) {
        shown.push_back(Key(0).alpha(0).hold());
        normal.push_back(Key(0).alpha(255).hold());
    }
    shown.push_back(Key(from).alpha(255).hold());
    normal.push_back(Key(from).alpha(0).hold());
    shown.push_back(Key(to).alpha(0).hold());
    normal.push_back(Key(to).alpha(255).hold());
    f.keys(face, shown);
    f.keys("faceNormal", normal);
}

}  // namespace

int makeMomoAnim(const std::string& out) {
    ArmatureFile f("MomoAnim");
    int failed = 0;
    {
        Canvas c(kBodyW, kBodyH);
        drawPeach(c.cr(), kBodyW / 2.0, kBodyCy, kR, PeachLook{.face = false, .blush = false});
        checkMargins(c, "MomoAnim body");
        failed += !f.saveImage(out, "momoBody.png", c);
    }
    const struct {
        Face face;
        const char* file;
    } faces[] = {{Face::Normal, "faceNormal.png"}, {Face::Happy, "faceHappy.png"}, {Face::Hiku, "faceHiku.png"}};
    for (const auto& fc : faces) {
        Canvas c(kFaceW, kFaceH);
        drawFace(c.cr(), fc.face);
        checkMargins(c, fc.file);
        failed += !f.saveImage(out, fc.file, c);
    }
    constexpr int kDropW = 30, kDropH = 40;
    {
        Canvas c(kDropW, kDropH);
        drawDrop(c.cr(), kDropW, kDropH);
        failed += !f.saveImage(out, "waterDrop.png", c);
    }
    const double dropPivotY = (0.36 * kDropW + 3) / kDropH;  // the bulb's centre

    // The game places the armature at (320, 192); standing 40 points lower puts the
    // peach on the stage of the play's background.
    f.bone(BoneSpec("momoBase").image("momoBody.png").pivotX(0.5).pivotY((kBodyH - kBottom) / kBodyH).y(kStandY).z(1));
    const double faceY = kEyeLine;
    const double facePivotY = (kFaceH - kFaceEyeY) / kFaceH;
    f.bone(BoneSpec("faceNormal").parent("momoBase").image("faceNormal.png").pivotY(facePivotY).y(faceY).z(2));
    f.bone(BoneSpec("faceHappy").parent("momoBase").image("faceHappy.png").pivotY(facePivotY).y(faceY).opacity(0).z(2));
    f.bone(BoneSpec("faceHiku").parent("momoBase").image("faceHiku.png").pivotY(facePivotY).y(faceY).opacity(0).z(2));
    // Sweat on the upper body, drips low on the sides (positions from the bottom centre).
    const struct {
        const char* name;
        double x, y, rot;
    } drops[] = {
        {"waterTop00", -78, 262, -18}, {"waterTop01", 84, 250, 16}, {"waterTop02", -128, 196, -30},
        {"waterTop03", 128, 184, 28},  {"waterTop04", 18, 214, 4},  {"waterBot00", -132, 78, -12},
        {"waterBot01", 136, 92, 14},   {"waterBot02", -96, 30, -6},
    };
    for (const auto& d : drops)
        f.bone(BoneSpec(d.name)
                   .parent("momoBase")
                   .image("waterDrop.png")
                   .pivotY(dropPivotY)
                   .x(d.x)
                   .y(d.y)
                   .rotation(d.rot)
                   .z(3));

    f.movement("start", 40, false, 0);
    f.keys("momoBase",
           wobble({{0, 0, 0}, {10, 1.16, 0.86}, {18, 0.9, 1.12}, {26, 1.05, 0.96}, {33, 0.98, 1.02}, {39, 1, 1}}));
    faceSpan(f, "faceHappy", 10, 34);

    f.movement("puru00", 24, false, 2);
    f.keys("momoBase", wobble({{0, 1, 1}, {4, 1.12, 0.88}, {10, 0.94, 1.07}, {16, 1.03, 0.97}, {23, 1, 1}}));
    faceSpan(f, "faceHappy", 0, 18);

    f.movement("puru01", 24, false, 2);
    f.keys("momoBase", {Key(0).rot(0).scale(1, 1), Key(4).rot(-7).scale(1.06, 0.95), Key(10).rot(6).scale(0.97, 1.03),
                        Key(16).rot(-2).scale(1.01, 0.99), Key(23).rot(0).scale(1, 1)});
    faceSpan(f, "faceHappy", 0, 18);

    f.movement("puru10", 30, false, 2);
    f.keys("momoBase",
           wobble({{0, 1, 1}, {5, 1.2, 0.8}, {12, 0.88, 1.14}, {19, 1.06, 0.95}, {25, 0.98, 1.02}, {29, 1, 1}}));
    faceSpan(f, "faceHappy", 0, 24);

    f.movement("puru11", 30, false, 2);
    f.keys("momoBase", {Key(0).y(kStandY).scale(1, 1), Key(3).y(kStandY).scale(1.15, 0.85),
                        Key(10).y(kStandY + 42).scale(0.92, 1.1), Key(16).y(kStandY).scale(1.12, 0.88),
                        Key(22).y(kStandY).scale(0.97, 1.03), Key(29).y(kStandY).scale(1, 1)});
    faceSpan(f, "faceHappy", 0, 24);

    // The slides are posed, not played: frame 0 is the pose at -1, frame 10 rest,
    // frame 20 the pose at +1 (both with 21 frames).
    f.movement("puruHSlide", 21, false, 0);
    f.keys("momoBase", {Key(0).x(-46).rot(-14).scale(1.06, 0.95), Key(10).x(0).rot(0).scale(1, 1),
                        Key(20).x(46).rot(14).scale(1.06, 0.95)});
    // Vertical: -1 is the finger pulled up (stretched), +1 pushed down (squashed).
    f.movement("puruVSlide", 21, false, 0);
    f.keys("momoBase", {Key(0).scale(0.86, 1.18), Key(10).scale(1, 1), Key(20).scale(1.16, 0.84)});

    f.movement("hiku00", 20, false, 2);
    f.keys("momoBase",
           {Key(0).y(kStandY).scale(1, 1), Key(3).y(kStandY + 20).scale(0.93, 1.09), Key(7).y(kStandY).scale(1.1, 0.9),
            Key(12).y(kStandY).scale(0.98, 1.02), Key(19).y(kStandY).scale(1, 1)});
    faceSpan(f, "faceHiku", 0, 15);

    f.movement("hiku01", 24, false, 2);
    f.keys("momoBase",
           {Key(0).x(0).rot(0), Key(2).x(-5).rot(-4), Key(4).x(5).rot(4), Key(6).x(-5).rot(-4), Key(8).x(4).rot(3),
            Key(10).x(-3).rot(-2), Key(12).x(2).rot(1), Key(14).x(0).rot(0), Key(23).x(0).rot(0)});
    faceSpan(f, "faceHiku", 0, 17);

    failed += !f.write(out);
    return failed;
}

}  // namespace assetgen::armature
