// The game's heaviest frame drawn by our software renderer and, for comparison, by
// pixman: an opaque background, an additive and a screen overlay, a translucent
// window panel, 150 tinted sprites (rotated, scaled, skewed, bilinear) and 40
// magnified glyphs. Prints per-layer medians for both, checks that the pictures
// agree, and ends with the ratio of the frame medians.
//
// pixman works on premultiplied pixels and has no tint: each sprite gets its own
// source image tinted exactly once, before timing (which favours pixman). The
// screen overlay is an x8r8g8b8 image, since the GL pair (one minus destination
// colour, one) ignores the source's alpha as that format does. Pictures are
// compared on colour: our target keeps GL's alpha arithmetic, pixman's stays opaque.
#include <pixman.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "engine/render/Image.h"
#include "engine/render/Rasterizer.h"

using namespace engine;
using namespace engine::render;

namespace {

constexpr int W = 640, H = 960;
constexpr int kFrames = 300;

uint8_t clampByte(double v) { return uint8_t(std::clamp(std::lround(v), 0L, 255L)); }

// Pixels of a straight RGBA image as pixman's premultiplied a8r8g8b8 (or x8r8g8b8).
std::vector<uint32_t> toPixman(const Image& image, Color4B tint, bool ignoreAlpha) {
    std::vector<uint32_t> out(size_t(image.width()) * image.height());
    const uint8_t* p = image.data();
    for (size_t i = 0; i < out.size(); ++i, p += 4) {
        // Tint first, rounded to 8 bits, as our renderer's fragment is.
        const int r = (p[0] * tint.r + 127) / 255, g = (p[1] * tint.g + 127) / 255, b = (p[2] * tint.b + 127) / 255;
        const int a = ignoreAlpha ? 255 : (p[3] * tint.a + 127) / 255;
        auto pm = [a](int c) { return uint32_t((c * a + 127) / 255); };
        out[i] = (uint32_t(a) << 24) | (pm(r) << 16) | (pm(g) << 8) | pm(b);
    }
    return out;
}

struct PixmanSource {
    std::vector<uint32_t> pixels;
    pixman_image_t* image = nullptr;
};

struct PixmanDraw {
    pixman_op_t op;
    pixman_image_t* source;
    int x, y, w, h;  // destination rectangle
};

struct Layer {
    std::string name;
    std::vector<TexturedQuad> quads;
    std::vector<PixmanDraw> pixman;
};

pixman_transform_t pixmanTransform(const AffineTransform& t) {
    pixman_transform_t m;
    m.matrix[0][0] = pixman_double_to_fixed(t.a);
    m.matrix[0][1] = pixman_double_to_fixed(t.c);
    m.matrix[0][2] = pixman_double_to_fixed(t.tx);
    m.matrix[1][0] = pixman_double_to_fixed(t.b);
    m.matrix[1][1] = pixman_double_to_fixed(t.d);
    m.matrix[1][2] = pixman_double_to_fixed(t.ty);
    m.matrix[2][0] = 0;
    m.matrix[2][1] = 0;
    m.matrix[2][2] = pixman_fixed_1;
    return m;
}

// Design points (y up) to framebuffer pixels (y down).
const AffineTransform kToPixels = AffineTransform::make(1, 0, 0, -1, 0, H);

class Workload {
public:
    Workload() {
        makeTextures();
        std::mt19937 rng(2024);
        std::uniform_real_distribution<float> unit(0, 1);
        fullScreen("background", background_, BlendFunc::disable(), PIXMAN_OP_SRC, false);
        fullScreen("additive overlay", additive_, BlendFunc::additive(), PIXMAN_OP_ADD, false);
        fullScreen("screen overlay", screen_, {gl::ONE_MINUS_DST_COLOR, gl::ONE}, PIXMAN_OP_SCREEN, true);
        fullScreen("window panel", panel_, BlendFunc::alphaNonPremultiplied(), PIXMAN_OP_OVER, false);

        Layer sprites{"150 sprites", {}, {}};
        for (int i = 0; i < 150; ++i) {
            const Color4B tint(uint8_t(128 + 127 * unit(rng)), uint8_t(128 + 127 * unit(rng)),
                               uint8_t(128 + 127 * unit(rng)), uint8_t(160 + 95 * unit(rng)));
            const float rot = unit(rng) * 6.2831853f, sx = 0.5f + 0.5f * unit(rng), sy = 0.5f + 0.5f * unit(rng);
            const float kx = (unit(rng) - 0.5f) * 0.6f, ky = (unit(rng) - 0.5f) * 0.6f;
            const AffineTransform node = AffineTransform::translation(unit(rng) * W, unit(rng) * H) *
                                         AffineTransform::make(std::cos(rot), -std::sin(rot), std::sin(rot),
                                                               std::cos(rot), 0, 0) *
                                         AffineTransform::make(1, std::tan(ky), std::tan(kx), 1, 0, 0) *
                                         AffineTransform::make(sx, 0, 0, sy, 0, 0) *
                                         AffineTransform::translation(-32, -32);
            addQuad(sprites, sprite_, PixelRect{0, 0, 64, 64}, node, tint, add(sprite_, tint, false));
        }
        layers_.push_back(std::move(sprites));

        Layer glyphs{"40 glyphs", {}, {}};
        for (int i = 0; i < 40; ++i) {
            const int g = i % 20;
            const PixelRect region{g * 40, 0, g * 40 + 40, 48};
            const AffineTransform node = AffineTransform::translation(20.0f + (i % 10) * 60.0f, 300.0f + (i / 10) * 80.0f) *
                                         AffineTransform::make(1.5f, 0, 0, 1.5f, 0, 0);
            // A glyph is a region of the page; pixman gets a sub-image of it.
            const Color4B white(255, 255, 255, 255);
            PixmanSource& page = pageSource();
            pixman_image_t* sub = pixman_image_create_bits(PIXMAN_a8r8g8b8, 40, 48, page.pixels.data() + g * 40,
                                                           glyphPage_.width() * 4);
            subImages_.push_back(sub);
            addQuad(glyphs, glyphPage_, region, node, white, sub);
        }
        layers_.push_back(std::move(glyphs));
    }

