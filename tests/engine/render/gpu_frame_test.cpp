// What the GPU is given for a frame, before any GL: the batches (consecutive
// quads sharing a blend pair, up to eight textures), upright quads' edges on exactly the
// pixels the CPU renderer draws, the bands beside the design area, the placement
// the view's touches go through, and the renderer's gather-only frames.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

#include "engine/core/Context.h"
#include "engine/core/HeadlessDriver.h"
#include "engine/core/Scene.h"
#include "engine/core/View.h"
#include "engine/nodes/Sprite.h"
#include "engine/render/DrawList.h"
#include "engine/render/GpuFrame.h"
#include "engine/render/Renderer.h"

using namespace engine;
using namespace engine::render;

namespace {

RefPtr<Texture> texture(int w, int h, Color4B c = Color4B(200, 100, 50, 255)) { return make<Texture>(Image(w, h, c)); }

// A w x h quad of t (null: plain) at pixel (x, y) of the design area, scaled.
TexturedQuad quad(const RefPtr<Texture>& t, float x, float y, float w, float h, BlendFunc blend = BlendFunc()) {
    TexturedQuad q;
    q.width = w;
    q.height = h;
    q.toTarget = AffineTransform::make(1, 0, 0, -1, x, y + h);
    if (t) {
        q.texture = &t->image();
        q.owner = t.get();
        q.textureOpaque = t->isOpaque();
        q.region = {0, 0, t->pixelsWide(), t->pixelsHigh()};
        q.toTexel = AffineTransform::make(float(t->pixelsWide()) / w, 0, 0, -float(t->pixelsHigh()) / h, 0,
                                          float(t->pixelsHigh()));
    }
    q.blend = blend;
    return q;
}

GpuFrame frameOf(const std::vector<TexturedQuad>& quads, ScreenPlacement placement = ScreenPlacement::exact(640, 960)) {
    GpuFrame f;
    f.begin(placement, true);
    for (const TexturedQuad& q : quads) f.add(q);
    return f;
}

// The pixels drawing q changes on a clear picture.
PixelRect drawnBy(const TexturedQuad& q, int w, int h) {
    Image picture(w, h, Color4B(0, 0, 0, 0));
    TexturedQuad solid = q;
    solid.color = Color4B(255, 255, 255, 255);
    drawQuad(picture, solid);
    PixelRect r{w, h, 0, 0};
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (picture.pixel(x, y).a) {
                r.x0 = std::min(r.x0, x);
                r.y0 = std::min(r.y0, y);
                r.x1 = std::max(r.x1, x + 1);
                r.y1 = std::max(r.y1, y + 1);
            }
    return r.empty() ? PixelRect() : r;
}

}  // namespace

