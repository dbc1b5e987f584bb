#include "PixmanFrame.h"

#include <cmath>

// How each quad goes to pixman: its fastest call, and the fastest that gives our
// renderer's pixels (colour within the rounding of pixman's 7-bit filter weights
// against our 8). One picture of a texture serves all its quads, as the game's
// texture cache does; pixman has no tint, so a texture shown with a colour other
// than white, or with an opacity it must filter with, gets one more copy per
// colour and opacity, made once before timing (which favours pixman).
// - Texels that map one to one (the three backgrounds) are drawn untransformed,
//   offset only, from the premultiplied texture: SRC (pixman's blit) for a copy,
//   OVER for the normal pair, ADD for the additive one; an opacity below 255 is a
//   solid alpha mask.
// - Screen (ONE_MINUS_DST_COLOR, ONE) ignores alpha: OVER of a solid source through
//   the texture's straight colour as a component-alpha mask, s + d - s * d per
//   channel; the source is white, or for a faded node (whose colour fades to a
//   grey g) the premultiplied (g, g, g, g). Not PIXMAN_OP_SCREEN, whose generic
//   path is about ten times slower for the same pixels.
// - Everything else is filtered through the inverse of the quad's mapping with
//   PIXMAN_FILTER_BILINEAR. The fastest way filters the premultiplied texture (as
//   above, opacity as a solid mask). But we filter straight colour and alpha
//   apart, as GL does on the game's straight textures, and filtering
//   premultiplied texels gives other pixels wherever alpha changes between
//   neighbouring texels (glyph and sprite outlines). The same pixels come from the
//   straight texture read as x8r8g8b8 for the source and as a8r8g8b8 for the
//   mask, both filtered: OVER or ADD of colour IN alpha, our filtered colour times
//   our filtered alpha, the opacity in a copy's alpha.
// - Quads that are not turned are drawn on exactly the pixels whose centres they
//   cover, with PIXMAN_REPEAT_PAD (our filter clamps at a frame's edges); turned
//   ones on their bounding box with PIXMAN_REPEAT_NONE (clear beyond), which for
//   the same pixels takes a clip region of the quad's spans and PAD where the
//   frame's border has texels that are not clear.
// A quad showing part of a texture (a sheet frame, a glyph) reads a view of the
// shared pixels covering only that part.