    ~Workload() {
        for (pixman_image_t* i : subImages_) pixman_image_unref(i);
        for (PixmanSource& s : sources_) pixman_image_unref(s.image);
    }

    const std::vector<Layer>& layers() const { return layers_; }

private:
    void makeTextures() {
        background_ = Image(W, H);
        additive_ = Image(W, H);
        screen_ = Image(W, H);
        panel_ = Image(W, H);
        for (int y = 0; y < H; ++y) {
            for (int x = 0; x < W; ++x) {
                background_.setPixel(x, y, Color4B(clampByte(x * 255.0 / W), clampByte(y * 255.0 / H),
                                                   clampByte(128 + 100 * std::sin(x * 0.02 + y * 0.01)), 255));
                additive_.setPixel(x, y, Color4B(clampByte(200 + 50 * std::sin(y * 0.01)), 180, clampByte(100 + x * 0.1),
                                                 clampByte(60 + 60 * std::sin(x / 50.0) * std::cos(y / 70.0))));
                screen_.setPixel(x, y, Color4B(clampByte(60 + 40 * std::cos(x * 0.013)), 30,
                                               clampByte(80 + 40 * std::sin(y * 0.017)), 128));
                // A window: solid inside, a soft 8-pixel rim, clear outside.
                const double inside = std::min({double(x - 40), double(600 - x), double(y - 200), double(760 - y)});
                panel_.setPixel(x, y, Color4B(250, clampByte(200 + y * 0.05), 220,
                                              clampByte(std::clamp(inside / 8.0, 0.0, 1.0) * 210)));
            }
        }
        sprite_ = Image(64, 64);
        for (int y = 0; y < 64; ++y) {
            for (int x = 0; x < 64; ++x) {
                const double r = std::hypot(x + 0.5 - 32, y + 0.5 - 32);
                sprite_.setPixel(x, y, Color4B(clampByte(255 - x), clampByte(200 + y / 2.0), 230,
                                               clampByte((30 - r) * 60)));
            }
        }
        glyphPage_ = Image(800, 48);
        for (int y = 0; y < 48; ++y) {
            for (int x = 0; x < 800; ++x) {
                const int g = x / 40;
                const double lx = x % 40 + 0.5, ly = y + 0.5;
                // A ring whose thickness differs per glyph, clear at the cell's edge.
                const double r = std::hypot(lx - 20, (ly - 24) * 0.8);
                const double d = std::fabs(r - 12) - (2 + g % 5);
                glyphPage_.setPixel(x, y, Color4B(255, 255, 255, clampByte(std::clamp(-d * 128, 0.0, 255.0))));
            }
        }
    }

