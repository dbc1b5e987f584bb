// RouletteMenu/: the stage, the roulette frame, its ten-segment column in five
// grades (0 best .. 4 worst: gold, pink, mint, sky, grey, with fewer stars each
// step down), the highlight, title sign and lights, money plate, level buttons,
// stop button, stake signs, result window and the five grade titles.
#include <cmath>
#include <string>

#include "tools/assetgen/common/Canvas.h"
#include "tools/assetgen/common/Draw.h"
#include "tools/assetgen/common/Rng.h"
#include "tools/assetgen/images/Families.h"

namespace assetgen::images {
namespace {

using namespace palette;

// Ten segments of 56 make the 560 high column that rouletteFrame leaves room for, and highlight
// sizes its canvas from the same pair. Change the height here and the fixed numbers in
// rouletteFrame have to be worked out again.
constexpr int kSegW = 400, kSegH = 56;

// One row per grade. The colour is the base from which a segment's gradient, label outline and
// star rims are derived. The stars count one side of the label only, so 3 puts six stars on the
// segment.
struct Grade {
    Rgb colour;
    const char* name;
    int stars;
};
// The index is the grade number used in the file names, and gradeTitle keeps its own texts in the
// same order, so reordering one list means reordering the other.
const Grade kGrades[5] = {
    {kGold, "大当たり", 3},  {kPeachDeep, "当たり", 2},  {kMintDeep, "小当たり", 1},
    {kSkyDeep, "はずれ", 0}, {kGreyDeep, "大はずれ", 0},
};

bool curtainBg(const std::string& path) {
    Canvas c(640, 960);
    cairo_t* cr = c.cr();
    setVerticalGradient(cr, 0, Rgb::hex(0x7a4b8c), 960, Rgb::hex(0x3d2a55));
    cairo_paint(cr);
    // Spotlight on the roulette.
    cairo_pattern_t* spot = cairo_pattern_create_radial(320, 430, 40, 320, 430, 520);
    cairo_pattern_add_color_stop_rgba(spot, 0, 1, 0.92, 0.97, 0.55);
    cairo_pattern_add_color_stop_rgba(spot, 1, 1, 0.92, 0.97, 0);
    cairo_set_source(cr, spot);
    cairo_paint(cr);
    // The context holds its own reference to a pattern set as its source, so ours can be dropped
    // once the paint is done.
    cairo_pattern_destroy(spot);
    Rng rng(41);
    // Scattered over the full height, but the floor is painted afterwards and hides whatever falls
    // below y 880.
    for (int i = 0; i < 40; ++i)
        sparkle(cr, rng.uniform(0, 640), rng.uniform(0, 960), rng.uniform(8, 22), kLemon, rng.uniform(0.3, 0.8));
    // Stage floor.
    cairo_rectangle(cr, 0, 880, 640, 80);
    setVerticalGradient(cr, 880, Rgb::hex(0xc98a5a), 960, Rgb::hex(0x8a5a3c));
    cairo_fill(cr);
    return c.save(path);
}

// The column's corner lies at (470 - 400) / 2 = 35 and (640 - 560) / 2 = 40. The dark well starts
// at (29, 34) and measures 412 x 572, which leaves an even lip of 6 round the segments.
bool rouletteFrame(const std::string& path) {
    // Holds the 400 x 560 column of segments centred on it.
    Canvas c(470, 640);
    cairo_t* cr = c.cr();
    roundedRectPath(cr, 4, 4, 462, 632, 36);
    setVerticalGradient(cr, 0, kLemon, 640, kGoldDeep);
    cairo_fill_preserve(cr);
    cairo_set_line_width(cr, 4);
    setColour(cr, kGoldDeep.darker(0.35));
    cairo_stroke(cr);
    roundedRectPath(cr, 29, 34, 412, 572, 14);
    setColour(cr, Rgb::hex(0x3d2a55));
    cairo_fill(cr);
    for (int i = 0; i < 18; ++i) {
        const double t = i / 18.0;
        const double y = 24 + t * 592;
        // Halfway between the frame's edge and the well: (4 + 29) / 2 = 16.5 on the left, (441 +
        // 466) / 2 = 453.5 on the right.
        for (double x : {16.5, 453.5}) {
            cairo_arc(cr, x, y + 8, 6, 0, 2 * M_PI);
            setColour(cr, i % 2 ? kWhite : kPeachLight);
            cairo_fill(cr);
        }
    }
    return c.save(path);
}

bool segment(const std::string& path, const Grade& g) {
    Canvas c(kSegW, kSegH);
    cairo_t* cr = c.cr();
    roundedRectPath(cr, 2, 2, kSegW - 4, kSegH - 4, 12);
    setVerticalGradient(cr, 2, g.colour.lighter(0.4), kSegH - 2, g.colour);
    cairo_fill_preserve(cr);
    cairo_set_line_width(cr, 3);
    setColour(cr, kWhite);
    cairo_stroke(cr);
    // The gloss goes on before the label and stars, so it brightens the body without washing them
    // out.
    roundedRectPath(cr, 10, 6, kSegW - 20, 16, 8);
    setColour(cr, kWhite, 0.3);
    cairo_fill(cr);
    TextLook t;
    t.px = 32;
    t.outline = g.colour.darker(0.5);
    t.outlineWidth = 7;
    drawText(cr, g.name, kSegW / 2.0, kSegH / 2.0, t);
    for (int s = 0; s < g.stars; ++s) {
        for (int side = -1; side <= 1; side += 2) {
            // Stars grow outward from the label in mirrored pairs. With three a side the
            // right-hand centres are at 310, 344 and 378 and the left-hand ones at 90, 56 and 22,
            // so a fourth pair would have its centres off the canvas, at 412 and -12.
            const double x = kSegW / 2.0 + side * (110 + s * 34);
            starPath(cr, x, kSegH / 2.0 + 1, 14, 6, 5);
            setColour(cr, kWhite);
            cairo_fill_preserve(cr);
            cairo_set_line_width(cr, 2);
            setColour(cr, g.colour.darker(0.4));
            cairo_stroke(cr);
        }
    }
    return c.save(path);
}

bool highlight(const std::string& path) {
    // Screen-blended over the lit segment and added as the stop burst: a glowing
    // rim, nearly black (no change) in the middle so the label stays readable.
    Canvas c(kSegW + 24, kSegH + 24);
    cairo_t* cr = c.cr();
    // Six rings step inward by 2 while each line is 3 wide, so neighbours overlap and the glow has
    // no gaps. Opacity climbs from 0.25 at the outside to 0.85 at the last ring, which is at (12,
    // 12) with size 400 x 56: exactly the segment's bounds inside the margin of 12.
    for (int i = 0; i < 6; ++i) {
        roundedRectPath(cr, 2 + i * 2, 2 + i * 2, kSegW + 20 - i * 4, kSegH + 20 - i * 4, 20 - i);
        cairo_set_line_width(cr, 3);
        setColour(cr, Rgb::hex(0xfff6b0), 0.25 + i * 0.12);
        cairo_stroke(cr);
    }
    // The segment's own body outline, shifted by the margin: 12 + 2 = 14, with the same size and
    // corner radius. It must follow any change to the shape in segment.
    roundedRectPath(cr, 14, 14, kSegW - 4, kSegH - 4, 12);
    setColour(cr, kWhite, 0.22);
    cairo_fill(cr);
    return c.save(path, AlphaMode::ColourTimesAlpha);
}

// Places 14 bulbs along the top and 14 along the bottom, and draws only those whose index has the
// parity given by phase, which must be 0 or 1. As 14 is even, a bulb and the one below it share a
// phase. At width 520 the centres run from about x 41 to 479, some 34 apart, so the lit glows, 32
// across, do not touch.
void bulbs(cairo_t* cr, int w, int h, int phase, bool lit) {
    const int n = 14;
    for (int i = 0; i < n * 2; ++i) {
        if (i % 2 != phase) continue;
        const double t = (i % n + 0.5) / n;
        const double x = 24 + t * (w - 48), y = i < n ? 14.0 : h - 14.0;
        if (lit) {
            cairo_pattern_t* g = cairo_pattern_create_radial(x, y, 0, x, y, 16);
            cairo_pattern_add_color_stop_rgba(g, 0, 1, 1, 0.85, 1);
            cairo_pattern_add_color_stop_rgba(g, 0.4, 1, 0.9, 0.5, 0.7);
            cairo_pattern_add_color_stop_rgba(g, 1, 1, 0.8, 0.4, 0);
            cairo_set_source(cr, g);
            cairo_arc(cr, x, y, 16, 0, 2 * M_PI);
            cairo_fill(cr);
            cairo_pattern_destroy(g);
        } else {
            cairo_arc(cr, x, y, 6, 0, 2 * M_PI);
            setColour(cr, Rgb::hex(0xfff3c4));
            cairo_fill(cr);
        }
    }
}

// Shared by the sign and its light layers: bulbs derives its positions from this size, so equal
// canvases keep each glow centred on its unlit bulb.
constexpr int kTitleW = 520, kTitleH = 160;

bool title(const std::string& path) {
    Canvas c(kTitleW, kTitleH);
    cairo_t* cr = c.cr();
    roundedRectPath(cr, 4, 4, kTitleW - 8, kTitleH - 8, 30);
    setVerticalGradient(cr, 0, kPeachDeep.lighter(0.2), kTitleH, kPeachDeep.darker(0.1));
    cairo_fill_preserve(cr);
    cairo_set_line_width(cr, 5);
    setColour(cr, kGold);
    cairo_stroke(cr);
    // Both phases are drawn unlit, giving the sign all 28 bulbs for the light layers to cover.
    bulbs(cr, kTitleW, kTitleH, 0, false);
    bulbs(cr, kTitleW, kTitleH, 1, false);
    TextLook t;
    t.px = 58;
    t.fill = kWhite;
    t.fillBottom = kLemon;
    t.outline = kPeachDeep.darker(0.5);
    t.outlineWidth = 10;
    t.shadow = 4;
    drawText(cr, "交配ルーレット", kTitleW / 2.0, kTitleH / 2.0, t);
    return c.save(path);
}

// Only the glows are drawn on this canvas, so a layer can lie over the sign without hiding it.
// Phases 0 and 1 together cover each bulb once.
bool titleLight(const std::string& path, int phase) {
    Canvas c(kTitleW, kTitleH);
    bulbs(c.cr(), kTitleW, kTitleH, phase, true);
    return c.save(path);
}

bool moneyPlate(const std::string& path) {
    Canvas c(500, 64);
    cairo_t* cr = c.cr();
    roundedRectPath(cr, 3, 3, 494, 58, 29);
    setVerticalGradient(cr, 3, kCream, 61, kLemon);
    cairo_fill_preserve(cr);
    cairo_set_line_width(cr, 4);
    setColour(cr, kGoldDeep);
    cairo_stroke(cr);
    return c.save(path);
}

bool levelButton(const std::string& path, const std::string& label, int speed, Rgb body) {
    // A pale face with a deep label: a stake the player cannot pay for tints the
    // button (64, 64, 64), a quarter of every channel, and only a face this light
    // still reads as a dimmed grey button with its label on it.
    // The menu spaces these by 0.8 of their height, so the face keeps a margin.
    Canvas c(300, 88);
    cairo_t* cr = c.cr();
    // The label is left empty here and drawn below, left of centre, to make room for the chevrons.
    drawButton(cr, 6, 9, 288, 70, "", ButtonLook{body.lighter(0.72), -1, 0, 6});
    // The face's rim in the button's own colour, so each still reads as its kind.
    roundedRectPath(cr, 7.5, 10.5, 285, 61, 30.5);
    cairo_set_line_width(cr, 3);
    setColour(cr, body);
    cairo_stroke(cr);
    const Rgb ink = body.darker(0.42);
    TextLook t;
    t.px = 34;
    t.fill = t.fillBottom = ink;
    t.outline = kWhite;
    t.outlineWidth = 6;
    t.bold = 1.0;
    drawText(cr, label, 132, 41, t);
    // Chevrons for the light's speed: one, two or three.
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    // The path is built twice because cairo_stroke clears it. All the white edges go down before
    // any ink, so one chevron's edge cannot cut into its neighbour.
    for (int pass = 0; pass < 2; ++pass) {
        for (int i = 0; i < speed; ++i) {
            // Counted back from the right, so the last chevron stays at 262 whatever the speed:
            // three stand at 236, 249 and 262, a single one at 262.
            const double x = 262 - (speed - 1 - i) * 13;
            cairo_move_to(cr, x - 7, 31);
            cairo_line_to(cr, x + 3, 41);
            cairo_line_to(cr, x - 7, 51);
        }
        cairo_set_line_width(cr, pass == 0 ? 9 : 4.5);
        setColour(cr, pass == 0 ? kWhite : ink);
        cairo_stroke(cr);
    }
    return c.save(path);
}

bool stopButton(const std::string& path) {
    Canvas c(240, 110);
    // Here drawButton writes the label itself, unlike the level buttons and stake signs, which
    // pass it an empty one and place their own text.
    drawButton(c.cr(), 6, 6, 228, 98, "ストップ!", ButtonLook{Rgb::hex(0xff6f7f), -1, 44, 8});
    return c.save(path);
}

bool betSign(const std::string& path, const std::string& amount, Rgb body, int coins) {
    Canvas c(250, 96);
    cairo_t* cr = c.cr();
    drawButton(cr, 4, 4, 242, 88, "", ButtonLook{body, 26, 0, 6});
    TextLook cap;
    cap.px = 18;
    cap.outline = body.darker(0.45);
    cap.outlineWidth = 4;
    cap.bold = 0.8;
    drawText(cr, "かけきん (タップで変更)", 125, 22, cap);
    TextLook t;
    t.px = 40;
    t.fill = kWhite;
    t.fillBottom = kLemon;
    t.outline = body.darker(0.5);
    t.outlineWidth = 8;
    // Centred at 138 instead of the sign's middle, 125, to keep clear of the coins, which reach to
    // about x 51.
    drawText(cr, amount, 138, 56, t);
    // Piled from the bottom up, each coin 8 higher and overlapping the one before: four have their
    // centres at y 70, 62, 54 and 46.
    for (int i = 0; i < coins; ++i) {
        const double x = 34, y = 70 - i * 8;
        cairo_save(cr);
        cairo_translate(cr, x, y);
        cairo_scale(cr, 1, 0.45);
        cairo_arc(cr, 0, 0, 16, 0, 2 * M_PI);
        // The squash is undone before the stroke. The path keeps its flattened shape, while the
        // line is drawn at an even width and the gradient's y values are read in canvas units.
        cairo_restore(cr);
        setVerticalGradient(cr, y - 7, kLemon, y + 7, kGoldDeep);
        cairo_fill_preserve(cr);
        cairo_set_line_width(cr, 2);
        setColour(cr, kGoldDeep.darker(0.4));
        cairo_stroke(cr);
    }
    return c.save(path);
}

bool resultWindow(const std::string& path) {
    Canvas c(520, 580);
    drawWindow(c.cr(), 4, 4, 512, 572, WindowLook{kLavenderDeep, kCream, 40, 14, "", 0});
    return c.save(path);
}

// The grade indexes both the texts and kGrades with no range check, so it must be 0 to 4. Grade 0
// has its own colours; the others take theirs from the table.
bool gradeTitle(const std::string& path, int grade) {
    const char* texts[5] = {"大当たり!!", "当たり!", "小当たり", "はずれ…", "大はずれ…"};
    const Grade& g = kGrades[grade];
    Canvas c(440, 120);
    cairo_t* cr = c.cr();
    if (grade <= 1) {
        Rng rng(uint64_t(60 + grade));
        // Eight sparkles for grade 0 and five for grade 1, drawn before the text so the letters
        // stay on top.
        for (int i = 0; i < 8 - grade * 3; ++i)
            sparkle(cr, rng.uniform(20, 420), rng.uniform(15, 105), rng.uniform(18, 30), kLemon);
    }
    TextLook t;
    t.px = grade == 0 ? 70 : 62;
    t.fill = grade == 0 ? kLemon : g.colour.lighter(0.55);
    t.fillBottom = grade == 0 ? kGoldDeep : g.colour;
    t.outline = grade == 0 ? Rgb::hex(0xd04070) : kWhite;
    t.outlineWidth = 12;
    t.shadow = grade <= 2 ? 5 : 0;
    drawText(cr, texts[grade], 220, 60, t);
    return c.save(path);
}

}  // namespace

// Returns how many images could not be saved. A failure is only counted and the rest are still
// written, and main adds the count to those of the other families to choose its exit code.
int makeRouletteImages(const std::string& out) {
    const std::string r = out + "/RouletteMenu/";
    int failed = 0;
    auto check = [&](bool ok) { failed += ok ? 0 : 1; };
    check(curtainBg(r + "CurtainBG.png"));
    check(rouletteFrame(r + "RouletteWaku.png"));
    check(highlight(r + "RouletteEff.png"));
    check(title(r + "RouletteTitle.png"));
    check(titleLight(r + "RouletteTitleLight_00.png", 0));
    check(titleLight(r + "RouletteTitleLight_01.png", 1));
    check(moneyPlate(r + "MoneyDisp.png"));
    check(levelButton(r + "RouletteEasyBtn.png", "かんたん", 1, kMintDeep));
    check(levelButton(r + "RouletteNormalBtn.png", "ふつう", 2, kGoldDeep));
    check(levelButton(r + "RouletteHardBtn.png", "むずかしい", 3, kCoral.darker(0.1)));
    check(stopButton(r + "Stop.png"));
    check(resultWindow(r + "Window.png"));
    const char* amounts[4] = {"100円", "500円", "1000円", "5000円"};
    const Rgb bodies[4] = {kPeachDeep, kSkyDeep, kGoldDeep, kLavenderDeep};
    // The index picks the amount and the colour, and the pile has one coin more than the index, so
    // the stakes show one to four coins.
    for (int i = 0; i < 4; ++i) check(betSign(r + "Bet_" + std::to_string(i) + ".png", amounts[i], bodies[i], i + 1));
    for (int g = 0; g < 5; ++g) {
        check(segment(r + "Roulette_0" + std::to_string(g) + ".png", kGrades[g]));
        check(gradeTitle(r + "ResultFont_" + std::to_string(g) + ".png", g));
    }
    return failed;
}

}  // namespace assetgen::images
