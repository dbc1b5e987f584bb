// Menu/: the main menu's background, buttons and icons, the status windows,
// the result window with its marks, the ad-bonus offer and the options window.
#include <cmath>
#include <string>

#include "tools/assetgen/common/Canvas.h"
#include "tools/assetgen/common/Draw.h"
#include "tools/assetgen/common/Rng.h"
#include "tools/assetgen/images/Families.h"

namespace assetgen::images {
namespace {

using namespace palette;

// Draws the menu scene's pictures with cairo, one PNG per call. makeMenuImages at the end names
// the files and passes the sizes, labels and colours that vary; each helper above it opens its own
// Canvas, paints from back to front and returns the result of Canvas::save. The helpers share no
// state, and makeMenuImages only adds up their failures. Order matters inside a helper: later
// paint covers earlier paint, and a cairo fill or stroke without "preserve" clears the current
// path.
bool bgMenu(const std::string& path) {
    Canvas c(640, 960);
    cairo_t* cr = c.cr();
    setVerticalGradient(cr, 0, kPeachLight, 960, Rgb::hex(0xffd6df));
    cairo_paint(cr);
    // Soft diagonal stripes and polka dots.
    cairo_save(cr);
    // Each stripe is 24 wide, repeats every 48 and leans 960 to the right over the full height.
    // The count therefore starts far to the left: i = -20 begins at x -960 on top and meets the
    // bottom edge at x 0. Starting at 0 would leave the lower left triangle bare.
    for (int i = -20; i < 40; ++i) {
        cairo_move_to(cr, i * 48, 0);
        cairo_line_to(cr, i * 48 + 960, 960);
        cairo_line_to(cr, i * 48 + 984, 960);
        cairo_line_to(cr, i * 48 + 24, 0);
        cairo_close_path(cr);
    }
    setColour(cr, kWhite, 0.18);
    cairo_fill(cr);
    cairo_restore(cr);
    // Odd rows start half a step to the right, which staggers the dots: y 64 gives 1 % 2 * 32 =
    // 32, y 128 gives 0. Both limits run past the canvas so that dots cut by the right and bottom
    // edges still appear.
    for (int y = 0; y < 1000; y += 64)
        for (int x = (y / 64) % 2 * 32; x < 680; x += 64) {
            cairo_arc(cr, x, y, 7, 0, 2 * M_PI);
            setColour(cr, kWhite, 0.45);
            cairo_fill(cr);
        }
    // A few small peaches and leaves scattered around the edges.
    Rng rng(31);
    // Peach centres. Each spot takes two numbers from the generator, the tilt and then the size,
    // so inserting a spot changes the look of those after it, while appending one leaves the rest
    // alone.
    const double spots[][2] = {{40, 40}, {600, 70}, {36, 560}, {604, 520}, {60, 910}, {590, 900}};
    for (auto& s : spots) {
        cairo_save(cr);
        cairo_translate(cr, s[0], s[1]);
        cairo_rotate(cr, rng.uniform(-0.4, 0.4));
        drawPeach(cr, 0, 0, rng.uniform(20, 28), PeachLook{false, false, false});
        cairo_restore(cr);
    }
    return c.save(path);
}

// The label is drawn here and not by drawButton, because its height depends on the second line:
// alone it centres on y 55, with a subtitle it moves up to 47 and the subtitle takes 84. An empty
// sub selects the one-line form.
bool bigButton(const std::string& path, const std::string& label, const std::string& sub, Rgb body) {
    // 300 x 120 with an 8-point margin so neighbours in the 2 x 2 block keep a gap.
    Canvas c(300, 120);
    cairo_t* cr = c.cr();
    drawButton(cr, 8, 8, 284, 104, "", ButtonLook{body, 34, 0, 8});
    TextLook t;
    t.px = 40;
    t.outline = body.darker(0.45);
    t.outlineWidth = 8;
    drawText(cr, label, 150, sub.empty() ? 55 : 47, t);
    if (!sub.empty()) {
        TextLook s;
        s.px = 18;
        s.outline = body.darker(0.4);
        s.outlineWidth = 4;
        s.bold = 0.8;
        drawText(cr, sub, 150, 84, s);
    }
    return c.save(path);
}

// The glyph number picks the picture: 0 is the gear, 1 the question mark, and any other value
// falls through to the trophy. The edge tone is derived from the button's body colour, so a new
// colour needs no second value.
bool icon(const std::string& path, Rgb body, int glyph) {
    Canvas c(80, 80);
    cairo_t* cr = c.cr();
    drawButton(cr, 3, 3, 74, 74, "", ButtonLook{body, 37, 0, 6});
    const double cx = 40, cy = 37;
    const Rgb ink = kWhite, edge = body.darker(0.45);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    if (glyph == 0) {  // gear
        for (int pass = 0; pass < 2; ++pass) {
            cairo_new_path(cr);
            for (int i = 0; i < 8; ++i) {
                cairo_save(cr);
                cairo_translate(cr, cx, cy);
                cairo_rotate(cr, i * M_PI / 4);
                // cairo stores path points already transformed, and restore does not touch the
                // path. Each tooth thus keeps its own rotation while the next one starts again
                // from the unrotated canvas.
                cairo_rectangle(cr, -5, -21, 10, 10);
                cairo_restore(cr);
            }
            // Without a new sub-path the arc would be joined to the last tooth by a straight line.
            cairo_new_sub_path(cr);
            cairo_arc(cr, cx, cy, 15, 0, 2 * M_PI);
            if (pass == 0) {
                cairo_set_line_width(cr, 6);
                setColour(cr, edge);
                // Half of the 6-wide stroke lies inside the shape and is covered by the white fill
                // that follows, so 3 of dark edge remain outside.
                cairo_stroke_preserve(cr);
            }
            setColour(cr, ink);
            cairo_fill(cr);
        }
        // The hub is painted in the body colour over the white, not cut out of it.
        cairo_arc(cr, cx, cy, 6, 0, 2 * M_PI);
        setColour(cr, body);
        cairo_fill(cr);
    } else if (glyph == 1) {  // question mark
        TextLook t;
        t.family = fonts::kBoldFamily;
        t.bolder = true;
        t.px = 46;
        t.outline = edge;
        drawText(cr, "?", cx, cy, t);
    } else {  // trophy
        for (int pass = 0; pass < 2; ++pass) {
            cairo_new_path(cr);
            cairo_move_to(cr, cx - 16, cy - 18);
            cairo_line_to(cr, cx + 16, cy - 18);
            cairo_curve_to(cr, cx + 16, cy + 2, cx + 8, cy + 6, cx + 3, cy + 7);
            cairo_line_to(cr, cx + 3, cy + 13);
            cairo_line_to(cr, cx + 11, cy + 18);
            cairo_line_to(cr, cx - 11, cy + 18);
            cairo_line_to(cr, cx - 3, cy + 13);
            cairo_line_to(cr, cx - 3, cy + 7);
            cairo_curve_to(cr, cx - 8, cy + 6, cx - 16, cy + 2, cx - 16, cy - 18);
            cairo_close_path(cr);
            cairo_new_sub_path(cr);
            cairo_arc_negative(cr, cx - 16, cy - 8, 7, M_PI / 2, -M_PI / 2);
            cairo_new_sub_path(cr);
            cairo_arc(cr, cx + 16, cy - 8, 7, M_PI / 2, -M_PI / 2);
            // Both passes stroke the same outline, 9 wide in the dark tone and then 3.5 in white,
            // which leaves (9 - 3.5) / 2 = 2.75 of edge on either side.
            cairo_set_line_width(cr, pass == 0 ? 9 : 3.5);
            setColour(cr, pass == 0 ? edge : ink);
            cairo_stroke_preserve(cr);
            // Drops the preserved path. After the second pass the bowl below would otherwise be
            // appended to it, and the fill would take in the stem and base as well.
            cairo_new_path(cr);
        }
        cairo_move_to(cr, cx - 16, cy - 18);
        cairo_line_to(cr, cx + 16, cy - 18);
        cairo_curve_to(cr, cx + 16, cy + 2, cx + 8, cy + 6, cx, cy + 7);
        cairo_curve_to(cr, cx - 8, cy + 6, cx - 16, cy + 2, cx - 16, cy - 18);
        setColour(cr, ink);
        cairo_fill(cr);
        starPath(cr, cx, cy - 7, 7, 3, 5);
        setColour(cr, kGold);
        cairo_fill(cr);
    }
    return c.save(path);
}

// The face keeps 3 free on each side, so a label has w - 6 at most: the ten characters of the
// privacy button at 17 take about 170 of its 194.
bool pillButton(const std::string& path, int w, int h, const std::string& label, Rgb body, double px) {
    Canvas c(w, h);
    drawButton(c.cr(), 3, 3, w - 6, h - 6, label, ButtonLook{body, -1, px, 5});
    return c.save(path);
}

// titleRoom moves the frame's top down and shortens it by the same amount, so the bottom margin
// stays 4. With h 560 and titleRoom 30 the frame starts at y 34 and is 522 high, ending at 556.
// The calls that give a title text pass 30; the untitled menu window leaves it at 0.
bool window(const std::string& path, int w, int h, WindowLook look, double titleRoom = 0) {
    Canvas c(w, h);
    drawWindow(c.cr(), 4, 4 + titleRoom, w - 8, h - 8 - titleRoom, look);
    return c.save(path);
}

bool multiply(const std::string& path) {
    // The result places the mark by half its size beside the value's right end and
    // pulses it up to 1.5 turned by 25 degrees: this small a pill stays inside the
    // result window at full pulse (its right end near x 605 of the window's 617).
    Canvas c(66, 36);
    cairo_t* cr = c.cr();
    // The path is inset by half of the 3-wide rim, so the stroke ends exactly on the canvas edges:
    // 1.5 + 63 + 1.5 = 66. A thicker rim needs a larger inset, or it is clipped.
    roundedRectPath(cr, 1.5, 1.5, 63, 33, 16.5);
    setVerticalGradient(cr, 1.5, Rgb::hex(0xff8aa8), 34.5, Rgb::hex(0xff4f7b));
    cairo_fill_preserve(cr);
    cairo_set_line_width(cr, 3);
    setColour(cr, kWhite);
    cairo_stroke(cr);
    TextLook t;
    t.family = fonts::kBoldFamily;
    t.bolder = true;
    t.px = 26;
    t.fill = kLemon;
    t.fillBottom = kGold;
    t.outline = Rgb::hex(0xb0284e);
    t.outlineWidth = 5;
    drawText(cr, "×5", 33, 18, t);
    return c.save(path);
}

bool newRecord(const std::string& path) {
    // Centred 35 points above the price's middle, the picture's lower half lies on
    // the price's digits and stays empty; the ribbon in the upper half fits between
    // the price's top (its glow reaches 1 point above the middle of the picture) and
    // the row above (34 points above the middle).
    Canvas c(180, 68);
    cairo_t* cr = c.cr();
    // With its 3-wide rim the ribbon covers y 2 to 32, just clear of the middle at 34. The pointed
    // corners push the rim almost 3 further out sideways, which uses up the side margins.
    cairo_move_to(cr, 3, 3.5);
    cairo_line_to(cr, 177, 3.5);
    cairo_line_to(cr, 168, 17);
    cairo_line_to(cr, 177, 30.5);
    cairo_line_to(cr, 3, 30.5);
    cairo_line_to(cr, 12, 17);
    cairo_close_path(cr);
    setVerticalGradient(cr, 3.5, kLemon, 30.5, kGoldDeep);
    cairo_fill_preserve(cr);
    cairo_set_line_width(cr, 3);
    setColour(cr, kWhite);
    cairo_stroke(cr);
    TextLook t;
    t.px = 20;
    t.outline = kGoldDeep.darker(0.4);
    t.outlineWidth = 5;
    drawText(cr, "新記録!", 90, 17, t);
    return c.save(path);
}

// Both states share one canvas size and differ in body colour, knob side and word. The knob
// centres mirror each other about the middle, 66 + 37 and 66 - 37, and the word moves 14 the other
// way to stay clear of the knob.
bool toggle(const std::string& path, bool on) {
    Canvas c(132, 58);
    cairo_t* cr = c.cr();
    const Rgb body = on ? kMintDeep : kGrey;
    drawButton(cr, 3, 3, 126, 52, "", ButtonLook{body, -1, 0, 5});
    // The knob sits on the side that the state names.
    const double kx = on ? 103 : 29;
    cairo_arc(cr, kx, 26, 17, 0, 2 * M_PI);
    setVerticalGradient(cr, 9, kWhite, 43, Rgb::hex(0xeeeeee));
    cairo_fill_preserve(cr);
    cairo_set_line_width(cr, 2);
    setColour(cr, body.darker(0.3));
    cairo_stroke(cr);
    TextLook t;
    t.family = fonts::kBoldFamily;
    t.bolder = true;
    t.px = 24;
    t.outline = body.darker(0.45);
    t.outlineWidth = 5;
    drawText(cr, on ? "ON" : "OFF", on ? 52 : 80, 25, t);
    return c.save(path);
}

bool tweet(const std::string& path) {
    Canvas c(96, 96);
    cairo_t* cr = c.cr();
    drawButton(cr, 4, 6, 88, 86, "", ButtonLook{kSkyDeep, 40, 0, 6});
    // A speech bubble with a heart: "share this".
    roundedRectPath(cr, 24, 20, 48, 34, 14);
    cairo_move_to(cr, 34, 52);
    cairo_line_to(cr, 30, 62);
    cairo_line_to(cr, 44, 53);
    // Body and tail are stroked together before the fill, which then hides the part of the outline
    // that would cut the tail off from the bubble. The tail is left open at the top, and the fill
    // closes it by itself.
    cairo_set_line_width(cr, 6);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    setColour(cr, kSkyDeep.darker(0.45));
    cairo_stroke_preserve(cr);
    setColour(cr, kWhite);
    cairo_fill(cr);
    heartPath(cr, 48, 37, 20);
    setColour(cr, kPeachDeep);
    cairo_fill(cr);
    TextLook t;
    t.px = 17;
    t.outline = kSkyDeep.darker(0.45);
    t.outlineWidth = 4;
    t.bold = 0.8;
    drawText(cr, "ツイート", 48, 74, t);
    return c.save(path);
}

}  // namespace

// Returns how many pictures failed, so 0 means that the whole set was written. A failure does not
// stop the run; the remaining pictures are still tried.
int makeMenuImages(const std::string& out) {
    const std::string m = out + "/Menu/";
    int failed = 0;
    auto check = [&](bool ok) { failed += ok ? 0 : 1; };
    check(bgMenu(m + "BgMenu.png"));
    check(bigButton(m + "StartBtn.png", "スタート", "20秒で育てよう", kPeachDeep));
    check(bigButton(m + "EndlessBtn.png", "エンドレス", "時間無制限", kLavenderDeep));
    check(bigButton(m + "MatingBtn.png", "交配", "ルーレットで品質アップ", kGoldDeep));
    check(bigButton(m + "RankingBtn.png", "ランキング", "", kSkyDeep));
    check(icon(m + "OptionIcon.png", kMintDeep, 0));
    check(icon(m + "HelpIcon.png", kSkyDeep, 1));
    check(icon(m + "AchievementIcon.png", kGoldDeep, 2));
    check(pillButton(m + "PrivacyPolicy_JP.png", 200, 60, "プライバシーポリシー", kGreyDeep, 17));
    check(window(m + "MenuWindow.png", 580, 200, WindowLook{kPeachDeep, kCream, 30, 10, "", 0}));
    check(window(m + "ResultWindow.png", 600, 560, WindowLook{kPeachDeep, kCream, 40, 14, "けっか", 36}, 30));
    check(multiply(m + "Multiply.png"));
    check(newRecord(m + "NewRecord.png"));
    check(window(m + "AdWindow.png", 560, 540, WindowLook{kGoldDeep, kCream, 40, 14, "ボーナスチャンス!", 32}, 30));
    check(pillButton(m + "AdYes.png", 200, 84, "見る!", kMintDeep, 34));
    check(pillButton(m + "AdNo.png", 200, 84, "見ない", kGreyDeep, 34));
    check(tweet(m + "TwitterBtn.png"));
    check(window(m + "OptionWindow.png", 540, 500, WindowLook{kSkyDeep, kCream, 40, 14, "オプション", 34}, 30));
    check(toggle(m + "OnButton.png", true));
    check(toggle(m + "OffButton.png", false));
    check(pillButton(m + "OtherApp.png", 280, 68, "他のアプリ", kLavenderDeep, 30));
    check(pillButton(m + "CloseButton.png", 220, 68, "とじる", kPeachDeep, 30));
    return failed;
}

}  // namespace assetgen::images
