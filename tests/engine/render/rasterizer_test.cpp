// Pixel tests of the quad rasteriser and its blend stage, against values worked
// out by hand from the GL blend equation on straight colour. Tolerance: one unit
// per channel, the rounding GL itself is allowed.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>
#include <vector>

#include "engine/render/CpuLoops.h"
#include "engine/render/Rasterizer.h"
#include "engine/render/SpanBlend.h"
#include "engine/render/Texture.h"

using namespace engine;
using namespace engine::render;

namespace {

::testing::AssertionResult near(Color4B got, Color4B want, int tolerance = 1) {
    const int d[4] = {got.r - want.r, got.g - want.g, got.b - want.b, got.a - want.a};
    for (int v : d)
        if (std::abs(v) > tolerance)
            return ::testing::AssertionFailure()
                   << "got (" << int(got.r) << "," << int(got.g) << "," << int(got.b) << "," << int(got.a) << ") want ("
                   << int(want.r) << "," << int(want.g) << "," << int(want.b) << "," << int(want.a) << ")";
    return ::testing::AssertionSuccess();
}

// The vector loops this CPU runs, the narrower sets too, each to be held against
// the portable loops; the widest are allowed again when the test ends.
struct VectorLoops {
    std::vector<CpuLoops> sets;
    VectorLoops() {
        limitCpuLoops(CpuLoops::Avx2);
        for (CpuLoops l : {CpuLoops::Sse41, CpuLoops::Avx2})
            if (l <= cpuLoops()) sets.push_back(l);
    }
    ~VectorLoops() { limitCpuLoops(CpuLoops::Avx2); }
};

// A w x h quad with its lower-left corner at (x, y) of a target of height H, y up.
TexturedQuad quadAt(float x, float y, float w, float h, int targetHeight) {
    TexturedQuad q;
    q.width = w;
    q.height = h;
    q.toTarget = AffineTransform::make(1, 0, 0, -1, x, float(targetHeight) - y);
    return q;
}

}  // namespace

