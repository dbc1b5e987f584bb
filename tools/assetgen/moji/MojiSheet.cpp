// Writes the letter sheet "Moji.png" and its frame list "Moji.plist": Japanese
// sound words for a tap, for sliding and for the end of a slide, each in a
// plain look and a brighter reward look (the _C frames). Frames are stored
// upright and untrimmed, so every offset is {0,0}.
// Usage: assetgen_moji <resources-dir> [--scale 1|2] (the plist's numbers are
// the set's texels)
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "tools/assetgen/common/Canvas.h"
#include "tools/assetgen/common/Draw.h"
#include "tools/assetgen/common/Packer.h"
#include "tools/assetgen/common/Png.h"

namespace {

using namespace assetgen;
using namespace assetgen::palette;

const std::vector<std::string> kTapWords = {"ぷにっ", "ぷにぷに", "ぽよん", "ぷるん", "むにっ", "ぺちっ",
                                            "ぽにょ", "ぷにゅ",   "ぽむっ", "ぷよっ", "もちっ"};
const std::vector<std::string> kSlideEndWords = {"ぷるるん", "ぶるるん", "ぽよよん", "ぷるんっ"};
const std::vector<std::string> kSlidingWords = {"すりすり", "なでなで", "ぐにぐに", "むにむに"};

// Can be moved but not copied, because it owns its canvas. The canvas is dropped once pasted onto
// the sheet, while name and rect live on for the property list.
struct Frame {
    std::string name;
    std::unique_ptr<Canvas> canvas;
    PackRect rect;
};

// The base for both looks: renderWord overrides only what the reward look changes, so an edit to
// bold here reaches the reward frames too.
TextLook plainLook(Rgb rim) {
    TextLook t;
    t.px = 54;
    t.fill = kWhite;
    t.fillBottom = kPeachLight;
    t.outline = rim;
    t.outlineWidth = 10;
    t.bold = 2;
    return t;
}

// One word in its own canvas, sized to its ink plus room for the glow.
std::unique_ptr<Canvas> renderWord(const std::string& word, bool reward, Rgb rim) {
    TextLook t = plainLook(rim);
    // The reward look replaces the caller's rim with a fixed outline, so reward frames have the
    // same colours in all three word sets.
    if (reward) {
        t.px = 60;
        t.fill = kLemon;
        t.fillBottom = Rgb::hex(0xffb02e);
        t.outline = Rgb::hex(0xe0306a);
        t.outlineWidth = 11;
        t.shadow = 4;
    }
    // Measuring needs a cairo context before the real size is known; this tiny canvas only lends
    // one.
    Canvas probe(4, 4);
    double w = 0, h = 0;
    measureText(probe.cr(), word, t, &w, &h);
    // The measurement uses the look with outline 11, not the halo's 24, so the reward padding has
    // to hold the wider halo and the sparkles. A reward word measuring 100.2 x 60 gets a canvas of
    // 101 + 44 = 145 by 104.
    const int pad = reward ? 22 : 8;
    auto c = std::make_unique<Canvas>(int(std::ceil(w)) + 2 * pad, int(std::ceil(h)) + 2 * pad);
    cairo_t* cr = c->cr();
    const double cx = c->width() / 2.0, cy = c->height() / 2.0;
    if (reward) {
        // A white halo round the letters, then sparkles at the corners.
        TextLook halo = t;
        halo.fill = halo.fillBottom = halo.outline = kWhite;
        halo.outlineWidth = 24;
        halo.shadow = 0;
        // The halo goes first, so the coloured letters cover its middle and only the rim shows.
        drawText(cr, word, cx, cy, halo);
    }
    drawText(cr, word, cx, cy, t);
    if (reward) {
        // Placed by distance from the canvas edges, so they stay in the corners whatever the
        // word's length; changing the padding moves them relative to the letters.
        sparkle(cr, 18, 18, 30, kLemon);
        sparkle(cr, c->width() - 16.0, c->height() - 20.0, 26, kLemon);
        sparkle(cr, c->width() - 26.0, 14, 18, kWhite);
    }
    return c;
}

std::string twoDigits(int i) {
    char buf[8];
    std::snprintf(buf, sizeof buf, "%02d", i);
    return buf;
}

}  // namespace

