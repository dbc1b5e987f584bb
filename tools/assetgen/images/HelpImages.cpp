// Help/: four cards that explain, in Japanese, the timed play, the result, the
// endless play and the roulette: a title, a small picture and a few lines.
#include <cmath>
#include <string>
#include <vector>

#include "tools/assetgen/common/Canvas.h"
#include "tools/assetgen/common/Draw.h"
#include "tools/assetgen/images/Families.h"
#include "tools/assetgen/images/HelpFigures.h"

namespace assetgen::images {
namespace {

using namespace palette;

// Size of each card in pixels; the pictures place their parts at fixed coordinates chosen for it.
constexpr int kW = 576, kH = 864;

// Strokes the same path twice, white at width 13 and then the colour at 7, which leaves a white
// rim of 3 on each side. The path is built inside the loop because cairo_stroke clears it.
void arrow(cairo_t* cr, double x0, double y0, double x1, double y1, Rgb c) {
    const double a = std::atan2(y1 - y0, x1 - x0), k = 16;
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    for (int pass = 0; pass < 2; ++pass) {
        cairo_move_to(cr, x0, y0);
        cairo_line_to(cr, x1, y1);
        // The head is two barbs 16 long, each 0.6 radians off the shaft. For an arrow from (130,
        // 460) to (220, 460) they start near (207, 469) and (207, 451).
        cairo_move_to(cr, x1 - k * std::cos(a - 0.6), y1 - k * std::sin(a - 0.6));
        cairo_line_to(cr, x1, y1);
        cairo_line_to(cr, x1 - k * std::cos(a + 0.6), y1 - k * std::sin(a + 0.6));
        cairo_set_line_width(cr, pass == 0 ? 13 : 7);
        setColour(cr, pass == 0 ? kWhite : c);
        cairo_stroke(cr);
    }
}

// Rings of radius 12, 23 and 34 fade outwards with opacity 0.8, 0.58 and 0.36 round a solid dot.
// Each stroke clears the path, so no line joins one circle to the next.
void tapMark(cairo_t* cr, double x, double y) {
    for (int i = 0; i < 3; ++i) {
        cairo_arc(cr, x, y, 12 + i * 11, 0, 2 * M_PI);
        cairo_set_line_width(cr, 4);
        setColour(cr, kPeachDeep, 0.8 - i * 0.22);
        cairo_stroke(cr);
    }
    cairo_arc(cr, x, y, 8, 0, 2 * M_PI);
    setColour(cr, kPeachDeep);
    cairo_fill(cr);
}

// The card: window, title and the lines of text below the picture area.
void card(cairo_t* cr, const std::string& title, Rgb frame, const std::vector<std::string>& lines, double textTop,
          double px = 27, double gap = 22) {
    drawWindow(cr, 8, 40, kW - 16, kH - 48, WindowLook{frame, kCream, 44, 16, title, 40});
    TextLook t;
    t.px = px;
    t.fill = kBrown;
    t.fillBottom = kBrown;
    t.outline = kWhite;
    t.outlineWidth = 5;
    t.bold = 1;
    double y = textTop;
    for (const auto& line : lines) {
        double w = 0, h = 0;
        // Measured with the same wrap width as the drawing below, 466, so that h is the height the
        // wrapped text will take. The values are positional and must follow the field order of
        // TextLook.
        measureText(cr, line,
                    TextLook{t.family, t.px, t.fill, t.fillBottom, t.outline, t.outlineWidth, t.bold, 0, false, 1.0,
                             kW - 110, 0},
                    &w, &h);
        TextLook wrapped = t;
        wrapped.wrapWidth = kW - 110;
        wrapped.align = -1;
        // A dot in front of each point.
        cairo_arc(cr, 52, y + 19, 7, 0, 2 * M_PI);
        // The dot sits a fixed 19 below the top of the item rather than at half its height, so it
        // stays by the first row when the text has two.
        setColour(cr, frame);
        cairo_fill(cr);
        drawText(cr, line, 70, y + h / 2, wrapped);
        // Each item pushes the next down by its own height plus the gap. The last must end above
        // the footer line at y 812, so a card with more items needs a smaller textTop, px or gap.
        y += h + gap;
    }
    TextLook foot = t;
    foot.px = 22;
    foot.fill = foot.fillBottom = frame.darker(0.2);
    drawText(cr, "画面をタップしてね", kW / 2.0, kH - 52, foot);
}

// The card goes first because its window lies under everything else; the other three pictures keep
// the same order.
bool play(const std::string& path) {
    Canvas c(kW, kH);
    cairo_t* cr = c.cr();
    card(cr, "あそびかた", kPeachDeep,
         {"桃をタップしたり\nスライドしたりして育てよう!", "上のガイドと同じ操作をすると\nぐんと大きく育つよ",
          "制限時間は20秒。\n成長率をどこまで上げられるかな?"},
         520);
    // A small gauge above the peach.
    roundedRectPath(cr, 118, 120, 340, 34, 17);
    // The track is 340 wide and the bar is inset by 4 on each side, so a full bar would be 332;
    // 220 shows it about two thirds full.
    setColour(cr, kBrown, 0.5);
    cairo_fill(cr);
    roundedRectPath(cr, 122, 124, 220, 26, 13);
    setVerticalGradient(cr, 124, Rgb::hex(0xff9fb5), 150, kPeachDeep);
    cairo_fill(cr);
    drawPeach(cr, 288, 330, 110);
    tapMark(cr, 360, 300);
    // The two arrows mirror each other about the centre x 288, both ending 68 short of it.
    arrow(cr, 130, 460, 220, 460, kSkyDeep);
    arrow(cr, 446, 460, 356, 460, kSkyDeep);
    TextLook l;
    l.px = 24;
    l.outline = kSkyDeep.darker(0.3);
    l.outlineWidth = 5;
    drawText(cr, "タップ", 440, 230, l);
    drawText(cr, "スライド", 288, 488, l);
    return c.save(path);
}

bool result(const std::string& path) {
    Canvas c(kW, kH);
    cairo_t* cr = c.cr();
    card(cr, "けっか", kGoldDeep,
         {"成長率と桃の品質で\n糖度・サイズ・価格が決まるよ", "売れたお金は所持金に\n経験値で生産者レベルが上がるよ",
          "広告を見ると\n経験値かお金が5倍になることも!"},
         520);
    roundedRectPath(cr, 110, 110, 356, 370, 24);
    setColour(cr, kWhite);
    cairo_fill_preserve(cr);
    cairo_set_line_width(cr, 4);
    setColour(cr, kGold);
    cairo_stroke(cr);
    // Paired by index with kExampleFigures, so both lists need the same order and length, and the
    // loop count must match.
    const char* names[] = {"成長率", "糖度", "サイズ", "価格"};
    const char* const* values = help::kExampleFigures;
    TextLook n;
    n.px = 28;
    n.outlineWidth = 5;
    for (int i = 0; i < 4; ++i) {
        const double y = 160 + i * 78;
        n.align = -1;
        n.fill = n.fillBottom = kWhite;
        drawText(cr, names[i], 140, y, n);
        TextLook v = n;
        v.align = 1;
        // Price is the last row, hence the test for 3, and stands out by its gold fill and larger
        // type. Names start at 140 and values are anchored at 436, each 30 inside the panel's
        // edge.
        if (i == 3) {
            v.fill = kLemon;
            v.fillBottom = kGoldDeep;
            v.px = 34;
        }
        drawText(cr, values[i], 436, y, v);
    }
    return c.save(path);
}

bool endless(const std::string& path) {
    Canvas c(kW, kH);
    cairo_t* cr = c.cr();
    card(cr, "エンドレス", kLavenderDeep,
         {"時間制限なしで\n好きなだけ育てられるよ", "手を止めると\n成長率がだんだん下がっていくよ",
          "右下の戻るボタンで\nいつでも終われるよ"},
         520);
    drawPeach(cr, 288, 320, 110, PeachLook{true, true, true});
    TextLook inf;
    inf.family = fonts::kBoldFamily;
    inf.bolder = true;
    inf.px = 96;
    inf.fill = kLavender;
    inf.fillBottom = kLavenderDeep;
    inf.outline = kWhite;
    inf.outlineWidth = 10;
    drawText(cr, "∞", 150, 200, inf);
    // The back button as it appears in the play.
    drawButton(cr, 440, 410, 70, 70, "", ButtonLook{kSkyDeep, 32, 0, 5});
    // Angles grow clockwise because y points down, so this runs from the top through the right to
    // the bottom: the right half of a circle.
    cairo_arc(cr, 478, 440, 13, -M_PI / 2, M_PI / 2);
    cairo_set_line_width(cr, 6);
    setColour(cr, kWhite);
    cairo_stroke(cr);
    // Ends at y 400, 10 above the button's top edge, so the head does not cover it.
    arrow(cr, 400, 300, 460, 400, kPeachDeep);
    return c.save(path);
}

bool roulette(const std::string& path) {
    Canvas c(kW, kH);
    cairo_t* cr = c.cr();
    card(cr, "交配ルーレット", kCoral,
         {"お金をかけて\n桃の品質を上げよう", "かけきんの札をタップすると\n金額が変わるよ",
          "むずかしさを選んで\n光が止まってほしい所でストップ!", "止まった色で\n上がる品質の量が決まるよ"},
         446, 26, 12);
    const Rgb grades[] = {kGold, kPeachDeep, kMintDeep, kSkyDeep, kGreyDeep};
    // Indexes into grades, mirrored about the middle bar, which takes entry 0, the gold. Bars are
    // 42 high at a step of 46, leaving gaps of 4.
    const int column[] = {3, 2, 1, 0, 1, 2, 3};
    for (int i = 0; i < 7; ++i) {
        const double y = 100 + i * 46;
        roundedRectPath(cr, 160, y, 256, 42, 10);
        setVerticalGradient(cr, y, grades[column[i]].lighter(0.3), y + 42, grades[column[i]]);
        cairo_fill_preserve(cr);
        cairo_set_line_width(cr, i == 3 ? 6 : 2);
        setColour(cr, i == 3 ? kLemon : kWhite);
        cairo_stroke(cr);
    }
    TextLook t;
    t.px = 26;
    t.outline = kGoldDeep.darker(0.4);
    // Bar 3 starts at 100 + 3 * 46 = 238 and its middle is 21 lower, at 259. The arrow below uses
    // that 259 as a plain number, so moving the bars means changing it too.
    drawText(cr, "大当たり", 288, 100 + 3 * 46 + 21, t);
    arrow(cr, 470, 259, 426, 259, kCoral);
    return c.save(path);
}

}  // namespace

// A picture that fails does not stop the ones after it; two failures out of four return 2.
int makeHelpImages(const std::string& out) {
    int failed = 0;
    failed += play(out + "/Help/Help_00.png") ? 0 : 1;
    failed += result(out + "/Help/Help_01.png") ? 0 : 1;
    failed += endless(out + "/Help/Help_02.png") ? 0 : 1;
    failed += roulette(out + "/Help/Help_03.png") ? 0 : 1;
    return failed;
}

}  // namespace assetgen::images
