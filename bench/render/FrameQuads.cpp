/*
 * Turns recorded quads into lines of text and back. writeFrame sends floats through the put
 * helpers, which write a space before each number, and readFrame extracts the same fields in the
 * same order, so a change to the order on one side must be made on the other. Both report failure
 * through the error string and leave it untouched on success.
 */
#include "FrameQuads.h"

#include <cstdio>
#include <fstream>
#include <sstream>

namespace benchrender {

using engine::AffineTransform;

namespace {

// %.9g gives every float back exactly.
void put(std::ostream& out, float v) {
    char text[32];
    std::snprintf(text, sizeof text, " %.9g", double(v));
    out << text;
}

void put(std::ostream& out, const AffineTransform& t) {
    for (float v : {t.a, t.b, t.c, t.d, t.tx, t.ty}) put(out, v);
}

bool get(std::istream& in, AffineTransform& t) { return bool(in >> t.a >> t.b >> t.c >> t.d >> t.tx >> t.ty); }

}  // namespace

// A line: texture ("-" for none), opaque flag, region x0 y0 x1 y1, width, height,
// toTarget (a b c d tx ty), toTexel (the same), colour r g b a, blend src dst.
bool writeFrame(const std::string& path, const std::string& header, const std::vector<RecordedQuad>& quads,
                std::string& error) {
    std::ofstream out(path, std::ios::binary);
    std::istringstream lines(header);
    for (std::string line; std::getline(lines, line);) out << "# " << line << '\n';
    for (const RecordedQuad& r : quads) {
        const engine::render::TexturedQuad& q = r.quad;
        // An empty name needs the "-" because extraction skips spaces: without it the opaque flag
        // would be read as the texture. For the same reason a path can hold no spaces.
        out << (r.texture.empty() ? "-" : r.texture) << ' ' << int(q.textureOpaque) << ' ' << q.region.x0 << ' '
            << q.region.y0 << ' ' << q.region.x1 << ' ' << q.region.y1;
        put(out, q.width);
        put(out, q.height);
        put(out, q.toTarget);
        put(out, q.toTexel);
        // Colour bytes go out as int, since a uint8_t would be written as a character.
        out << ' ' << int(q.color.r) << ' ' << int(q.color.g) << ' ' << int(q.color.b) << ' ' << int(q.color.a) << ' '
            << q.blend.src << ' ' << q.blend.dst << '\n';
    }
    // Closing flushes the buffer, so a write that fails only at the end still shows in the
    // stream's state below.
    out.close();
    if (!out) error = "cannot write " + path;
    return bool(out);
}

std::optional<std::vector<RecordedQuad>> readFrame(const std::string& path, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "cannot read " + path;
        return std::nullopt;
    }
    std::vector<RecordedQuad> quads;
    int number = 0;
    for (std::string line; std::getline(in, line);) {
        // Comment and blank lines count too, so the number in an error matches the file's own
        // lines.
        ++number;
        if (line.empty() || line[0] == '#') continue;
        std::istringstream fields(line);
        RecordedQuad r;
        engine::render::TexturedQuad& q = r.quad;
        int opaque = 0, c[4] = {};
        fields >> r.texture >> opaque >> q.region.x0 >> q.region.y0 >> q.region.x1 >> q.region.y1 >> q.width >>
            q.height;
        const bool ok = fields && get(fields, q.toTarget) && get(fields, q.toTexel) &&
                        (fields >> c[0] >> c[1] >> c[2] >> c[3] >> q.blend.src >> q.blend.dst);
        if (!ok || !q.blend.isValid()) {
            error = path + ": line " + std::to_string(number) + " is not a quad";
            return std::nullopt;
        }
        if (r.texture == "-") r.texture.clear();
        q.textureOpaque = opaque != 0;
        q.color = engine::Color4B(uint8_t(c[0]), uint8_t(c[1]), uint8_t(c[2]), uint8_t(c[3]));
        quads.push_back(std::move(r));
    }
    return quads;
}

}  // namespace benchrender