int main(int argc, char** argv) {
    std::string out;
    if (!readPictureArguments(argc, argv, out)) return 2;
    if (!fontsAvailable()) return 1;
    std::vector<Frame> frames;
    auto add = [&](const std::string& prefix, const std::vector<std::string>& words, Rgb rim) {
        for (size_t i = 0; i < words.size(); ++i) {
            frames.push_back({prefix + twoDigits(int(i)) + ".png", renderWord(words[i], false, rim), {}});
        }
        const std::string cPrefix = prefix + "C_";
        for (size_t i = 0; i < words.size(); ++i) {
            frames.push_back({cPrefix + twoDigits(int(i)) + ".png", renderWord(words[i], true, rim), {}});
        }
    };
    add("Moji_", kTapWords, kPeachDeep.darker(0.2));
    add("Moji_Slide_", kSlideEndWords, kLavenderDeep.darker(0.1));
    add("Moji_SlideOn_", kSlidingWords, kSkyDeep.darker(0.15));

    // Packed in the set's pixels.
    std::vector<PackRect> rects;
    for (auto& f : frames) rects.push_back({f.canvas->pixelsWide(), f.canvas->pixelsHigh(), 0, 0});
    const int pageW = 1024 * pictureScale();
    const int pageH = pack(rects, pageW, 2);
    if (pageH < 0) {
        std::fprintf(stderr, "assetgen_moji: a word is wider than the sheet\n");
        return 1;
    }
    {
        setPictureScale(1);  // the page is put together pixel for pixel
        Canvas sheet(pageW, pageH);
        cairo_set_operator(sheet.cr(), CAIRO_OPERATOR_SOURCE);
        for (size_t i = 0; i < frames.size(); ++i) {
            frames[i].rect = rects[i];
            cairo_set_source_surface(sheet.cr(), frames[i].canvas->surface(), rects[i].x, rects[i].y);
            cairo_rectangle(sheet.cr(), rects[i].x, rects[i].y, rects[i].w, rects[i].h);
            cairo_fill(sheet.cr());
            frames[i].canvas.reset();  // every canvas gone before the font caches are freed
        }
        if (!sheet.save(out + "/Moji.png")) return 1;
    }

    std::string plist =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" \"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
        "<plist version=\"1.0\">\n<dict>\n  <key>frames</key>\n  <dict>\n";
    for (const auto& f : frames) {
        const PackRect& r = f.rect;
        plist += "    <key>" + f.name + "</key>\n    <dict>\n";
        plist += "      <key>frame</key><string>{{" + std::to_string(r.x) + "," + std::to_string(r.y) + "},{" +
                 std::to_string(r.w) + "," + std::to_string(r.h) + "}}</string>\n";
        plist += "      <key>offset</key><string>{0,0}</string>\n";
        plist += "      <key>rotated</key><false/>\n";
        plist += "      <key>sourceSize</key><string>{" + std::to_string(r.w) + "," + std::to_string(r.h) +
                 "}</string>\n    </dict>\n";
    }
    plist += "  </dict>\n  <key>metadata</key>\n  <dict>\n    <key>format</key><integer>2</integer>\n";
    plist += "    <key>textureFileName</key><string>Moji.png</string>\n";
    plist += "    <key>size</key><string>{" + std::to_string(pageW) + "," + std::to_string(pageH) + "}</string>\n";
    plist += "  </dict>\n</dict>\n</plist>\n";
    const bool ok = writeText(out + "/Moji.plist", plist);
    releaseFontCaches();
    return ok ? 0 : 1;
}