TEST(GpuFrame, ConsecutiveQuadsSharingABlendPairAreOneBatchOfUpToEightTextures) {
    const RefPtr<Texture> a = texture(8, 8), b = texture(8, 8);
    std::vector<RefPtr<Texture>> nine;
    std::vector<TexturedQuad> ofNine;
    for (int i = 0; i < 9; ++i) {
        nine.push_back(texture(4, 4));
        ofNine.push_back(quad(nine.back(), float(i * 5), 0, 4, 4));
    }
    const BlendFunc add = BlendFunc::additive(), bad{12345, 1};
    struct Case {
        const char* name;
        std::vector<TexturedQuad> quads;
        std::vector<uint32_t> batchSizes;
    };
    const Case cases[] = {
        {"same texture", {quad(a, 0, 0, 8, 8), quad(a, 10, 0, 8, 8), quad(a, 20, 0, 8, 8)}, {3}},
        {"another texture between", {quad(a, 0, 0, 8, 8), quad(b, 10, 0, 8, 8), quad(a, 20, 0, 8, 8)}, {3}},
        {"more textures than a batch's units", ofNine, {8, 1}},
        // A software GPU may read every texture of a batch at each pixel: a quad over
        // a quarter of the screen reads its own alone.
        {"a large quad keeps its batch to its texture",
         {quad(a, 0, 0, 640, 240), quad(b, 10, 0, 8, 8), quad(a, 20, 0, 8, 8), quad(nullptr, 0, 300, 8, 8)},
         {1, 3}},
        {"and joins no batch of another", {quad(b, 10, 0, 8, 8), quad(a, 0, 0, 640, 240), quad(a, 0, 0, 8, 8)}, {1, 2}},
        {"another blend", {quad(a, 0, 0, 8, 8), quad(a, 10, 0, 8, 8, add)}, {1, 1}},
        {"plain quads go with any texture",
         {quad(nullptr, 0, 0, 8, 8), quad(a, 10, 0, 8, 8), quad(nullptr, 0, 20, 8, 8)},
         {3}},
        {"an unknown pair is the normal one", {quad(a, 0, 0, 8, 8), quad(a, 10, 0, 8, 8, bad)}, {2}},
        {"a quad that draws nothing is left out",
         {quad(a, 0, 0, 8, 8),
          [&] {
              TexturedQuad clear = quad(b, 10, 0, 8, 8, add);
              clear.color.a = 0;
              return clear;
          }(),
          quad(a, 20, 0, 8, 8)},
         {2}},
        {"outside the screen is left out", {quad(a, 0, 0, 8, 8), quad(b, 700, 0, 8, 8), quad(a, 20, 0, 8, 8)}, {2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const GpuFrame f = frameOf(c.quads);
        std::vector<uint32_t> sizes;
        uint32_t next = 0;
        for (const GpuBatch& batch : f.batches()) {
            EXPECT_EQ(batch.firstQuad, next);
            // Each quad names the unit its texture is on.
            for (uint32_t q = batch.firstQuad; q < batch.firstQuad + batch.quads; ++q) {
                const GpuVertex& v = f.vertices()[q * 4];
                if (v.region[2] == 0) continue;  // plain
                ASSERT_LT(v.unit, batch.textureCount);
                const TexturedQuad* from = nullptr;
                for (const TexturedQuad& quad : c.quads)
                    if (quad.owner == batch.textures[v.unit]) from = &quad;
                EXPECT_NE(from, nullptr);
            }
            next += batch.quads;
            sizes.push_back(batch.quads);
        }
        EXPECT_EQ(sizes, c.batchSizes);
        EXPECT_EQ(f.quads(), next);
    }
}

TEST(GpuFrame, UprightEdgesLieOnThePixelsTheCpuDraws) {
    // Edges through pixel centres, a hair either side of them, mirrored quads,
    // and the places the game put them (a glyph's left edge 0.0016 px right of a
    // centre, which a GPU's sub-pixel grid puts on it).
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> at(2, 40), size(0.3f, 20), hair(-0.004f, 0.004f);
    std::vector<AffineTransform> placements = {AffineTransform::make(1.46571028f, 0, 0, -1.46571028f, 26.501556f, 40),
                                               AffineTransform::make(1, 0, 0, -1, 10.5f, 30.5f),
                                               AffineTransform::make(-1, 0, 0, 1, 30.5f, 12.5f)};
    for (int i = 0; i < 300; ++i) {
        const float x = std::round(at(rng) * 2) / 2 + (i % 3 ? hair(rng) : 0);
        const float y = std::round(at(rng) * 2) / 2 + (i % 5 ? hair(rng) : 0);
        const float s = i % 4 ? 1.0f : size(rng) / 7;
        placements.push_back(AffineTransform::make(i % 7 ? s : -s, 0, 0, i % 2 ? -s : s, x, y));
    }
    for (const AffineTransform& t : placements) {
        TexturedQuad q = quad(nullptr, 0, 0, 10, 12);
        q.toTarget = t;
        q.width = 0.5f + float(int(t.tx * 7) % 13);
        const GpuFrame f = frameOf({q}, ScreenPlacement::exact(64, 64));
        const PixelRect cpu = drawnBy(q, 64, 64);
        if (cpu.empty()) {
            EXPECT_EQ(f.quads(), 0u);
            continue;
        }
        ASSERT_EQ(f.quads(), 1u);
        const std::vector<GpuVertex>& v = f.vertices();
        // The surface clips what lies beyond it.
        const PixelRect gpu{std::max(int(v[0].x), 0), std::max(int(v[0].y), 0), std::min(int(v[3].x), 64),
                            std::min(int(v[3].y), 64)};
        EXPECT_EQ(gpu, cpu) << "transform " << t.a << " " << t.d << " " << t.tx << " " << t.ty << " width " << q.width;
        for (const GpuVertex& corner : v) {
            EXPECT_EQ(corner.x, std::round(corner.x));
            EXPECT_EQ(corner.y, std::round(corner.y));
        }
    }
}

TEST(GpuFrame, TextureCoordinatesFollowTheQuadToItsNewEdges) {
    const RefPtr<Texture> t = texture(16, 16);
    // 16 texels over 8.25 pixels from x = 3.3: the centres 3.5 to 11.5 are in, so
    // the edges move to 3 and 12, the texels with them, at 16 / 8.25 a pixel.
    const GpuFrame f = frameOf({quad(t, 3.3f, 0, 8.25f, 16)}, ScreenPlacement::exact(64, 64));
    ASSERT_EQ(f.quads(), 1u);
    const GpuVertex& left = f.vertices()[0];
    const GpuVertex& right = f.vertices()[1];
    EXPECT_EQ(left.x, 3);
    EXPECT_EQ(right.x, 12);
    EXPECT_NEAR(left.u, (left.x - 3.3f) * 16 / 8.25f, 1e-4);
    EXPECT_NEAR(right.u, (right.x - 3.3f) * 16 / 8.25f, 1e-4);
}

TEST(GpuFrame, BandsCarryTheLayersThatSpanTheDesignArea) {
    // A phone taller than 2:3 at one device pixel a point: 213 rows above and below.
    ScreenPlacement tall;
    tall.width = 640;
    tall.height = 1386;
    tall.top = 213;
    // And a tablet wider than 2:3: 80 columns each side.
    ScreenPlacement wide;
    wide.width = 800;
    wide.height = 960;
    wide.left = 80;
    const RefPtr<Texture> back = texture(640, 960), sprite = texture(40, 40);
    TexturedQuad turned = quad(sprite, 0, 0, 1000, 1000, BlendFunc::additive());
    turned.toTarget = AffineTransform::make(0.8f, 0.6f, -0.6f, 0.8f, 200, -300);
    // Nothing drawn; cut at the design area; carried to the surface's edges; drawn as it is.
    enum Shown { Nothing, Cut, Carried, AsItIs };
    struct Case {
        const char* name;
        ScreenPlacement placement;
        TexturedQuad quad;
        Shown shown;
    };
    const Case cases[] = {
        {"backdrop on a tall screen", tall, quad(back, 0, 0, 640, 960), Carried},
        {"backdrop on a wide screen", wide, quad(back, 0, 0, 640, 960), Carried},
        {"veil", tall, quad(nullptr, 0, 0, 640, 960), Carried},
        {"a full-width band on a wide screen", wide, quad(nullptr, 0, 400, 640, 80), Carried},
        {"a full-width band on a tall screen stays where it is", tall, quad(nullptr, 0, 400, 640, 80), AsItIs},
        {"a sprite across the top edge is cut", tall, quad(sprite, 300, -20, 40, 40), Cut},
        {"a sprite off the top waits out of sight", tall, quad(sprite, 300, -100, 40, 40), Nothing},
        {"a turned layer over everything reaches the bands itself", tall, turned, AsItIs},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const GpuFrame f = frameOf({c.quad}, c.placement);
        ASSERT_EQ(f.quads(), c.shown == Nothing ? 0u : 1u);
        if (c.shown == Nothing) continue;
        EXPECT_EQ(f.batches()[0].clipToDesign, c.shown == Cut);
        float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
        for (const GpuVertex& v : f.vertices()) {
            x0 = std::min(x0, v.x);
            y0 = std::min(y0, v.y);
            x1 = std::max(x1, v.x);
            y1 = std::max(y1, v.y);
        }
        const bool reachesEdges = c.placement.top > 0 ? y0 <= 0 && y1 >= float(c.placement.height)
                                                      : x0 <= 0 && x1 >= float(c.placement.width);
        EXPECT_EQ(reachesEdges, c.shown == Carried);
    }
    // The backdrop made longer keeps its texels where they were: the band above
    // reads texel rows above the frame (v < 0), which the shader clamps to its
    // first row, and the band below rows past its last.
    const GpuFrame f = frameOf({quad(back, 0, 0, 640, 960)}, tall);
    const std::vector<GpuVertex>& v = f.vertices();
    ASSERT_EQ(v.size(), 4u);
    const GpuVertex& top = v[0].y < v[2].y ? v[0] : v[2];
    const GpuVertex& bottom = v[0].y < v[2].y ? v[2] : v[0];
    EXPECT_EQ(top.y, 0);
    EXPECT_NEAR(top.v, -213, 1e-3);
    EXPECT_EQ(bottom.y, 1386);
    EXPECT_NEAR(bottom.v, 1173, 1e-3);
    EXPECT_EQ(top.region[1], 0);
    EXPECT_EQ(top.region[3], 960);
}

TEST(GpuFrame, PlacementIsTheTransformTouchesGoThrough) {
    Context context;
    for (const Size frame : {Size(640, 960), Size(1170, 2532), Size(1536, 2048), Size(1001, 960)}) {
        RefPtr<View> view = View::create("fuwarika", frame);
        view->setDesignResolutionSize(640, 960, ResolutionPolicy::SHOW_ALL);
        const ScreenPlacement p = ScreenPlacement::of(*view);
        for (const Vec2 point : {Vec2(0, 0), Vec2(640, 960), Vec2(123.5f, 456.25f)}) {
            const Vec2 pixel = view->designToPixel(point);
            const Vec2 surface = p.toSurface(Vec2(point.x, 960 - point.y));
            EXPECT_NEAR(surface.x, pixel.x, 1e-3);
            EXPECT_NEAR(surface.y, pixel.y, 1e-3);
        }
        // The design area begins on a whole pixel.
        EXPECT_EQ(p.left, std::round(p.left));
        EXPECT_EQ(p.top, std::round(p.top));
    }
}

TEST(GatherOnly, GathersTheFrameTheCpuDrawsAndLeavesTheFramebuffer) {
    HeadlessDriver driver;
    RefPtr<Scene> scene = Scene::create();
    RefPtr<nodes::Sprite> back = nodes::Sprite::create();
    back->setTextureRect(Rect(0, 0, 640, 960));
    back->setAnchorPoint({0, 0});
    back->setColor(Color3B(30, 60, 90));
    RefPtr<nodes::Sprite> glow = nodes::Sprite::createWithTexture(texture(50, 30, Color4B(250, 200, 10, 120)).get());
    ASSERT_TRUE(glow);
    glow->setPosition(200.3f, 300.7f);
    glow->setRotation(20);
    glow->setBlendFunc(BlendFunc::additive());
    scene->addChild(back.get());
    scene->addChild(glow.get());
    Renderer& r = driver.context().get<Renderer>();
    const Color4B fade(255, 255, 255, 90);
    r.drawFrame(scene.get(), fade);
    const Image drawn = r.framebuffer();

    r.setGatherOnly(true);
    glow->setPosition(400, 500);
    r.drawFrame(scene.get(), fade);
    EXPECT_EQ(std::memcmp(r.framebuffer().data(), drawn.data(), drawn.byteSize()), 0) << "the framebuffer was drawn";
    EXPECT_EQ(r.gathered().quads().size(), 3u);  // the backdrop, the glow and the fade's veil

    // The gathered quads drawn on the CPU are the frame the renderer would have drawn.
    DrawList list(640, 960);
    list.setBackground(Color4B(0, 0, 0, 255));
    for (const TexturedQuad& q : r.gathered().quads()) list.add(q);
    Image gathered(640, 960);
    list.draw(gathered);
    r.setGatherOnly(false);  // the last gathered frame goes into the framebuffer
    EXPECT_EQ(std::memcmp(r.framebuffer().data(), gathered.data(), gathered.byteSize()), 0);
    r.drawFrame(scene.get(), fade);
    EXPECT_EQ(std::memcmp(r.framebuffer().data(), gathered.data(), gathered.byteSize()), 0);
    EXPECT_TRUE(r.gathered().empty());
}
