// Local/: the screens of the desktop's own leaderboards and achievements, in the
// menu's look: three framed windows with their title ribbons (the third the online
// transfer's), the board tabs and the transfer button, a pale pill the small tabs
// tint, the banner a first unlock slides in at the top, and the desktop's pause sign.
#include <string>

#include "tools/assetgen/common/Canvas.h"
#include "tools/assetgen/common/Draw.h"
#include "tools/assetgen/images/Families.h"

namespace assetgen::images {
namespace {

using namespace palette;

bool window(const std::string& path, const std::string& title, Rgb frame) {
    // 600 x 860 with room above the frame for the title ribbon, as the options window.
    Canvas c(600, 860);
    drawWindow(c.cr(), 4, 34, 592, 822, WindowLook{frame, kCream, 40, 14, title, 34});
    return c.save(path);
}

bool tab(const std::string& path, const std::string& label, Rgb body) {
    Canvas c(220, 64);
    drawButton(c.cr(), 3, 3, 214, 58, label, ButtonLook{body, -1, 30, 5});
    return c.save(path);
}

// A pale pill with no label: the screen tints it (picked or not) and writes on it.
bool pill(const std::string& path) {
    Canvas c(116, 46);
    drawButton(c.cr(), 2, 2, 112, 42, "", ButtonLook{kWhite, -1, 0, 4});
    return c.save(path);
}

bool banner(const std::string& path) {
    // A gold-rimmed plate; the trophy and the texts are drawn over it by the game.
    Canvas c(580, 112);
    cairo_t* cr = c.cr();
    roundedRectPath(cr, 4, 4, 572, 100, 30);
    setVerticalGradient(cr, 4, kLemon, 104, kGold);
    cairo_fill_preserve(cr);
    cairo_set_line_width(cr, 5);
    setColour(cr, kGoldDeep);
    cairo_stroke(cr);
    roundedRectPath(cr, 12, 12, 556, 84, 24);
    cairo_set_line_width(cr, 2);
    setColour(cr, kWhite, 0.8);
    cairo_stroke(cr);
    sparkle(cr, 545, 30, 18, kWhite, 0.9);
    sparkle(cr, 520, 82, 12, kWhite, 0.7);
    return c.save(path);
}

bool pauseSign(const std::string& path) {
    // A round button with the two bars, in the menu icons' look.
    Canvas c(200, 200);
    cairo_t* cr = c.cr();
    drawButton(cr, 8, 8, 184, 184, "", ButtonLook{kSkyDeep, 92, 0, 10});
    for (double x : {70.0, 110.0}) {
        roundedRectPath(cr, x, 52, 24, 86, 8);
        setColour(cr, kWhite);
        cairo_fill_preserve(cr);
        cairo_set_line_width(cr, 3);
        setColour(cr, kSkyDeep.darker(0.4));
        cairo_stroke(cr);
    }
    return c.save(path);
}

}  // namespace

int makeLocalImages(const std::string& out) {
    const std::string l = out + "/Local/";
    int failed = 0;
    auto check = [&](bool ok) { failed += ok ? 0 : 1; };
    check(window(l + "RankingWindow.png", "ランキング", kPeachDeep));
    check(window(l + "AchievementWindow.png", "実績", kGoldDeep));
    check(window(l + "TransferWindow.png", "引き継ぎ", kSkyDeep));
    check(tab(l + "TabPrice.png", "Price", kSkyDeep));
    check(tab(l + "TabTotal.png", "Total", kMintDeep));
    check(tab(l + "TabTransfer.png", "引き継ぎ", kSkyDeep));
    check(pill(l + "Pill.png"));
    check(banner(l + "Banner.png"));
    check(pauseSign(l + "Pause.png"));
    return failed;
}

}  // namespace assetgen::images