    pixman_image_t* add(const Image& image, Color4B tint, bool ignoreAlpha) {
        PixmanSource s;
        s.pixels = toPixman(image, tint, ignoreAlpha);
        s.image = pixman_image_create_bits(ignoreAlpha ? PIXMAN_x8r8g8b8 : PIXMAN_a8r8g8b8, image.width(),
                                           image.height(), nullptr, image.width() * 4);
        std::memcpy(pixman_image_get_data(s.image), s.pixels.data(), s.pixels.size() * 4);
        s.pixels.clear();
        sources_.push_back(std::move(s));
        return sources_.back().image;
    }

    PixmanSource& pageSource() {
        if (!page_) {
            PixmanSource s;
            s.pixels = toPixman(glyphPage_, Color4B(255, 255, 255, 255), false);
            s.image = pixman_image_create_bits(PIXMAN_a8r8g8b8, glyphPage_.width(), glyphPage_.height(),
                                               s.pixels.data(), glyphPage_.width() * 4);
            sources_.push_back(std::move(s));
            page_ = &sources_.back();
        }
        return *page_;
    }

    void fullScreen(const char* name, const Image& image, BlendFunc blend, pixman_op_t op, bool ignoreAlpha) {
        Layer layer{name, {}, {}};
        TexturedQuad q;
        q.width = W;
        q.height = H;
        q.toTarget = kToPixels;
        q.texture = &image;
        q.textureOpaque = image.isOpaque();
        q.region = {0, 0, W, H};
        q.toTexel = AffineTransform::make(1, 0, 0, -1, 0, H);
        q.blend = blend;
        layer.quads.push_back(q);
        layer.pixman.push_back({op, add(image, Color4B(255, 255, 255, 255), ignoreAlpha), 0, 0, W, H});
        layers_.push_back(std::move(layer));
    }

    // A node of the region's size drawn with `node` (design points); pixman gets the
    // inverse mapping from its destination pixels to the source's texels.
    void addQuad(Layer& layer, const Image& texture, PixelRect region, const AffineTransform& node, Color4B tint,
                 pixman_image_t* source) {
        TexturedQuad q;
        q.width = float(region.x1 - region.x0);
        q.height = float(region.y1 - region.y0);
        q.toTarget = kToPixels * node;
        q.texture = &texture;
        q.region = region;
        q.toTexel = AffineTransform::make(1, 0, 0, -1, float(region.x0), float(region.y0) + q.height);
        q.color = tint;
        layer.quads.push_back(q);

        const AffineTransform toSource =
            AffineTransform::make(1, 0, 0, -1, 0, q.height) * q.toTarget.inverted();
        pixman_transform_t m = pixmanTransform(toSource);
        pixman_image_set_transform(source, &m);
        pixman_image_set_filter(source, PIXMAN_FILTER_BILINEAR, nullptr, 0);
        pixman_image_set_repeat(source, PIXMAN_REPEAT_NONE);
        const Rect box = q.toTarget.applyRect(Rect(0, 0, q.width, q.height));
        const int x0 = int(std::floor(box.minX())) - 1, y0 = int(std::floor(box.minY())) - 1;
        const int x1 = int(std::ceil(box.maxX())) + 1, y1 = int(std::ceil(box.maxY())) + 1;
        layer.pixman.push_back({PIXMAN_OP_OVER, source, x0, y0, x1 - x0, y1 - y0});
    }

