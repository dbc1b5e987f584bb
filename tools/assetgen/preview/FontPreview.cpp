// Sets lines of text with a bitmap font (.fnt + page) on a checkered ground at
// a given scale, placing glyphs by their offsets and advances as a label does.
// Usage: assetgen_fontpreview <out.png> <font.fnt> <scale> <line>...
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "tools/assetgen/common/Canvas.h"

namespace {

// One glyph's rectangle in the page image, then its drawing offset and the pen advance, all in
// unscaled font pixels.
struct G {
    int x, y, w, h, xo, yo, adv;
};

// Reads one key=number pair; a missing key gives 0. The leading space stops a key from matching
// the tail of a longer one, and the "=" stops "x" from matching "xoffset". The 2 skips those two
// characters.
int field(const std::string& line, const std::string& key) {
    const auto p = line.find(" " + key + "=");
    return p == std::string::npos ? 0 : std::atoi(line.c_str() + p + key.size() + 2);
}

std::u32string decode(const std::string& s) {
    std::u32string out;
    for (size_t i = 0; i < s.size();) {
        const unsigned char c = s[i];
        const int n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : 4;
        // The lead byte keeps only its payload bits, and each following byte adds six more: E3 81
        // 82 gives 3, then 1, then 2, which is U+3042.
        char32_t cp = n == 1 ? c : n == 2 ? (c & 0x1f) : n == 3 ? (c & 0x0f) : (c & 0x07);
        // The size check keeps a sequence cut off at the end of the text from reading past it.
        for (int k = 1; k < n && i + k < s.size(); ++k) cp = (cp << 6) | (s[i + k] & 0x3f);
        out.push_back(cp);
        i += n;
    }
    return out;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 5) {
        std::fprintf(stderr, "usage: %s <out.png> <font.fnt> <scale> <line>...\n", argv[0]);
        return 2;
    }
    const std::string fntPath = argv[2];
    const double scale = std::atof(argv[3]);
    std::ifstream in(fntPath);
    std::map<char32_t, G> glyphs;
    std::string line, page;
    int lineHeight = 0;
    while (std::getline(in, line)) {
        if (line.rfind("common ", 0) == 0) lineHeight = field(line, "lineHeight");
        if (line.rfind("page ", 0) == 0) page = line.substr(line.find("file=\"") + 6), page.pop_back();
        if (line.rfind("char ", 0) == 0)
            glyphs[char32_t(field(line, "id"))] = {
                field(line, "x"),       field(line, "y"),       field(line, "width"),   field(line, "height"),
                field(line, "xoffset"), field(line, "yoffset"), field(line, "xadvance")};
    }
    // With no slash in the path, npos + 1 wraps to 0, so dir is empty and the page is looked up in
    // the working directory.
    const std::string dir = fntPath.substr(0, fntPath.find_last_of('/') + 1);
    cairo_surface_t* tex = cairo_image_surface_create_from_png((dir + page).c_str());
    const int lines = argc - 4;
    assetgen::Canvas c(1000, int((lineHeight * scale + 10) * lines + 20));
    cairo_t* cr = c.cr();
    for (int y = 0; y < c.height(); y += 16)
        for (int x = 0; x < c.width(); x += 16) {
            const double v = ((x + y) / 16) % 2 ? 0.75 : 0.65;
            cairo_set_source_rgb(cr, v, v, v);
            cairo_rectangle(cr, x, y, 16, 16);
            cairo_fill(cr);
        }
    for (int i = 0; i < lines; ++i) {
        double pen = 10;
        const double top = 10 + i * (lineHeight * scale + 10);
        for (char32_t cp : decode(argv[4 + i])) {
            auto it = glyphs.find(cp);
            if (it == glyphs.end()) {
                std::fprintf(stderr, "missing U+%04X\n", unsigned(cp));
                continue;
            }
            const G& g = it->second;
            cairo_save(cr);
            // Offsets are scaled here because the translation comes before cairo_scale; after that
            // call, units are font pixels.
            cairo_translate(cr, pen + g.xo * scale, top + g.yo * scale);
            cairo_scale(cr, scale, scale);
            cairo_rectangle(cr, 0, 0, g.w, g.h);
            cairo_clip(cr);
            // Shifting the page by the glyph's corner brings its rectangle to the origin, where
            // the clip hides the neighbouring glyphs.
            cairo_set_source_surface(cr, tex, -g.x, -g.y);
            cairo_paint(cr);
            // Drops the clip and the transform, which would otherwise pile up from glyph to glyph.
            cairo_restore(cr);
            pen += g.adv * scale;
        }
    }
    cairo_surface_destroy(tex);
    return c.save(argv[1]) ? 0 : 1;
}