TEST(BlendStage, SixModesOverAKnownBackground) {
    struct Case {
        const char* name;
        BlendFunc func;
        Color4B want;
    };
    // Source (100,150,250) at alpha 128 over an opaque (200,100,50).
    const Case cases[] = {
        {"normal", {gl::SRC_ALPHA, gl::ONE_MINUS_SRC_ALPHA}, {150, 125, 150, 191}},
        {"add", {gl::SRC_ALPHA, gl::ONE}, {250, 175, 175, 255}},
        {"screen", {gl::ONE_MINUS_DST_COLOR, gl::ONE}, {222, 191, 251, 255}},
        {"multiply", {gl::ZERO, gl::SRC_COLOR}, {78, 59, 49, 128}},
        {"invert", {gl::ONE_MINUS_DST_COLOR, gl::ZERO}, {22, 91, 201, 0}},
        {"exclusion", {gl::ONE_MINUS_DST_COLOR, gl::ONE_MINUS_SRC_COLOR}, {143, 132, 202, 127}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Image target(8, 4, Color4B(200, 100, 50, 255));
        TexturedQuad q = quadAt(2, 1, 4, 2, 4);
        q.color = Color4B(100, 150, 250, 128);
        q.blend = c.func;
        drawQuad(target, q);
        EXPECT_TRUE(near(target.pixel(3, 1), c.want));
        EXPECT_TRUE(near(target.pixel(5, 2), c.want));
        EXPECT_EQ(target.pixel(1, 1), Color4B(200, 100, 50, 255)) << "outside the quad";
        EXPECT_EQ(target.pixel(3, 0), Color4B(200, 100, 50, 255)) << "outside the quad";
    }
}

// Every pair of the ten factors, on random straight colours and tints, against
// the blend equation computed in doubles.
TEST(BlendStage, EveryFactorPairWithinOneUnit) {
    const uint32_t factors[] = {gl::ZERO,      gl::ONE,
                                gl::SRC_COLOR, gl::ONE_MINUS_SRC_COLOR,
                                gl::SRC_ALPHA, gl::ONE_MINUS_SRC_ALPHA,
                                gl::DST_ALPHA, gl::ONE_MINUS_DST_ALPHA,
                                gl::DST_COLOR, gl::ONE_MINUS_DST_COLOR};
    std::mt19937 rng(7);
    std::uniform_int_distribution<int> byte(0, 255);
    constexpr int n = 37;  // odd, so the single-pixel tail runs too
    for (uint32_t sf : factors) {
        for (uint32_t df : factors) {
            uint8_t src[n * 4], dst[n * 4], before[n * 4];
            for (int i = 0; i < n * 4; ++i) src[i] = uint8_t(byte(rng)), dst[i] = before[i] = uint8_t(byte(rng));
            const Color4B tint(uint8_t(byte(rng)), uint8_t(byte(rng)), uint8_t(byte(rng)), uint8_t(byte(rng)));
            blendSpan(dst, src, n, tint, {sf, df}, false);
            const int t[4] = {tint.r, tint.g, tint.b, tint.a};
            for (int i = 0; i < n; ++i) {
                // The GL fragment: tinted texel, rounded to 8 bits.
                double s[4], d[4];
                for (int k = 0; k < 4; ++k) {
                    s[k] = std::round(src[i * 4 + k] * t[k] / 255.0) / 255.0;
                    d[k] = before[i * 4 + k] / 255.0;
                }
                auto factor = [&](uint32_t f, int k) {
                    switch (f) {
                        case gl::ZERO: return 0.0;
                        case gl::ONE: return 1.0;
                        case gl::SRC_COLOR: return s[k];
                        case gl::ONE_MINUS_SRC_COLOR: return 1 - s[k];
                        case gl::SRC_ALPHA: return s[3];
                        case gl::ONE_MINUS_SRC_ALPHA: return 1 - s[3];
                        case gl::DST_ALPHA: return d[3];
                        case gl::ONE_MINUS_DST_ALPHA: return 1 - d[3];
                        case gl::DST_COLOR: return d[k];
                        default: return 1 - d[k];
                    }
                };
                for (int k = 0; k < 4; ++k) {
                    const double want = std::min(1.0, s[k] * factor(sf, k) + d[k] * factor(df, k)) * 255;
                    ASSERT_LE(std::fabs(dst[i * 4 + k] - want), 1.0)
                        << "pair " << sf << "," << df << " pixel " << i << " channel " << k;
                }
            }
        }
    }
}

// Each set of vector loops and the portable ones give the same pixels, on runs of
// every length, with clear and opaque stretches that take the shortcuts.
TEST(BlendStage, VectorLoopsMatchThePortableOnesBitForBit) {
    const BlendFunc pairs[] = {BlendFunc::alphaNonPremultiplied(),
                               BlendFunc::additive(),
                               {gl::ONE_MINUS_DST_COLOR, gl::ONE},
                               BlendFunc::disable()};
    const Color4B tints[] = {{255, 255, 255, 255}, {200, 90, 255, 255}, {255, 255, 255, 77}, {13, 250, 128, 201}};
    std::mt19937 rng(3);
    std::uniform_int_distribution<int> byte(0, 255);
    const VectorLoops loops;
    for (CpuLoops set : loops.sets) {
        for (const BlendFunc& pair : pairs) {
            for (const Color4B& tint : tints) {
                for (int n = 1; n <= 40; ++n) {
                    std::vector<uint8_t> src(size_t(n) * 4), a(size_t(n) * 4), b;
                    for (size_t i = 0; i < src.size(); ++i) src[i] = uint8_t(byte(rng)), a[i] = uint8_t(byte(rng));
                    // Pixels 8..15 clear, 16..23 opaque.
                    for (int p = 8; p < std::min(n, 24); ++p) src[size_t(p) * 4 + 3] = p < 16 ? 0 : 255;
                    b = a;
                    limitCpuLoops(CpuLoops::Portable);
                    blendSpan(a.data(), src.data(), n, tint, pair, false);
                    limitCpuLoops(set);
                    blendSpan(b.data(), src.data(), n, tint, pair, false);
                    ASSERT_EQ(a, b) << "loops " << int(set) << " pair " << pair.src << "," << pair.dst << " length "
                                    << n;
                }
            }
        }
    }
}

TEST(BlendStage, InvalidPairBlendsAsNormal) {
    uint8_t a[4] = {200, 100, 50, 255}, b[4] = {200, 100, 50, 255};
    const uint8_t src[4] = {100, 150, 250, 128};
    blendSpan(a, src, 1, Color4B(255, 255, 255, 255), {0x1234, gl::ONE}, false);
    blendSpan(b, src, 1, Color4B(255, 255, 255, 255), BlendFunc::alphaNonPremultiplied(), false);
    EXPECT_EQ(0, std::memcmp(a, b, 4));
}

TEST(Rasterizer, OpacityAndTintMultiplyTheTexture) {
    Image texel(1, 1, Color4B(200, 100, 240, 255));
    struct Case {
        const char* name;
        Color4B color;
        Color4B want;  // over opaque black
    };
    const Case cases[] = {
        {"untinted", {255, 255, 255, 255}, {200, 100, 240, 255}},
        {"tint halves red, zeroes blue", {128, 255, 0, 255}, {100, 100, 0, 255}},
        // alpha 0.4: colour 200*0.4 = 80; alpha 0.4*0.4 + 1*0.6 = 0.76
        {"opacity 102", {255, 255, 255, 102}, {80, 40, 96, 194}},
        // tint (51,255,255): red 200*0.2 = 40, then opacity 0.6: 24
        {"tint and opacity", {51, 255, 255, 153}, {24, 60, 144, 194}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Image target(4, 4, Color4B(0, 0, 0, 255));
        TexturedQuad q = quadAt(0, 0, 4, 4, 4);
        q.texture = &texel;
        q.textureOpaque = true;
        q.region = {0, 0, 1, 1};
        q.toTexel = AffineTransform::make(0.25f, 0, 0, -0.25f, 0, 1);
        q.color = c.color;
        drawQuad(target, q);
        EXPECT_TRUE(near(target.pixel(2, 2), c.want));
    }
}

// Pixels are drawn exactly when their centre lies inside the transformed quad.
TEST(Rasterizer, CoversThePixelCentresInsideRotatedAndSkewedQuads) {
    struct Case {
        const char* name;
        AffineTransform toTarget;
        int expectedCount;  // worked out from the quad's area, give or take its edges
    };
    const float c30 = std::cos(0.5235988f), s30 = std::sin(0.5235988f);
    const Case cases[] = {
        // 40 x 20 rotated by 30 degrees about (50.3, 49.7)
        {"rotated",
         AffineTransform::translation(50.3f, 49.7f) * AffineTransform::make(c30, s30, -s30, c30, 0, 0) *
             AffineTransform::translation(-20, -10),
         800},
        // 30 x 30 sheared: x' = x + 0.5 y
        {"skewed", AffineTransform::make(1, 0, 0.5f, 1, 20.2f, 30.4f), 900},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Image target(100, 100, Color4B(0, 0, 0, 255));
        TexturedQuad q;
        q.width = c.name[0] == 'r' ? 40 : 30;
        q.height = c.name[0] == 'r' ? 20 : 30;
        q.toTarget = c.toTarget;
        q.color = Color4B(255, 255, 255, 255);
        drawQuad(target, q);
        const AffineTransform back = c.toTarget.inverted();
        int drawn = 0, wrong = 0;
        for (int y = 0; y < 100; ++y) {
            for (int x = 0; x < 100; ++x) {
                const Vec2 p = back.apply(Vec2(x + 0.5f, y + 0.5f));
                const float margin = std::min({p.x, q.width - p.x, p.y, q.height - p.y});
                const bool isDrawn = target.pixel(x, y).r == 255;
                drawn += isDrawn;
                if (std::fabs(margin) < 1e-3f) continue;  // on an edge: either is right
                if (isDrawn != (margin > 0)) ++wrong;
            }
        }
        EXPECT_EQ(wrong, 0);
        EXPECT_NEAR(drawn, c.expectedCount, 2);
    }
}

TEST(Rasterizer, BilinearFilterBetweenTexelCentres) {
    // Two texels, black and red, stretched to 8 pixels: the filter ramps between
    // the texel centres (pixels 1.5 and 5.5) and holds the edge colour beyond.
    Image texture(2, 1);
    texture.setPixel(0, 0, Color4B(0, 0, 0, 255));
    texture.setPixel(1, 0, Color4B(255, 0, 0, 255));
    Image target(8, 1, Color4B(0, 0, 255, 255));
    TexturedQuad q = quadAt(0, 0, 8, 1, 1);
    q.texture = &texture;
    q.textureOpaque = true;
    q.region = {0, 0, 2, 1};
    q.toTexel = AffineTransform::make(0.25f, 0, 0, -1, 0, 1);
    drawQuad(target, q);
    const int want[8] = {0, 0, 32, 96, 159, 223, 255, 255};
    for (int x = 0; x < 8; ++x) EXPECT_NEAR(target.pixel(x, 0).r, want[x], 1) << "pixel " << x;
    EXPECT_EQ(target.pixel(4, 0).b, 0);
}

// A turned, magnified quad showing a frame inside a bigger texture, against the
// bilinear filter computed in doubles with the frame's edges clamped. The filter's
// weights have 8 bits, so two units is the tolerance.
TEST(Rasterizer, TurnedQuadsFilterLikeTheTextbookBilinear) {
    std::mt19937 rng(11);
    std::uniform_int_distribution<int> byte(0, 255);
    Image texture(8, 8);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            texture.setPixel(x, y, Color4B(uint8_t(byte(rng)), uint8_t(byte(rng)), uint8_t(byte(rng)), 255));
    const PixelRect region{1, 2, 7, 7};  // a 6 x 5 frame
    for (float degrees : {0.0f, 17.0f, 90.0f, 200.0f, 333.0f}) {
        SCOPED_TRACE(degrees);
        Image target(64, 64, Color4B(0, 0, 0, 255));
        TexturedQuad q;
        q.width = 6;
        q.height = 5;
        const float r = degrees * 3.14159265f / 180;
        q.toTarget = AffineTransform::translation(32.3f, 31.6f) *
                     AffineTransform::make(std::cos(r) * 4.3f, std::sin(r) * 4.3f, -std::sin(r) * 3.1f,
                                           std::cos(r) * 3.1f, 0, 0) *
                     AffineTransform::translation(-3, -2.5f);
        q.texture = &texture;
        q.textureOpaque = true;
        q.region = region;
        q.toTexel = AffineTransform::make(1, 0, 0, -1, 1, 7);
        drawQuad(target, q);
        const AffineTransform back = q.toTexel * q.toTarget.inverted();
        const AffineTransform toQuad = q.toTarget.inverted();
        int checked = 0;
        for (int y = 0; y < 64; ++y) {
            for (int x = 0; x < 64; ++x) {
                const Vec2 local = toQuad.apply(Vec2(x + 0.5f, y + 0.5f));
                if (std::min({local.x, 6 - local.x, local.y, 5 - local.y}) < 1e-3f) continue;
                const Vec2 t = back.apply(Vec2(x + 0.5f, y + 0.5f));
                const double fu = t.x - 0.5, fv = t.y - 0.5;
                const int x0 = int(std::floor(fu)), y0 = int(std::floor(fv));
                const double wx = fu - x0, wy = fv - y0;
                auto texel = [&](int tx, int ty) {
                    return texture.pixel(std::clamp(tx, region.x0, region.x1 - 1),
                                         std::clamp(ty, region.y0, region.y1 - 1));
                };
                const Color4B p00 = texel(x0, y0), p10 = texel(x0 + 1, y0), p01 = texel(x0, y0 + 1),
                              p11 = texel(x0 + 1, y0 + 1);
                const Color4B got = target.pixel(x, y);
                const uint8_t* g = &got.r;
                const uint8_t *a = &p00.r, *b = &p10.r, *c = &p01.r, *d = &p11.r;
                for (int k = 0; k < 3; ++k) {
                    const double want = (a[k] * (1 - wx) + b[k] * wx) * (1 - wy) + (c[k] * (1 - wx) + d[k] * wx) * wy;
                    ASSERT_LE(std::fabs(g[k] - want), 2.0) << "pixel " << x << "," << y << " channel " << k;
                }
                ++checked;
            }
        }
        EXPECT_GT(checked, 350);  // most of the quad's 6*4.3 x 5*3.1 = 400 pixels
    }
}

// Each vector sampler and the portable one draw the same picture: turned quads
// over a texture with clear patches of coloured texels (which a screen blend,
// ignoring alpha, must still see), a clear band wide enough for clear tiles, and
// with a tint. The turns and scales take every way the vector loops have: texel
// pairs loaded one by one (shrunk, or turned steeply), texel rows loaded whole
// (magnified, with pixels spread over one, two or three rows), rows of the
// texture's transpose (magnified and turned near a quarter turn), pixels over
// clear tiles and the tiles' edges, the frame's right edge where a row would run
// past the texture, and the clamped pixels at the quad's rim.
TEST(Rasterizer, VectorSamplersMatchThePortableOneBitForBit) {
    std::mt19937 rng(5);
    std::uniform_int_distribution<int> byte(0, 255);
    Image image(40, 24);
    for (int y = 0; y < 24; ++y)
        for (int x = 0; x < 40; ++x)
            image.setPixel(x, y,
                           Color4B(uint8_t(byte(rng)), uint8_t(byte(rng)), uint8_t(byte(rng)),
                                   x >= 24 || (x / 4 + y / 4) % 2 ? 0 : uint8_t(byte(rng))));
    const RefPtr<Texture> texture = make<Texture>(image);
    const BlendFunc pairs[] = {BlendFunc::alphaNonPremultiplied(),
                               BlendFunc::additive(),
                               {gl::ONE_MINUS_DST_COLOR, gl::ONE},
                               {gl::ZERO, gl::SRC_COLOR}};
    const struct {
        float degrees, scaleX, scaleY;
    } turns[] = {{0, 3.3f, 1.7f},  {9, 3.3f, 2.1f},   {141, 2.6f, 1.7f}, {260, 3.3f, 2.1f}, {12, 2.2f, 2.2f},
                 {40, 2.2f, 2.2f}, {80, 6.1f, 5.3f},  {3, 1.2f, 1.1f},   {1, 1.05f, 1.3f},  {0, 1.1f, 1.2f},
                 {30, 0.7f, 0.8f}, {190, 0.6f, 0.7f}, {95, 2.2f, 2.2f},  {277, 3.1f, 2.4f}};
    const VectorLoops loops;
    for (CpuLoops set : loops.sets) {
        for (const BlendFunc& pair : pairs) {
            for (const auto& turn : turns) {
                Image pictures[2] = {Image(160, 160, Color4B(40, 80, 120, 255)),
                                     Image(160, 160, Color4B(40, 80, 120, 255))};
                for (int k = 0; k < 2; ++k) {
                    limitCpuLoops(k == 1 ? set : CpuLoops::Portable);
                    TexturedQuad q;
                    q.width = 40;
                    q.height = 24;
                    const float r = turn.degrees * 3.14159265f / 180;
                    q.toTarget = AffineTransform::translation(80.2f, 79.9f) *
                                 AffineTransform::make(std::cos(r) * turn.scaleX, std::sin(r) * turn.scaleX,
                                                       -std::sin(r) * turn.scaleY, std::cos(r) * turn.scaleY, 0, 0) *
                                 AffineTransform::translation(-20, -12);
                    q.texture = &texture->image();
                    q.owner = texture.get();
                    q.region = {0, 0, 40, 24};
                    q.toTexel = AffineTransform::make(1, 0, 0, -1, 0, 24);
                    q.color = Color4B(230, 200, 255, 190);
                    q.blend = pair;
                    drawQuad(pictures[k], q);
                }
                ASSERT_EQ(0, std::memcmp(pictures[0].data(), pictures[1].data(), pictures[0].byteSize()))
                    << "loops " << int(set) << " pair " << pair.src << "," << pair.dst << " at " << turn.degrees
                    << " degrees, scale " << turn.scaleX << " x " << turn.scaleY;
            }
        }
    }
}

// The sampler may read a texture's transpose in its place and skip the pixels
// over its clear tiles: both must follow the pixels when a render target's
// content changes.
TEST(Rasterizer, ATexturesCachedFormsFollowItsContent) {
    const RefPtr<Texture> texture = make<Texture>(Image(3, 2, Color4B(0, 0, 0, 255)));
    texture->mutableImage().setPixel(2, 1, Color4B(255, 0, 0, 255));
    texture->contentChanged();
    ASSERT_EQ(texture->transposed()->width(), 2);
    EXPECT_EQ(texture->transposed()->pixel(1, 2), Color4B(255, 0, 0, 255));
    texture->mutableImage().setPixel(0, 1, Color4B(0, 255, 0, 255));
    texture->contentChanged();
    EXPECT_EQ(texture->transposed()->pixel(1, 0), Color4B(0, 255, 0, 255));

    // 16 x 8 texels, clear but for one texel: its tile and the eight around it are
    // not clear, the tiles further off are.
    const RefPtr<Texture> glow = make<Texture>(Image(16, 8, Color4B(90, 90, 90, 0)));
    glow->mutableImage().setPixel(13, 2, Color4B(255, 255, 255, 1));
    glow->contentChanged();
    const ClearTiles& tiles = glow->clearTiles();
    ASSERT_EQ(tiles.columns, 4);
    for (int y = 0; y < 8; y += 4)
        for (int x = 0; x < 16; x += 4) EXPECT_EQ(tiles.clearAt(x, y), x < 8) << x << "," << y;
    glow->mutableImage().setPixel(13, 2, Color4B(255, 255, 255, 0));
    glow->contentChanged();
    EXPECT_TRUE(glow->clearTiles().clearAt(12, 0));
}

TEST(Rasterizer, RegionKeepsTheFilterInsideItsFrame) {
    // A 4x1 sheet of two frames; the right frame magnified must never show the left.
    Image sheet(4, 1);
    for (int x = 0; x < 4; ++x) sheet.setPixel(x, 0, x < 2 ? Color4B(255, 0, 0, 255) : Color4B(0, 255, 0, 255));
    Image target(8, 1, Color4B(0, 0, 0, 255));
    TexturedQuad q = quadAt(0, 0, 8, 1, 1);
    q.texture = &sheet;
    q.region = {2, 0, 4, 1};
    q.toTexel = AffineTransform::make(0.25f, 0, 0, -1, 2, 1);
    drawQuad(target, q);
    for (int x = 0; x < 8; ++x) EXPECT_EQ(target.pixel(x, 0), Color4B(0, 255, 0, 255)) << x;
}

TEST(Rasterizer, ClipsToTheTargetAndIgnoresDegenerateQuads) {
    Image target(4, 4, Color4B(0, 0, 0, 255));
    TexturedQuad big = quadAt(-1000, -1000, 5000, 5000, 4);
    drawQuad(target, big);
    EXPECT_EQ(target.pixel(0, 0), Color4B(255, 255, 255, 255));
    EXPECT_EQ(target.pixel(3, 3), Color4B(255, 255, 255, 255));

    Image untouched(4, 4, Color4B(0, 0, 0, 255));
    TexturedQuad flat = quadAt(0, 0, 4, 4, 4);
    flat.toTarget.d = 0;  // scaled to nothing vertically
    drawQuad(untouched, flat);
    TexturedQuad nan = quadAt(0, 0, 4, 4, 4);
    nan.toTarget.tx = std::nanf("");
    drawQuad(untouched, nan);
    drawQuad(untouched, quadAt(0, 0, 4, 4, 4), PixelRect{2, 2, 2, 4});  // empty clip
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) EXPECT_EQ(untouched.pixel(x, y), Color4B(0, 0, 0, 255));
}

// Quads whose colour makes them a no-op are skipped; the colours next to those
// (some alpha, some colour) still draw. Every pair, over a target whose alpha is
// not full, against the blend stage run on every pixel.
TEST(Rasterizer, SkipsOnlyTheQuadsThatCannotChangeTheTarget) {
    const uint32_t factors[] = {gl::ZERO,      gl::ONE,
                                gl::SRC_COLOR, gl::ONE_MINUS_SRC_COLOR,
                                gl::SRC_ALPHA, gl::ONE_MINUS_SRC_ALPHA,
                                gl::DST_ALPHA, gl::ONE_MINUS_DST_ALPHA,
                                gl::DST_COLOR, gl::ONE_MINUS_DST_COLOR};
    const Color4B colours[] = {{0, 0, 0, 0}, {255, 255, 255, 0}, {0, 0, 0, 255}, {0, 0, 0, 1}, {0, 0, 1, 0}};
    std::mt19937 rng(5);
    std::uniform_int_distribution<int> byte(0, 255);
    Image texture(8, 2), background(8, 2);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 8; ++x) {
            texture.setPixel(x, y,
                             Color4B(uint8_t(byte(rng)), uint8_t(byte(rng)), uint8_t(byte(rng)), uint8_t(byte(rng))));
            background.setPixel(x, y, Color4B(uint8_t(byte(rng)), uint8_t(byte(rng)), uint8_t(byte(rng)), 90));
        }
    for (uint32_t sf : factors)
        for (uint32_t df : factors)
            for (const Color4B& c : colours) {
                Image drawn = background, want = background;
                TexturedQuad q = quadAt(0, 0, 8, 2, 2);
                q.texture = &texture;
                q.region = {0, 0, 8, 2};
                q.toTexel = AffineTransform::make(1, 0, 0, -1, 0, 2);
                q.color = c;
                q.blend = {sf, df};
                drawQuad(drawn, q);
                for (int y = 0; y < 2; ++y) blendSpan(want.row(y), texture.row(y), 8, c, {sf, df}, false);
                ASSERT_EQ(0, std::memcmp(drawn.data(), want.data(), want.byteSize()))
                    << "pair " << sf << "," << df << " colour " << int(c.r) << "," << int(c.g) << "," << int(c.b) << ","
                    << int(c.a);
            }
}
