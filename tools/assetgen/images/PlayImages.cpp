// The play scene's images and the effects shared with the result and roulette
// scenes: backgrounds and their glow layers, the growth gauge, heart, speech
// bubbles, confetti, the back button, the menu's small peach and the logo.
#include <cmath>
#include <string>

#include "tools/assetgen/common/Canvas.h"
#include "tools/assetgen/common/Draw.h"
#include "tools/assetgen/common/Rng.h"
#include "tools/assetgen/images/Families.h"

namespace assetgen::images {
namespace {

using namespace palette;

bool bgMain(const std::string& path) {
    Canvas c(640, 960);
    cairo_t* cr = c.cr();
    setVerticalGradient(cr, 0, kSky, 700, kCream);
    cairo_paint(cr);
    // Soft clouds.
    Rng rng(11);
    for (int i = 0; i < 7; ++i) {
        const double x = rng.uniform(0, 640), y = rng.uniform(120, 560), s = rng.uniform(40, 80);
        setColour(cr, kWhite, 0.55);
        for (int k = 0; k < 3; ++k) {
            cairo_arc(cr, x + (k - 1) * s * 0.8, y - (k == 1 ? s * 0.35 : 0), s * (k == 1 ? 0.75 : 0.55), 0, 2 * M_PI);
            cairo_fill(cr);
        }
    }
    // Rolling hills behind the peach.
    cairo_move_to(cr, 0, 700);
    cairo_curve_to(cr, 160, 640, 330, 690, 450, 660);
    cairo_curve_to(cr, 540, 640, 600, 650, 640, 640);
    cairo_line_to(cr, 640, 960);
    cairo_line_to(cr, 0, 960);
    cairo_close_path(cr);
    setVerticalGradient(cr, 640, kMint.lighter(0.2), 960, kMint);
    cairo_fill(cr);
    cairo_move_to(cr, 0, 790);
    cairo_curve_to(cr, 200, 740, 420, 760, 640, 730);
    cairo_line_to(cr, 640, 960);
    cairo_line_to(cr, 0, 960);
    cairo_close_path(cr);
    setVerticalGradient(cr, 730, kLeaf.lighter(0.35), 960, kLeaf.lighter(0.1));
    cairo_fill(cr);
    // A cushion for the peach to sit on (its centre is at y 192 from the bottom).
    cairo_save(cr);
    cairo_translate(cr, 320, 960 - 120);
    cairo_scale(cr, 230, 52);
    cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
    cairo_restore(cr);
    setVerticalGradient(cr, 790, kPeachLight, 890, kPeach);
    cairo_fill_preserve(cr);
    cairo_set_line_width(cr, 4);
    setColour(cr, kWhite, 0.9);
    cairo_stroke(cr);
    // Little flowers in the grass.
    for (int i = 0; i < 26; ++i) {
        const double x = rng.uniform(10, 630), y = rng.uniform(760, 950);
        if (std::fabs(x - 320) < 250 && y > 780 && y < 900) continue;
        const Rgb petal = (i % 3 == 0) ? kWhite : (i % 3 == 1) ? kPeachLight : kLemon;
        for (int k = 0; k < 5; ++k) {
            const double a = k * 2 * M_PI / 5;
            cairo_arc(cr, x + 6 * std::cos(a), y + 6 * std::sin(a), 4.5, 0, 2 * M_PI);
            setColour(cr, petal, 0.95);
            cairo_fill(cr);
        }
        cairo_arc(cr, x, y, 3, 0, 2 * M_PI);
        setColour(cr, kGold);
        cairo_fill(cr);
    }
    return c.save(path);
}

bool bgMainEff(const std::string& path) {
    // A warm halo round the peach; drawn greyed and faded in by the play, so it
    // stays faint: at full strength the grey would dull the sky.
    Canvas c(640, 960);
    cairo_t* cr = c.cr();
    const double cx = 320, cy = 960 - 260;
    for (int i = 0; i < 16; ++i) {
        const double a0 = i * 2 * M_PI / 16, a1 = a0 + M_PI / 22;
        cairo_move_to(cr, cx, cy);
        cairo_arc(cr, cx, cy, 900, a0, a1);
        cairo_close_path(cr);
    }
    cairo_pattern_t* rays = cairo_pattern_create_radial(cx, cy, 40, cx, cy, 620);
    cairo_pattern_add_color_stop_rgba(rays, 0, 1, 1, 0.9, 0.4);
    cairo_pattern_add_color_stop_rgba(rays, 1, 1, 1, 0.9, 0);
    cairo_set_source(cr, rays);
    cairo_fill(cr);
    cairo_pattern_destroy(rays);
    cairo_pattern_t* halo = cairo_pattern_create_radial(cx, cy, 0, cx, cy, 360);
    cairo_pattern_add_color_stop_rgba(halo, 0, 1, 1, 1, 0.45);
    cairo_pattern_add_color_stop_rgba(halo, 0.5, 1, 0.95, 0.85, 0.18);
    cairo_pattern_add_color_stop_rgba(halo, 1, 1, 0.95, 0.85, 0);
    cairo_set_source(cr, halo);
    cairo_paint(cr);
    cairo_pattern_destroy(halo);
    return c.save(path);
}

bool bgPink(const std::string& path) {
    // Drawn with the screen blend: a dark rose that lifts the scene toward pink,
    // lighter where hearts float.
    Canvas c(640, 960);
    cairo_t* cr = c.cr();
    // Screen only lightens, so the rose must be strong to show on a pale sky.
    setVerticalGradient(cr, 0, Rgb{0.88, 0.34, 0.56}, 960, Rgb{0.80, 0.26, 0.48});
    cairo_paint(cr);
    Rng rng(23);
    for (int i = 0; i < 22; ++i) {
        const double x = rng.uniform(0, 640), y = rng.uniform(0, 960), s = rng.uniform(30, 80);
        heartPath(cr, x, y, s);
        setColour(cr, Rgb{1.0, 0.56, 0.74}, 0.7);
        cairo_fill(cr);
    }
    return c.save(path, AlphaMode::ColourTimesAlpha);
}

bool pika(const std::string& path) {
    // Additive sparkle rays; turned slowly and scaled up by the play.
    const int n = 440;
    Canvas c(n, n);
    cairo_t* cr = c.cr();
    const double m = n / 2.0;
    for (int i = 0; i < 12; ++i) {
        const double a = i * 2 * M_PI / 12, w = (i % 2 == 0) ? 0.09 : 0.05;
        cairo_move_to(cr, m, m);
        cairo_arc(cr, m, m, m, a - w, a + w);
        cairo_close_path(cr);
    }
    cairo_pattern_t* p = cairo_pattern_create_radial(m, m, 10, m, m, m);
    // Kept soft: the play shows it added on top at up to full opacity.
    cairo_pattern_add_color_stop_rgba(p, 0, 1, 1, 0.85, 0.55);
    cairo_pattern_add_color_stop_rgba(p, 0.6, 1, 0.85, 0.9, 0.14);
    cairo_pattern_add_color_stop_rgba(p, 1, 1, 0.85, 0.9, 0);
    cairo_set_source(cr, p);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
    Rng rng(5);
    for (int i = 0; i < 10; ++i) {
        const double a = rng.uniform(0, 2 * M_PI), r = rng.uniform(60, 190);
        sparkle(cr, m + r * std::cos(a), m + r * std::sin(a), rng.uniform(18, 34), kLemon, 0.7);
    }
    return c.save(path);
}

// The gauge: the fill must sit exactly in the frame's track, both centred.
constexpr int kGageW = 528, kGageH = 36;

bool gaugeFrame(const std::string& path) {
    Canvas c(kGageW + 40, kGageH + 32);
    cairo_t* cr = c.cr();
    const double w = c.width(), h = c.height();
    roundedRectPath(cr, 3, 3, w - 6, h - 6, (h - 6) / 2);
    setVerticalGradient(cr, 0, kPeachLight, h, kPeach);
    cairo_fill_preserve(cr);
    cairo_set_line_width(cr, 4);
    setColour(cr, kWhite);
    cairo_stroke(cr);
    roundedRectPath(cr, 20 - 2, 16 - 2, kGageW + 4, kGageH + 4, (kGageH + 4) / 2.0);
    setColour(cr, kBrown, 0.55);
    cairo_fill(cr);
    // Ticks at every quarter so the player can read the gauge at a glance.
    for (int i = 1; i < 4; ++i) {
        const double x = 20 + kGageW * i / 4.0;
        cairo_move_to(cr, x, 16 + 4);
        cairo_line_to(cr, x, 16 + kGageH - 4);
        cairo_set_line_width(cr, 2);
        setColour(cr, kWhite, 0.35);
        cairo_stroke(cr);
    }
    return c.save(path);
}

bool gaugeFill(const std::string& path) {
    Canvas c(kGageW, kGageH);
    cairo_t* cr = c.cr();
    roundedRectPath(cr, 0, 0, kGageW, kGageH, kGageH / 2.0);
    cairo_pattern_t* p = cairo_pattern_create_linear(0, 0, kGageW, 0);
    cairo_pattern_add_color_stop_rgb(p, 0, 1.0, 0.62, 0.72);
    cairo_pattern_add_color_stop_rgb(p, 0.6, 1.0, 0.5, 0.62);
    cairo_pattern_add_color_stop_rgb(p, 1, 1.0, 0.82, 0.35);
    cairo_set_source(cr, p);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
    roundedRectPath(cr, 8, 4, kGageW - 16, kGageH * 0.35, kGageH * 0.2);
    setColour(cr, kWhite, 0.45);
    cairo_fill(cr);
    return c.save(path);
}

bool heart(const std::string& path) {
    // Drawn with the screen blend, so colour is stored times alpha.
    Canvas c(72, 66);
    cairo_t* cr = c.cr();
    heartPath(cr, 36, 34, 64);
    setVerticalGradient(cr, 4, Rgb::hex(0xff9fbf), 64, Rgb::hex(0xff5c8a));
    cairo_fill_preserve(cr);
    cairo_set_line_width(cr, 3);
    setColour(cr, kWhite, 0.9);
    cairo_stroke(cr);
    cairo_save(cr);
    cairo_translate(cr, 22, 20);
    cairo_rotate(cr, -0.6);
    cairo_scale(cr, 9, 5);
    cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
    cairo_restore(cr);
    setColour(cr, kWhite, 0.8);
    cairo_fill(cr);
    return c.save(path, AlphaMode::ColourTimesAlpha);
}

bool backButton(const std::string& path) {
    Canvas c(96, 96);
    cairo_t* cr = c.cr();
    drawButton(cr, 4, 6, 88, 86, "", ButtonLook{kSkyDeep, 40, 0, 6});
    // A U-turn arrow.
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    for (int pass = 0; pass < 2; ++pass) {
        cairo_new_path(cr);
        cairo_arc(cr, 50, 46, 18, -M_PI / 2, M_PI / 2);
        cairo_line_to(cr, 34, 64);
        cairo_move_to(cr, 50, 28);
        cairo_line_to(cr, 30, 28);
        cairo_move_to(cr, 38, 18);
        cairo_line_to(cr, 28, 28);
        cairo_line_to(cr, 38, 38);
        cairo_set_line_width(cr, pass == 0 ? 14 : 8);
        setColour(cr, pass == 0 ? kSkyDeep.darker(0.45) : kWhite);
        cairo_stroke(cr);
    }
    return c.save(path);
}

bool aniMomo(const std::string& path) {
    Canvas c(124, 128);
    drawPeach(c.cr(), 62, 72, 50, PeachLook{true, true, true});
    return c.save(path);
}

bool logo(const std::string& path) {
    Canvas c(480, 220);
    cairo_t* cr = c.cr();
    drawPeach(cr, 90, 118, 58, PeachLook{true, true, true});
    TextLook t;
    t.px = 68;
    t.fill = kPeachDeep;
    t.fillBottom = kCoral;
    t.outline = kWhite;
    t.outlineWidth = 8;
    t.bold = 3;
    drawText(cr, "tarnvex", 300, 100, t);
    TextLook s;
    s.px = 26;
    s.fill = kBrown;
    s.fillBottom = kBrown;
    s.outlineWidth = 0;
    s.bold = 0.8;
    drawText(cr, "g a m e s", 300, 160, s);
    return c.save(path);
}

// Speech bubbles: 0x when the peach is bored or wants more, 1x when it is
// nearly ripe and blissful.
bool bubble(const std::string& path, const std::string& text, bool blissful) {
    Canvas c(230, 140);
    cairo_t* cr = c.cr();
    const Rgb rim = blissful ? kPeachDeep : kSkyDeep;
    // The tail points straight down (the bubble may sit left or right of the
    // peach); drawn in the body's winding so the overlap fills instead of cancelling.
    cairo_move_to(cr, 136, 100);
    cairo_line_to(cr, 112, 135);
    cairo_line_to(cr, 94, 100);
    cairo_close_path(cr);
    roundedRectPath(cr, 6, 6, 218, 100, 48);
    // Rim first at double width, then the fill over it, so the tail joins the
    // body without a seam.
    cairo_set_line_width(cr, 8);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    setColour(cr, rim);
    cairo_stroke_preserve(cr);
    setColour(cr, blissful ? Rgb::hex(0xfff0f4) : kWhite);
    cairo_fill(cr);
    TextLook t;
    t.px = 34;
    t.fill = blissful ? kPeachDeep : kSkyDeep.darker(0.15);
    t.fillBottom = t.fill;
    t.outline = kWhite;
    t.outlineWidth = 4;
    t.bold = 2;
    drawText(cr, text, 115, 56, t);
    if (blissful) {
        heartPath(cr, 206, 22, 24);
        setColour(cr, kPeachDeep);
        cairo_fill(cr);
    }
    return c.save(path);
}

bool confetti(const std::string& path, int kind) {
    // Near-white so that the random tint of each piece shows true.
    const Rgb light = Rgb::hex(0xffffff), shade = Rgb::hex(0xe6e6e6);
    if (kind == 0) {
        Canvas c(30, 20);
        roundedRectPath(c.cr(), 1, 1, 28, 18, 3);
        setVerticalGradient(c.cr(), 0, light, 20, shade);
        cairo_fill(c.cr());
        return c.save(path);
    }
    if (kind == 1) {
        Canvas c(24, 24);
        cairo_arc(c.cr(), 12, 12, 10.5, 0, 2 * M_PI);
        setVerticalGradient(c.cr(), 0, light, 24, shade);
        cairo_fill(c.cr());
        return c.save(path);
    }
    Canvas c(28, 28);
    starPath(c.cr(), 14, 15, 13, 6, 5);
    setVerticalGradient(c.cr(), 0, light, 28, shade);
    cairo_fill(c.cr());
    return c.save(path);
}

}  // namespace

int makePlayImages(const std::string& out) {
    int failed = 0;
    auto check = [&](bool ok) { failed += ok ? 0 : 1; };
    check(logo(out + "/Logo.png"));
    check(bgMain(out + "/BgMain.png"));
    check(bgMainEff(out + "/BgMainEff.png"));
    check(bgPink(out + "/BgPink.png"));
    check(pika(out + "/Pika.png"));
    check(gaugeFrame(out + "/GrowthGageWaku.png"));
    check(gaugeFill(out + "/GrowthGage.png"));
    check(heart(out + "/Heart.png"));
    check(backButton(out + "/Back.png"));
    check(aniMomo(out + "/aniMomo.png"));
    for (int i = 0; i < 3; ++i) check(confetti(out + "/Confetti_" + std::to_string(i) + ".png", i));
    const char* bored[3] = {"ひまだなぁ", "なでて〜", "もっと!"};
    const char* bliss[3] = {"しあわせ〜", "とろける〜", "ふわふわ♪"};
    for (int i = 0; i < 3; ++i) {
        check(bubble(out + "/Hukidasi_0" + std::to_string(i) + ".png", bored[i], false));
        check(bubble(out + "/Hukidasi_1" + std::to_string(i) + ".png", bliss[i], true));
    }
    return failed;
}

}  // namespace assetgen::images