    Image background_, additive_, screen_, panel_, sprite_, glyphPage_;
    std::vector<PixmanSource> sources_;
    PixmanSource* page_ = nullptr;
    std::vector<pixman_image_t*> subImages_;
    std::vector<Layer> layers_;
};

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.size() % 2 ? v[v.size() / 2] : 0.5 * (v[v.size() / 2 - 1] + v[v.size() / 2]);
}

double msSince(std::chrono::steady_clock::time_point t0) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
}

}  // namespace

int main() {
    // sources_ must not move while pixman images point into it.
    static Workload* workload = nullptr;
    Workload built;
    workload = &built;
    const std::vector<Layer>& layers = workload->layers();

    Image ours(W, H, Color4B(0, 0, 0, 255));
    pixman_image_t* theirs = pixman_image_create_bits(PIXMAN_a8r8g8b8, W, H, nullptr, W * 4);

    std::vector<std::vector<double>> oursLayer(layers.size()), pixmanLayer(layers.size());
    std::vector<double> oursFrame, pixmanFrame;
    for (int frame = 0; frame < kFrames; ++frame) {
        auto start = std::chrono::steady_clock::now();
        for (size_t l = 0; l < layers.size(); ++l) {
            auto t0 = std::chrono::steady_clock::now();
            for (const TexturedQuad& q : layers[l].quads) drawQuad(ours, q);
            oursLayer[l].push_back(msSince(t0));
        }
        oursFrame.push_back(msSince(start));

        start = std::chrono::steady_clock::now();
        for (size_t l = 0; l < layers.size(); ++l) {
            auto t0 = std::chrono::steady_clock::now();
            for (const PixmanDraw& d : layers[l].pixman)
                pixman_image_composite32(d.op, d.source, nullptr, theirs, d.x, d.y, 0, 0, d.x, d.y, d.w, d.h);
            pixmanLayer[l].push_back(msSince(t0));
        }
        pixmanFrame.push_back(msSince(start));
    }

    // The pictures: colour channels only (our target keeps GL's alpha arithmetic,
    // pixman's stays opaque; neither is shown).
    const uint32_t* p = pixman_image_get_data(theirs);
    int maxDiff = 0;
    long over = 0;
    for (int i = 0; i < W * H; ++i) {
        const uint8_t* o = ours.data() + size_t(i) * 4;
        const int d[3] = {std::abs(o[0] - int((p[i] >> 16) & 255)), std::abs(o[1] - int((p[i] >> 8) & 255)),
                          std::abs(o[2] - int(p[i] & 255))};
        const int m = std::max({d[0], d[1], d[2]});
        maxDiff = std::max(maxDiff, m);
        over += m > 4;
    }
    pixman_image_unref(theirs);

    std::printf("frames: %d, one thread\n", kFrames);
    std::printf("%-18s %10s %10s\n", "layer (median)", "ours ms", "pixman ms");
    for (size_t l = 0; l < layers.size(); ++l)
        std::printf("%-18s %10.3f %10.3f\n", layers[l].name.c_str(), median(oursLayer[l]), median(pixmanLayer[l]));
    const double oursMedian = median(oursFrame), pixmanMedian = median(pixmanFrame);
    std::printf("%-18s %10.3f %10.3f\n", "frame", oursMedian, pixmanMedian);
    std::printf("largest colour difference: %d/255 (%ld pixels over 4)\n", maxDiff, over);
    std::printf("render/pixman: %.3f\n", oursMedian / pixmanMedian);
    return maxDiff <= 4 ? 0 : 1;
}
