// Shapes and text in the game's style, drawn with cairo (and pango for text).
// Each helper draws at the current cairo transform and leaves the context's
// state as it found it. Nothing here knows about files or game rules.
#pragma once

#include <string>

#include <cairo.h>

#include "tools/assetgen/common/Style.h"

namespace assetgen {

void setColour(cairo_t* cr, Rgb c, double alpha = 1.0);
void roundedRectPath(cairo_t* cr, double x, double y, double w, double h, double r);
void heartPath(cairo_t* cr, double cx, double cy, double size);
void starPath(cairo_t* cr, double cx, double cy, double outer, double inner, int points, double turn = 0);
// A vertical linear gradient from top colour at y0 to bottom colour at y1, as source.
void setVerticalGradient(cairo_t* cr, double y0, Rgb top, double y1, Rgb bottom, double alpha = 1.0);

// A four-pointed twinkle with a soft glow.
void sparkle(cairo_t* cr, double cx, double cy, double size, Rgb c, double alpha = 1.0);

// The peach itself: a round, soft-shaded peach with a cleft, a leaf and a face.
struct PeachLook {
    bool face = true;
    bool blush = true;
    bool happy = false;  // closed, smiling eyes instead of open ones
};
void drawPeach(cairo_t* cr, double cx, double cy, double radius, PeachLook look = {});

// A raised button: a rounded body with a darker base edge, a glossy top and a
// white rim; the label is centred on it (empty for none).
struct ButtonLook {
    Rgb body = palette::kPeachDeep;
    double radius = -1;   // corner radius; -1 = a pill
    double labelPx = 34;  // label font size in pixels
    double depth = 6;     // height of the darker base edge
};
void drawButton(cairo_t* cr, double x, double y, double w, double h, const std::string& label, ButtonLook look = {});

// A window with a rounded frame: a coloured rim, a cream inner panel and an
// optional title ribbon across the top edge.
struct WindowLook {
    Rgb frame = palette::kPeachDeep;
    Rgb panel = palette::kCream;
    double radius = 36;
    double rim = 12;
    std::string title;
    double titlePx = 34;
};
void drawWindow(cairo_t* cr, double x, double y, double w, double h, WindowLook look = {});

// Text in the game's style: the rounded face, filled (flat or top-to-bottom
// gradient), an outline of the given width and an optional drop shadow.
struct TextLook {
    std::string family = fonts::kRoundFamily;
    double px = 32;
    Rgb fill = palette::kWhite;
    Rgb fillBottom = palette::kWhite;  // same as fill for a flat colour
    Rgb outline = palette::kBrown;
    double outlineWidth = 6;   // total stroke width around the glyphs (0 for none)
    double bold = 1.5;         // extra stroke in the fill colour, to thicken the face
    double shadow = 0;         // offset of a soft shadow below, 0 for none
    bool bolder = false;       // ask the face for its bold weight
    double lineSpacing = 1.0;  // multiple of the font's own line height
    int wrapWidth = -1;        // pixels; -1 = no wrapping
    int align = 0;             // -1 left, 0 centre, 1 right
};
// Draws text centred vertically on cy; cx is the block's left edge, centre or
// right edge as look.align says (lines inside the block aligned the same way);
// returns the ink width and height of the block, outline included.
void drawText(cairo_t* cr, const std::string& utf8, double cx, double cy, const TextLook& look, double* inkW = nullptr,
              double* inkH = nullptr);
// Measures without drawing.
void measureText(cairo_t* cr, const std::string& utf8, const TextLook& look, double* inkW, double* inkH);

// True when fontconfig resolves each of the game's font families to that very
// family (not a stand-in); otherwise names the missing package on stderr. Text
// drawn with a stand-in would silently change every image.
bool fontsAvailable();

// Frees pango's, cairo's and fontconfig's process-wide font caches; call once at
// the end of a program that drew text, after every canvas is gone, so leak
// checkers see only our own allocations.
void releaseFontCaches();

}  // namespace assetgen
