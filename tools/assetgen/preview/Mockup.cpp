// Lays generated images out at the positions the scenes use (design points,
// y up) to judge sizes and spacing before the scenes exist: the play, the main
// menu, the result and the roulette. A picture for people; no test reads it.
// Usage: assetgen_mockup <resources-dir> <out-dir>
#include <cmath>
#include <cstdio>
#include <string>

#include "tools/assetgen/common/Canvas.h"
#include "tools/assetgen/common/Draw.h"

namespace {

using namespace assetgen;

// Holds one 640 x 960 picture and the folder its images come from; main fills one for each scene
// and saves it. Both methods turn the scene's upward y into cairo's downward y with 960 - y, so
// callers use scene coordinates throughout. Later calls paint over earlier ones, so backgrounds
// and windows must come before what sits on them. An image that can't be loaded is named on stderr
// and left out, and the rest of the scene is still drawn.
struct Screen {
    Canvas canvas{640, 960};
    std::string res;

    // Draws an image with its anchor at (x, y) in design points.
    void put(const std::string& file, double x, double y, double ax = 0.5, double ay = 0.5, double sx = 1,
             double sy = 1, double rot = 0) {
        cairo_surface_t* img = cairo_image_surface_create_from_png((res + "/" + file).c_str());
        if (cairo_surface_status(img) != CAIRO_STATUS_SUCCESS) {
            std::fprintf(stderr, "missing %s\n", file.c_str());
            return;
        }
        const double w = cairo_image_surface_get_width(img), h = cairo_image_surface_get_height(img);
        cairo_t* cr = canvas.cr();
        cairo_save(cr);
        // With the origin moved to the anchor first, rotation and scaling both turn about the
        // anchor. Since cairo's y points down, a positive angle turns clockwise.
        cairo_translate(cr, x, 960 - y);
        cairo_rotate(cr, rot * M_PI / 180);
        cairo_scale(cr, sx, sy);
        // ay counts from the image's bottom edge, hence 1 - ay. A 100 pixel high image with ay 0.2
        // reaches 80 above the anchor and 20 below it.
        cairo_set_source_surface(cr, img, -ax * w, -(1 - ay) * h);
        cairo_paint(cr);
        cairo_restore(cr);
        cairo_surface_destroy(img);
    }
    // Text standing in for a label (pango, not the bitmap font).
    void text(const std::string& s, double x, double y, int align, double px = 28, Rgb fill = palette::kWhite) {
        TextLook t;
        t.px = px;
        t.align = align;
        // Equal top and bottom colours give a flat fill without a gradient.
        t.fill = t.fillBottom = fill;
        t.outlineWidth = 5;
        drawText(canvas.cr(), s, x, 960 - y, t);
    }
};

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s <resources-dir> <out-dir>\n", argv[0]);
        return 2;
    }
    const std::string res = argv[1], out = argv[2];
    {
        Screen s{.res = res};
        s.put("BgMain.png", 320, 480);
        s.put("GrowthGageWaku.png", 320, 892.8);
        // Anchored at its left end, so the 0.6 stretch shortens the bar from the right, in step
        // with the 60.00% text.
        s.put("GrowthGage.png", 320 - 264, 892.8, 0, 0.5, 0.6, 1);
        s.text("60.00%", 320, 893.8, 0, 56);
        s.text("12.34", 320, 806.4, 0, 40, Rgb{0.2, 1, 0.2});
        s.put("aniMomo.png", 320, 192, 0.5, 0.5, 2.2, 2.2);
        s.put("Hukidasi_10.png", 250, 420);
        s.put("Heart.png", 420, 330, 0.5, 0.5, 1.2, 1.2);
        s.put("Back.png", 576, 96);
        s.canvas.save(out + "/mock_play.png");
    }
    {
        Screen s{.res = res};
        s.put("Menu/BgMenu.png", 320, 480);
        // The buttons' centres come out at x 170 and 470 and y 372 and 204; T is 184.8, which puts
        // the icon row at y 472.8.
        const double w = 300, h = 120, a = 80, p = 200, T = 0.7 * h * 2.2;
        s.put("Menu/StartBtn.png", 320 - 0.5 * w, 288 + 0.7 * h);
        s.put("Menu/EndlessBtn.png", 320 + 0.5 * w, 288 + 0.7 * h);
        s.put("Menu/MatingBtn.png", 320 - 0.5 * w, 288 - 0.7 * h);
        s.put("Menu/RankingBtn.png", 320 + 0.5 * w, 288 - 0.7 * h);
        // The three icons stand 1.2 * a = 96 apart, at x 64, 160 and 256.
        s.put("Menu/OptionIcon.png", 320 + 2.4 * a - 256, 288 + T);
        s.put("Menu/HelpIcon.png", 320 - 256, 288 + T);
        s.put("Menu/AchievementIcon.png", 320 + 1.2 * a - 256, 288 + T);
        s.put("Menu/PrivacyPolicy_JP.png", 320 + 256 - 0.42 * p, 288 + T);
        for (double cy : {624.0, 835.2}) {
            s.put("Menu/MenuWindow.png", 320, cy);
            const double W = 580, H = 200;
            for (int k = 0; k < 4; ++k) {
                // Rows go down in steps of 40: for the window at 624 they sit at 681, 641, 601 and
                // 561.
                const double y = cy + 0.3 * H - 3 - 0.2 * H * k;
                const char* l[2][4] = {{"生産者レベル : 12", "所持金", "最高価格", "累計売上"},
                                       {"大きさ", "糖度", "色", "香り"}};
                const char* r[2][4] = {{"EXP : 05", "1234円", "208円", "5678円"}, {"100", "100", "100", "100"}};
                // The lower window, at 624, takes the first row of both tables and the upper one
                // the second.
                const int which = cy < 700 ? 0 : 1;
                // Labels in the upper window start at 262 instead of 88, leaving the left side
                // free for the picture drawn after the loop.
                s.text(l[which][k], 320 + (which ? -0.1 : -0.4) * W, y, -1);
                s.text(r[which][k], 320 + 0.4 * W, y, 1);
            }
        }
        s.put("aniMomo.png", 320 - 0.3 * 580, 835.2 - 0.25 * 200, 0.5, 0.2);
        s.canvas.save(out + "/mock_menu.png");
    }
    {
        Screen s{.res = res};
        s.put("Menu/BgMenu.png", 320, 480);
        s.put("Menu/ResultWindow.png", 320, 480);
        // The first four rows are 65 apart; the last is 95 lower, because the price is set larger.
        const double ys[5] = {585.6, 520.6, 455.6, 390.6, 295.6};
        const char* names[5] = {"獲得EXP", "成長率", "糖度", "サイズ", "価格"};
        const char* values[5] = {"42", "123.45%", "15.3度", "163.2g", "208円"};
        for (int i = 0; i < 5; ++i) {
            s.text(names[i], 115.2, ys[i], -1, 42);
            s.text(values[i], 524.8, ys[i], 1, i == 4 ? 60 : 42, i == 4 ? palette::kGold : palette::kWhite);
        }
        // Anchored at its right edge, to line up with the x given to the values.
        s.put("Menu/NewRecord.png", 524.8, 295.6 + 35, 1, 0.5);
        // Adding half its size to a centred image puts its lower left corner, before the tilt, at
        // the price's own position.
        s.put("Menu/Multiply.png", 524.8 + 33, 295.6 + 18, 0.5, 0.5, 1, 1, 25);  // half its 66 x 36
        s.put("Menu/TwitterBtn.png", 448, 96);
        s.put("Back.png", 544, 96);
        s.canvas.save(out + "/mock_result.png");
    }
    {
        Screen s{.res = res};
        s.put("RouletteMenu/CurtainBG.png", 320, 480);
        s.put("RouletteMenu/RouletteWaku.png", 320, 528);
        const int grades[10] = {4, 3, 2, 1, 0, 4, 3, 2, 1, 0};
        // Cells run downwards from y 780 in steps of 56. The 28 is half a cell, so the frame's
        // centre at 528 falls between the fifth cell at 556 and the sixth at 500.
        for (int i = 0; i < 10; ++i)
            s.put("RouletteMenu/Roulette_0" + std::to_string(grades[i]) + ".png", 320, 28 + 528 + 4 * 56 - i * 56);
        // The same sum with i = 4, so the effect lies exactly over the fifth cell, which shows
        // grade 0.
        s.put("RouletteMenu/RouletteEff.png", 320, 28 + 528 + 4 * 56 - 4 * 56);
        s.put("RouletteMenu/RouletteTitle.png", 320, 835.2);
        s.put("RouletteMenu/RouletteTitleLight_00.png", 320, 835.2);
        s.put("RouletteMenu/MoneyDisp.png", 320, 672);
        s.text("所持金 : ", 320 - 0.32 * 500, 672, -1);
        s.text("12345円", 320 + 0.32 * 500, 672, 1);
        const double h = 88;
        // The buttons are 0.8 * 88 = 70.4 apart, at y 454.4, 384 and 313.6.
        s.put("RouletteMenu/RouletteEasyBtn.png", 320, 384 + 0.8 * h);
        s.put("RouletteMenu/RouletteNormalBtn.png", 320, 384);
        s.put("RouletteMenu/RouletteHardBtn.png", 320, 384 - 0.8 * h);
        s.put("Back.png", 320 + 0.5 * 300 - 0.8 * 96, 384 - 0.8 * h - 0.75 * h);
        s.put("RouletteMenu/Bet_2.png", 268.8, 105.6);
        s.canvas.save(out + "/mock_roulette.png");
    }
    return 0;
}
