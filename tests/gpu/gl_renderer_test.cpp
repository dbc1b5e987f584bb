// The GL back end's own behaviour: textures go to the GPU once and again only
// when their pixels change, a lost context is made anew with every texture sent
// again and the same picture, frames of more quads than 16-bit indices reach are
// drawn whole, and the bands beside the design area show the backdrop carried
// on by its edge texels and nothing of what waits off the design area.
#include <gtest/gtest.h>

#include <vector>

#include "PictureDiff.h"
#include "SurfacelessGl.h"
#include "engine/render/DrawList.h"
#include "engine/render/GpuFrame.h"
#include "engine/render/gl/GlOffscreen.h"
#include "engine/render/gl/GlRenderer.h"

using namespace engine;
using namespace engine::render;

namespace {

// A texture of horizontal stripes: row y has the colour of its number.
RefPtr<Texture> stripes(int w, int h) {
    Image image(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) image.setPixel(x, y, Color4B(uint8_t(y), uint8_t(x * 3), uint8_t(255 - y), 255));
    return make<Texture>(std::move(image));
}

TexturedQuad quadOf(const RefPtr<Texture>& t, float x, float y, float w, float h, Color4B color = {255, 255, 255, 255},
                    BlendFunc blend = BlendFunc()) {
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
    q.color = color;
    q.blend = blend;
    return q;
}

class Gl : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(context.ok()) << context.why();
        ASSERT_TRUE(gl.ready()) << gl.why();
    }
    // The quads drawn by the GPU on a surface of the placement's size.
    Image draw(const std::vector<TexturedQuad>& quads, ScreenPlacement placement) {
        GlOffscreen target(placement.width, placement.height);
        EXPECT_TRUE(target.ok());
        GpuFrame f;
        f.begin(placement, true);
        for (const TexturedQuad& q : quads) f.add(q);
        target.bind();
        gl.draw(f, false);
        Image out(placement.width, placement.height);
        gl.readPixels(out);
        return out;
    }
    Image draw(const std::vector<TexturedQuad>& quads, int w, int h) {
        return draw(quads, ScreenPlacement::exact(w, h));
    }
    static Image cpu(const std::vector<TexturedQuad>& quads, int w, int h) {
        DrawList list(w, h);
        list.setBackground(Color4B(0, 0, 0, 255));
        for (const TexturedQuad& q : quads) list.add(q);
        Image out(w, h);
        list.draw(out);
        return out;
    }

    gputest::SurfacelessGl context;
    GlRenderer gl;
};

}  // namespace

TEST_F(Gl, TexturesAreSentOnceAndAgainOnlyWhenTheyChange) {
    const RefPtr<Texture> a = stripes(32, 32), b = stripes(16, 8);
    RefPtr<Texture> target = Texture::renderTarget(Image(8, 8, Color4B(0, 255, 0, 255)));
    const std::vector<TexturedQuad> quads = {quadOf(a, 0, 0, 32, 32), quadOf(b, 40, 0, 16, 8),
                                             quadOf(target, 0, 40, 8, 8), quadOf(a, 20, 20, 32, 32)};
    draw(quads, 64, 64);
    EXPECT_EQ(gl.lastFrame().uploads, 3);
    draw(quads, 64, 64);
    EXPECT_EQ(gl.lastFrame().uploads, 0);
    // A render target drawn into again: its version moves, it alone goes again,
    // and the GPU shows its new pixels.
    target->mutableImage().fill(Color4B(0, 0, 255, 255));
    target->contentChanged();
    const Image after = draw(quads, 64, 64);
    EXPECT_EQ(gl.lastFrame().uploads, 1);
    EXPECT_EQ(after.pixel(4, 44), Color4B(0, 0, 255, 255));
    EXPECT_EQ(gl.texturesHeld(), 3u);
}

TEST_F(Gl, ALostContextIsMadeAnewAndDrawsTheSamePicture) {
    const RefPtr<Texture> a = stripes(40, 30);
    const std::vector<TexturedQuad> quads = {quadOf(a, 3, 5, 40, 30),
                                             quadOf(nullptr, 10, 10, 20, 20, {255, 0, 0, 100})};
    const Image before = draw(quads, 64, 64);
    gl.contextLost();
    EXPECT_FALSE(gl.ready());
    EXPECT_EQ(gl.texturesHeld(), 0u);
    // Here the page's context comes back; this one never went, which is all the
    // renderer can tell apart.
    ASSERT_TRUE(gl.restore()) << gl.why();
    const Image after = draw(quads, 64, 64);
    EXPECT_EQ(gl.lastFrame().uploads, 1);
    EXPECT_EQ(gputest::compare(after, before).largest, 0);
}

TEST_F(Gl, MoreQuadsThanOneDrawCallReachesAreAllDrawn) {
    // 20000 one-pixel quads of one texture (a batch past 16384 quads), each its own
    // colour, then one more over the last row, so the draw after the split is seen.
    const RefPtr<Texture> white = make<Texture>(Image(1, 1, Color4B(255, 255, 255, 255)));
    std::vector<TexturedQuad> quads;
    for (int i = 0; i < 20000; ++i)
        quads.push_back(quadOf(white, float(i % 160), float(i / 160), 1, 1,
                               Color4B(uint8_t(i), uint8_t(i >> 8), uint8_t(i * 7), 255)));
    quads.push_back(quadOf(nullptr, 0, 124, 160, 1, {9, 9, 9, 255}));
    const Image gpu = draw(quads, 160, 130);
    EXPECT_EQ(gl.lastFrame().quads, 20001u);
    EXPECT_GE(gl.lastFrame().drawCalls, 2);
    EXPECT_EQ(gputest::compare(gpu, cpu(quads, 160, 130)).largest, 0);
}

TEST_F(Gl, BandsCarryTheBackdropOnAndShowNothingOffTheDesignArea) {
    // A design area of 64 x 96 pixels (scale 1) on a taller surface: 20 rows above, 24 below.
    ScreenPlacement tall;
    tall.width = 64;
    tall.height = 140;
    tall.top = 20;
    tall.designWidth = 64;
    tall.designHeight = 96;
    const RefPtr<Texture> back = stripes(64, 96), sprite = make<Texture>(Image(10, 10, Color4B(255, 255, 0, 255)));
    const std::vector<TexturedQuad> quads = {
        quadOf(back, 0, 0, 64, 96), quadOf(sprite, 10, -5, 10, 10),  // across the top edge: only its lower half shows
        quadOf(sprite, 40, -15, 10, 10),                             // wholly above: waiting out of sight
    };
    const Image picture = draw(quads, tall);
    // Every row above the design area is the backdrop's first row, every row
    // below its last (stripes: row y is the colour of its number).
    for (int y = 0; y < 20; ++y) {
        EXPECT_EQ(picture.pixel(30, y), Color4B(0, 90, 255, 255)) << "row " << y;
        EXPECT_EQ(picture.pixel(45, y), Color4B(0, 135, 255, 255)) << "row " << y;  // not the sprite waiting there
    }
    for (int y = 116; y < 140; ++y) EXPECT_EQ(picture.pixel(30, y), Color4B(95, 90, 160, 255)) << "row " << y;
    EXPECT_EQ(picture.pixel(15, 22), Color4B(255, 255, 0, 255));  // the sprite inside
    EXPECT_NE(picture.pixel(15, 18), Color4B(255, 255, 0, 255));  // not above the edge
}
