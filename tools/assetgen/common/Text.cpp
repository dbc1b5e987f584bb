// Text through pango: one layout per call, fixed font options (no hinting, grey
// anti-aliasing, unhinted metrics) so the same text draws the same pixels on any
// machine with the same font packages.
#include <cmath>
#include <cstdio>

#include <fontconfig/fontconfig.h>
#include <pango/pangocairo.h>

#include "tools/assetgen/common/Draw.h"

namespace assetgen {
namespace {

// Shared by measuring and drawing so that both see identical line breaks and extents. The caller
// owns the returned layout and must unref it.
PangoLayout* makeLayout(cairo_t* cr, const std::string& utf8, const TextLook& look) {
    PangoLayout* layout = pango_cairo_create_layout(cr);
    cairo_font_options_t* opts = cairo_font_options_create();
    cairo_font_options_set_antialias(opts, CAIRO_ANTIALIAS_GRAY);
    cairo_font_options_set_hint_style(opts, CAIRO_HINT_STYLE_NONE);
    cairo_font_options_set_hint_metrics(opts, CAIRO_HINT_METRICS_OFF);
    pango_cairo_context_set_font_options(pango_layout_get_context(layout), opts);
    cairo_font_options_destroy(opts);
    // The layout already exists when its context's options change, so it has to be told to drop
    // anything computed from the old ones.
    pango_layout_context_changed(layout);

    PangoFontDescription* desc = pango_font_description_new();
    pango_font_description_set_family(desc, look.family.c_str());
    pango_font_description_set_weight(desc, look.bolder ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
    // An absolute size is free of any dots-per-inch setting; Pango counts in 1024ths, so 32 pixels
    // become 32768.
    pango_font_description_set_absolute_size(desc, look.px * PANGO_SCALE);
    pango_layout_set_font_description(layout, desc);
    pango_font_description_free(desc);
    if (look.lineSpacing != 1.0) pango_layout_set_line_spacing(layout, float(look.lineSpacing));
    if (look.wrapWidth > 0) {
        pango_layout_set_width(layout, look.wrapWidth * PANGO_SCALE);
        // Breaks between words where possible, and inside a word only when it is too long for a
        // line.
        pango_layout_set_wrap(layout, PANGO_WRAP_WORD_CHAR);
    }
    pango_layout_set_alignment(layout, look.align < 0   ? PANGO_ALIGN_LEFT
                                       : look.align > 0 ? PANGO_ALIGN_RIGHT
                                                        : PANGO_ALIGN_CENTER);
    pango_layout_set_text(layout, utf8.c_str(), -1);
    return layout;
}

}  // namespace

void measureText(cairo_t* cr, const std::string& utf8, const TextLook& look, double* inkW, double* inkH) {
    PangoLayout* layout = makeLayout(cr, utf8, look);
    PangoRectangle ink, logical;
    pango_layout_get_pixel_extents(layout, &ink, &logical);
    // A stroke is centred on the glyph edge, so half its width sticks out on each side and the ink
    // grows by one full width. The defaults 6 and 1.5 turn 100 into 107.5. The shadow adds height
    // only.
    const double grow = look.outlineWidth + look.bold;
    if (inkW) *inkW = ink.width + grow;
    if (inkH) *inkH = ink.height + grow + look.shadow;
    g_object_unref(layout);
}

void drawText(cairo_t* cr, const std::string& utf8, double cx, double cy, const TextLook& look, double* inkW,
              double* inkH) {
    PangoLayout* layout = makeLayout(cr, utf8, look);
    PangoRectangle ink, logical;
    pango_layout_get_pixel_extents(layout, &ink, &logical);
    // The anchor is the ink's left edge, centre or right edge, as aligned.
    const double ox = look.align < 0   ? cx - ink.x
                      : look.align > 0 ? cx - (ink.x + ink.width)
                                       : cx - (ink.x + ink.width / 2.0);
    // Subtracting the ink offset centres the visible glyphs, not the line box. Half the shadow
    // comes off too: ink 20 high with a shadow of 4 spans 88 to 108 for cy = 100, its shadow ends
    // at 112, and the middle is 100.
    const double oy = cy - (ink.y + ink.height / 2.0) - look.shadow / 2;
    cairo_save(cr);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    if (look.shadow > 0) {
        cairo_move_to(cr, ox, oy + look.shadow);
        pango_cairo_layout_path(cr, layout);
        cairo_set_line_width(cr, look.outlineWidth + look.bold);
        setColour(cr, look.outline, 0.35);
        cairo_stroke_preserve(cr);
        cairo_fill(cr);
    }
    // The path is laid out anew because the shadow's fill used up the previous one.
    cairo_move_to(cr, ox, oy);
    pango_cairo_layout_path(cr, layout);
    if (look.outlineWidth > 0) {
        // Painted first and partly covered afterwards. With the defaults it reaches 3.75 outside
        // the glyph, the bold stroke hides 0.75 of that, and 3 stays visible.
        cairo_set_line_width(cr, look.outlineWidth + look.bold);
        setColour(cr, look.outline);
        cairo_stroke_preserve(cr);
    }
    // Spans just the ink, and serves both the bold stroke and the fill so they blend. A flat
    // colour other than white needs fill and fillBottom both set.
    setVerticalGradient(cr, oy + ink.y, look.fill, oy + ink.y + ink.height, look.fillBottom);
    if (look.bold > 0) {
        cairo_set_line_width(cr, look.bold);
        cairo_stroke_preserve(cr);
    }
    cairo_fill(cr);
    cairo_restore(cr);
    const double grow = look.outlineWidth + look.bold;
    if (inkW) *inkW = ink.width + grow;
    if (inkH) *inkH = ink.height + grow + look.shadow;
    g_object_unref(layout);
}

// Checks every family even after a failure, so one run reports all that are missing.
bool fontsAvailable() {
    bool ok = true;
    for (const std::string& family : {fonts::kRoundFamily, fonts::kBoldFamily}) {
        FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>(family.c_str()));
        FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
        FcDefaultSubstitute(pattern);
        FcResult result = FcResultNoMatch;
        // Fontconfig answers with the closest font it has, so a match alone proves nothing and the
        // family name must be compared. The pattern needs both substitutions above before
        // matching.
        FcPattern* match = FcFontMatch(nullptr, pattern, &result);
        FcChar8* found = nullptr;
        const bool same = match && FcPatternGetString(match, FC_FAMILY, 0, &found) == FcResultMatch &&
                          family == reinterpret_cast<const char*>(found);
        if (!same) {
            std::fprintf(stderr, "assetgen: font family \"%s\" is not installed (see scripts/deps.sh)\n",
                         family.c_str());
            ok = false;
        }
        // The found name points into match, so this must come after the comparison.
        if (match) FcPatternDestroy(match);
        FcPatternDestroy(pattern);
    }
    return ok;
}

void releaseFontCaches() {
    // The order matters: pango's font map holds cairo fonts and fontconfig data, so it goes first,
    // and fontconfig is shut down last, once nothing above it still uses it.
    pango_cairo_font_map_set_default(nullptr);
    cairo_debug_reset_static_data();
    FcFini();
}

}  // namespace assetgen
