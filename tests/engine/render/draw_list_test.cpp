// A gathered list of quads drawn in bands gives the pixels of drawing its quads
// one by one, and frames drawn from the kept picture of their still layers give
// the pixels of drawing every quad, whatever changes from frame to frame, with
// a second thread drawing some of the bands or not.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <cmath>
#include <cstring>
#include <random>
#include <vector>

#include "engine/render/BandHelper.h"
#include "engine/render/DrawList.h"
#include "engine/render/Rasterizer.h"
#include "engine/render/StillLayers.h"
#include "engine/render/Texture.h"

using namespace engine;
using namespace engine::render;

namespace {

constexpr int kW = 150, kH = 170;  // over several bands, the last one short

RefPtr<Texture> noise(int w, int h, unsigned seed, bool opaque) {
    std::mt19937 rng(seed);
    std::uniform_int_distribution<int> byte(0, 255);
    Image image(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            image.setPixel(
                x, y,
                Color4B(uint8_t(byte(rng)), uint8_t(byte(rng)), uint8_t(byte(rng)), opaque ? 255 : uint8_t(byte(rng))));
    return make<Texture>(std::move(image));
}

// The texture (null: a plain quad) turned by degrees and scaled about (x, y).
TexturedQuad quad(const RefPtr<Texture>& t, float x, float y, float degrees, float scale, Color4B color,
                  BlendFunc blend) {
    TexturedQuad q;
    q.width = t ? float(t->pixelsWide()) : 60;
    q.height = t ? float(t->pixelsHigh()) : 40;
    const float r = degrees * 3.14159265f / 180;
    q.toTarget = AffineTransform::translation(x, y) *
                 AffineTransform::make(std::cos(r) * scale, std::sin(r) * scale, -std::sin(r) * scale,
                                       std::cos(r) * scale, 0, 0) *
                 AffineTransform::translation(-q.width / 2, -q.height / 2);
    if (t) {
        q.texture = &t->image();
        q.textureOpaque = t->isOpaque();
        q.owner = t.get();
        q.region = {0, 0, t->pixelsWide(), t->pixelsHigh()};
        q.toTexel = AffineTransform::make(1, 0, 0, -1, 0, q.height);
    }
    q.color = color;
    q.blend = blend;
    return q;
}

// A full-screen opaque copy, as the play's background is.
TexturedQuad backdrop(const RefPtr<Texture>& t) {
    TexturedQuad q = quad(t, kW / 2.0f, kH / 2.0f, 0, 1, Color4B(255, 255, 255, 255), BlendFunc());
    q.toTarget = AffineTransform::make(1, 0, 0, -1, 0, float(kH));
    return q;
}

Image oneByOne(const std::vector<TexturedQuad>& quads, std::optional<Color4B> background) {
    Image picture(kW, kH, background.value_or(Color4B(0, 0, 0, 0)));
    for (const TexturedQuad& q : quads) drawQuad(picture, q);
    return picture;
}

bool same(const Image& a, const Image& b) { return std::memcmp(a.data(), b.data(), a.byteSize()) == 0; }

}  // namespace

TEST(DrawList, BandsGiveThePixelsOfDrawingQuadByQuad) {
    const RefPtr<Texture> photo = noise(kW, kH, 1, true), glow = noise(37, 29, 2, false);
    const std::vector<TexturedQuad> quads = {
        backdrop(photo),
        quad(glow, 75, 85, 33, 4.2f, Color4B(255, 220, 200, 180), BlendFunc::additive()),
        quad(glow, 20, 31, 100, 1.3f, Color4B(255, 255, 255, 255), BlendFunc::alphaNonPremultiplied()),
        quad(glow, 140, 160, 7, 0.6f, Color4B(90, 255, 255, 255), {gl::ONE_MINUS_DST_COLOR, gl::ONE}),
        quad(nullptr, 70, 64, 45, 1.0f, Color4B(10, 200, 30, 120), BlendFunc::alphaNonPremultiplied()),
        quad(nullptr, 70, 64, 0, 9.0f, Color4B(0, 0, 0, 0), BlendFunc::additive()),  // draws nothing
    };
    for (const std::optional<Color4B> background : {std::optional<Color4B>(), std::optional(Color4B(0, 0, 0, 255))}) {
        DrawList list(kW, kH);
        if (background) list.setBackground(*background);
        for (const TexturedQuad& q : quads) list.add(q);
        Image banded(kW, kH, background.value_or(Color4B(0, 0, 0, 0)));
        list.draw(banded);
        EXPECT_TRUE(same(banded, oneByOne(quads, background)));
        // Drawn again it gives the same: the list stays as it was; and with a
        // second thread drawing some of the bands.
        list.draw(banded);
        EXPECT_TRUE(same(banded, oneByOne(quads, background)));
        BandHelper helper;
        std::memset(banded.data(), 0, banded.byteSize());
        list.draw(banded, nullptr, &helper);
        EXPECT_TRUE(same(banded, oneByOne(quads, background)));
    }
}

// Every band drawn once and all of them before run returns, frame after frame,
// however the two threads' bands interleave (some bands slow, the helper late or
// early).
TEST(BandHelper, RunsEveryBandOnceBeforeReturning) {
    BandHelper helper;
    constexpr int kBands = 15;
    std::vector<std::atomic<int>> calls(kBands);
    for (int frame = 0; frame < 2000; ++frame) {
        for (auto& c : calls) c.store(0);
        helper.run(kBands, [&](int b) {
            if ((b * 7 + frame) % 5 == 0) std::this_thread::sleep_for(std::chrono::microseconds(20));
            calls[size_t(b)].fetch_add(1);
        });
        for (int b = 0; b < kBands; ++b) ASSERT_EQ(calls[size_t(b)].load(), 1) << "frame " << frame << ", band " << b;
    }
    helper.run(0, [](int) { FAIL() << "no bands"; });
}

// Frames of a scene whose lower layers stand still for a while and then change in
// every way that changes their pixels; each frame drawn into a target holding
// anything must come out as drawing all of it does.
TEST(StillLayers, FramesDrawnFromTheKeptLayersAreAsIfDrawnWhole) {
    const RefPtr<Texture> photo = noise(kW, kH, 3, true), glow = noise(37, 29, 4, false);
    RefPtr<Texture> pink = noise(kW, kH, 5, false);
    const BlendFunc screen{gl::ONE_MINUS_DST_COLOR, gl::ONE};
    StillLayers still;
    BandHelper helper;  // every other frame
    Image target(kW, kH, Color4B(1, 2, 3, 4));
    float turn = 0;
    // Each spell long enough for its still layers to be kept and drawn from.
    auto spell = [&](const char* what, std::optional<Color4B> background, uint8_t pinkOpacity, bool withBackdrop,
                     bool glowTurns) {
        for (uint32_t f = 0; f < StillLayers::kSettledFrames + 3; ++f) {
            if (glowTurns) turn += 1.5f;
            std::vector<TexturedQuad> quads = {
                backdrop(photo), quad(pink, kW / 2.0f, kH / 2.0f, 0, 1, Color4B(255, 255, 255, pinkOpacity), screen),
                quad(glow, 75, 85, turn, 4.2f, Color4B(255, 255, 255, 255), BlendFunc::additive())};
            if (!withBackdrop) quads.erase(quads.begin());
            DrawList list(kW, kH);
            if (background) list.setBackground(*background);
            for (const TexturedQuad& q : quads) list.add(q);
            list.draw(target, &still, f % 2 ? &helper : nullptr);
            ASSERT_TRUE(same(target, oneByOne(quads, background))) << what << ", frame " << f;
            std::memset(target.data(), 77, target.byteSize());
        }
    };
    spell("the glow turns", std::nullopt, 200, true, true);
    spell("the pink fades", std::nullopt, 120, true, true);
    spell("a background under it", Color4B(0, 0, 0, 255), 120, false, true);
    spell("everything stands still", Color4B(0, 0, 0, 255), 120, false, false);
    spell("another background", Color4B(90, 90, 90, 255), 120, false, false);
    spell("the backdrop back", Color4B(90, 90, 90, 255), 120, true, true);
    spell("and no background", std::nullopt, 120, true, true);
    // The same texture with new pixels, and a new texture where the old one was.
    pink->mutableImage().fill(Color4B(200, 10, 10, 90));
    pink->contentChanged();
    spell("pink's pixels changed", std::nullopt, 120, true, true);
    pink = noise(kW, kH, 6, false);
    spell("another pink", std::nullopt, 120, true, true);
    // A render target's pixels change under it: never kept.
    const RefPtr<Texture> canvas = Texture::renderTarget(Image(kW, kH, Color4B(9, 9, 9, 255)));
    EXPECT_FALSE(StillQuad::of(backdrop(canvas)));
    EXPECT_TRUE(StillQuad::of(backdrop(photo)));
}

// What is kept: the layers under one that changes every few frames, not that
// one while it pauses between changes (each pause would have the frame drawn
// anew and kept again).
TEST(StillLayers, KeepsOnlyTheLayersThatHaveSettled) {
    const RefPtr<Texture> photo = noise(8, 8, 7, true);
    auto layer = [&](float x) { return StillQuad::of(quad(photo, x, 20, 0, 1, Color4B(255, 255, 255, 255), {})); };
    StillLayers still;
    std::vector<StillLayers::Plan> plans;
    for (int f = 0; f < 40; ++f) {
        // Two layers that stand still, then one that moves every fourth frame.
        plans.push_back(still.plan(kW, kH, std::nullopt, {layer(10), layer(30), layer(50.0f + float(f / 4))}));
    }
    size_t keeps = 0;
    for (size_t f = 0; f < plans.size(); ++f) {
        keeps += plans[f].keep > 0;
        if (f > StillLayers::kSettledFrames) {
            EXPECT_EQ(plans[f].reuse, 2u) << "frame " << f;
        }
    }
    EXPECT_EQ(keeps, 1u);
}