namespace benchrender {

using engine::AffineTransform;
using engine::Color4B;
using engine::render::BlendFunc;
using engine::render::Image;
namespace gl = engine::render::gl;

namespace {

bool near(double a, double b, double e) { return std::fabs(a - b) < e; }

bool wholeTexelTranslation(const AffineTransform& t) {
    return near(t.a, 1, 1e-6) && near(t.d, 1, 1e-6) && near(t.b, 0, 1e-6) && near(t.c, 0, 1e-6) &&
           near(t.tx, std::round(t.tx), 1e-4) && near(t.ty, std::round(t.ty), 1e-4);
}

// Pixels i with lo <= i + 0.5 < hi.
void centresIn(double lo, double hi, int limit, int& first, int& count) {
    first = std::clamp(int(std::ceil(lo - 0.5)), 0, limit);
    count = std::clamp(int(std::ceil(hi - 0.5)), 0, limit) - first;
}

// Whether every texel on the region's border is clear: then reading clear texels
// beyond it (PIXMAN_REPEAT_NONE) is what our clamped filter does there.
bool clearBorder(const Image& image, const engine::render::PixelRect& r) {
    auto clear = [&](int x, int y) { return image.row(y)[size_t(x) * 4 + 3] == 0; };
    for (int x = r.x0; x < r.x1; ++x)
        if (!clear(x, r.y0) || !clear(x, r.y1 - 1)) return false;
    for (int y = r.y0; y < r.y1; ++y)
        if (!clear(r.x0, y) || !clear(r.x1 - 1, y)) return false;
    return true;
}

// Per row of the target, the pixels whose centres the quad covers.
std::vector<pixman_box32_t> spansOf(const engine::render::TexturedQuad& q, int width, int height) {
    const AffineTransform back = q.toTarget.inverted();
    std::vector<pixman_box32_t> spans;
    for (int y = 0; y < height; ++y) {
        double lo = 0, hi = width;
        // Quad coordinates along the row: f(x) = f0 + k * (x + 0.5), kept in [0, size).
        const double cy = y + 0.5;
        const double f0[2] = {double(back.c) * cy + back.tx, double(back.d) * cy + back.ty};
        const double k[2] = {back.a, back.b}, size[2] = {q.width, q.height};
        for (int i = 0; i < 2; ++i) {
            if (std::fabs(k[i]) < 1e-12) {
                if (!(f0[i] >= 0 && f0[i] < size[i])) hi = lo;
                continue;
            }
            double a = -f0[i] / k[i] - 0.5, b = (size[i] - f0[i]) / k[i] - 0.5;
            if (a > b) std::swap(a, b);
            lo = std::max(lo, std::ceil(a));
            hi = std::min(hi, std::ceil(b));
        }
        if (lo < hi) spans.push_back({int32_t(lo), y, int32_t(hi), y + 1});
    }
    return spans;
}

pixman_transform_t fixedTransform(const AffineTransform& t, double dx, double dy) {
    pixman_transform_t m;
    m.matrix[0][0] = pixman_double_to_fixed(t.a);
    m.matrix[0][1] = pixman_double_to_fixed(t.c);
    m.matrix[0][2] = pixman_double_to_fixed(double(t.tx) + dx);
    m.matrix[1][0] = pixman_double_to_fixed(t.b);
    m.matrix[1][1] = pixman_double_to_fixed(t.d);
    m.matrix[1][2] = pixman_double_to_fixed(double(t.ty) + dy);
    m.matrix[2][0] = m.matrix[2][1] = 0;
    m.matrix[2][2] = pixman_fixed_1;
    return m;
}

}  // namespace

PixmanFrame::PixmanFrame(const std::vector<RecordedQuad>& quads, const std::map<std::string, Image>& textures,
                         bool exact)
    : exact_(exact) {
    for (const RecordedQuad& q : quads) {
        const Image* image = nullptr;
        if (!q.texture.empty()) {
            auto it = textures.find(q.texture);
            if (it == textures.end()) {
                error_ = "no image for " + q.texture;
                return;
            }
            image = &it->second;
        }
        draws_.push_back(put(q, image));
        if (!error_.empty()) return;
    }
}

PixmanFrame::~PixmanFrame() {
    for (pixman_image_t* i : images_) pixman_image_unref(i);
    for (const Draw& d : draws_)
        if (d.clip) pixman_region32_fini(d.clip.get());
}

pixman_image_t* PixmanFrame::keep(pixman_image_t* image) {
    images_.push_back(image);
    return image;
}

// The texture's pixels in pixman's byte order, tinted (colour, rounded to 8 bits
// as our fragment is) and premultiplied or straight with the opacity in alpha;
// made once per texture, form, colour and opacity.
const PixmanFrame::Source& PixmanFrame::pixels(const std::string& texture, const Image& image, bool premultiplied,
                                               Color4B tint) {
    const std::string key = texture + (premultiplied ? " premultiplied " : " straight ") + std::to_string(tint.r) +
                            "," + std::to_string(tint.g) + "," + std::to_string(tint.b) + "," + std::to_string(tint.a);
    std::unique_ptr<Source>& s = sources_[key];
    if (s) return *s;
    s = std::make_unique<Source>();
    s->width = image.width();
    s->pixels.resize(size_t(image.width()) * image.height());
    const uint8_t* p = image.data();
    auto mul = [](int a, int b) { return (a * b + 127) / 255; };
    for (uint32_t& out : s->pixels) {
        int r = mul(p[0], tint.r), g = mul(p[1], tint.g), b = mul(p[2], tint.b), a = mul(p[3], tint.a);
        if (premultiplied) r = mul(r, a), g = mul(g, a), b = mul(b, a);
        out = (uint32_t(a) << 24) | (uint32_t(r) << 16) | (uint32_t(g) << 8) | uint32_t(b);
        p += 4;
    }
    return *s;
}

// A view of part of a texture's pixels, sampled as the quad maps them.
pixman_image_t* PixmanFrame::view(const Source& s, pixman_format_code_t format, const Placement& at) {
    const engine::render::PixelRect& r = at.region;
    pixman_image_t* v = keep(pixman_image_create_bits(
        format, r.x1 - r.x0, r.y1 - r.y0,
        const_cast<uint32_t*>(s.pixels.data()) + size_t(r.y0) * s.width + size_t(r.x0), s.width * 4));
    if (at.filtered) {
        const pixman_transform_t t = fixedTransform(at.toTexel, -r.x0, -r.y0);
        pixman_image_set_transform(v, &t);
        pixman_image_set_filter(v, PIXMAN_FILTER_BILINEAR, nullptr, 0);
    }
    pixman_image_set_repeat(v, at.pad ? PIXMAN_REPEAT_PAD : PIXMAN_REPEAT_NONE);
    return v;
}

PixmanFrame::Draw PixmanFrame::put(const RecordedQuad& r, const Image* image) {
    const engine::render::TexturedQuad& q = r.quad;
    const BlendFunc blend = q.blend;
    const bool screen = blend == BlendFunc{gl::ONE_MINUS_DST_COLOR, gl::ONE};
    const bool additive = blend == BlendFunc::additive();
    Draw d;
    const bool known =
        blend == BlendFunc::disable() || blend == BlendFunc::alphaNonPremultiplied() || additive || screen;
    if (!image || !known) {
        error_ = "no pixman path for a quad of " + (r.texture.empty() ? std::string("no texture") : r.texture) +
                 " with blend " + std::to_string(blend.src) + "," + std::to_string(blend.dst);
        return d;
    }
    Placement at;
    at.region = q.region;
    at.toTexel = q.toTexel * q.toTarget.inverted();
    at.filtered = !wholeTexelTranslation(at.toTexel);
    at.turned = !(near(q.toTarget.b, 0, 1e-6) && near(q.toTarget.c, 0, 1e-6));
    const engine::Rect box = q.toTarget.applyRect(engine::Rect(0, 0, q.width, q.height));
    if (at.turned) {
        d.x = std::max(0, int(std::floor(box.minX())));
        d.y = std::max(0, int(std::floor(box.minY())));
        d.w = std::min(kWidth, int(std::ceil(box.maxX()))) - d.x;
        d.h = std::min(kHeight, int(std::ceil(box.maxY()))) - d.y;
    } else {
        centresIn(box.minX(), box.maxX(), kWidth, d.x, d.w);
        centresIn(box.minY(), box.maxY(), kHeight, d.y, d.h);
    }
    if (d.w <= 0 || d.h <= 0) {
        d.path = "off the screen";
        return d;
    }
    // Turned quads whose frame has texels that are not clear at its border must
    // keep to the pixels they cover, which a clip region of their spans does.
    at.pad = !at.turned || (exact_ && !clearBorder(*image, q.region));
    if (at.turned && at.pad) {
        const std::vector<pixman_box32_t> spans = spansOf(q, kWidth, kHeight);
        d.clip = std::make_shared<pixman_region32_t>();
        pixman_region32_init_rects(d.clip.get(), spans.data(), int(spans.size()));
    }
    // Untransformed: the view's pixel at the destination's (x, y).
    const int viewX = at.filtered ? d.x : d.x + int(std::lround(at.toTexel.tx)) - at.region.x0;
    const int viewY = at.filtered ? d.y : d.y + int(std::lround(at.toTexel.ty)) - at.region.y0;
    const std::string how = std::string(!at.filtered ? "untransformed"
                                        : at.turned  ? "turned bilinear"
                                                     : "scaled bilinear") +
                            (d.clip ? " clipped to its spans" : "");
    const Color4B c = q.color;

    if (screen) {
        const bool grey = c.r == c.g && c.g == c.b;
        const Color4B tint = grey ? Color4B(255, 255, 255, 255) : Color4B(c.r, c.g, c.b, 255);
        const Source& s = pixels(r.texture, *image, false, tint);
        const pixman_color_t solid = grey ? solidGrey(c.r, c.r) : solidGrey(255, 255);
        d.op = PIXMAN_OP_OVER;
        d.source = keep(pixman_image_create_solid_fill(&solid));
        d.mask = view(s, PIXMAN_x8r8g8b8, at);
        pixman_image_set_component_alpha(d.mask, 1);
        d.maskX = viewX;
        d.maskY = viewY;
        d.path = "OVER solid, component-alpha mask, " + how;
        return d;
    }
    d.op = additive ? PIXMAN_OP_ADD : PIXMAN_OP_OVER;
    const bool copy =
        blend == BlendFunc::disable() || (blend == BlendFunc::alphaNonPremultiplied() && q.textureOpaque && c.a == 255);
    if (copy && !at.filtered) d.op = PIXMAN_OP_SRC;
    const char* op = d.op == PIXMAN_OP_SRC ? "SRC" : d.op == PIXMAN_OP_ADD ? "ADD" : "OVER";
    if (!at.filtered || !exact_) {
        d.source = view(pixels(r.texture, *image, true, Color4B(c.r, c.g, c.b, 255)), PIXMAN_a8r8g8b8, at);
        d.sourceX = viewX;
        d.sourceY = viewY;
        d.path = std::string(op) + ", " + how;
        if (c.a < 255) {
            const pixman_color_t alpha = solidGrey(0, c.a);
            d.mask = keep(pixman_image_create_solid_fill(&alpha));
            d.path += ", solid alpha mask";
        }
        return d;
    }
    const Source& s = pixels(r.texture, *image, false, c);
    d.source = view(s, PIXMAN_x8r8g8b8, at);
    d.mask = view(s, PIXMAN_a8r8g8b8, at);
    d.sourceX = d.maskX = viewX;
    d.sourceY = d.maskY = viewY;
    d.path = std::string(op) + " colour IN alpha, " + how;
    return d;
}

void PixmanFrame::draw(size_t i, pixman_image_t* target) const {
    const Draw& d = draws_[i];
    if (!d.source) return;
    if (d.clip) pixman_image_set_clip_region32(target, d.clip.get());
    pixman_image_composite32(d.op, d.source, d.mask, target, d.sourceX, d.sourceY, d.maskX, d.maskY, d.x, d.y, d.w,
                             d.h);
    if (d.clip) pixman_image_set_clip_region32(target, nullptr);
}

}  // namespace benchrender
