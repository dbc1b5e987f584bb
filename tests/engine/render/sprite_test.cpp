// Sprites drawn through the renderer: texture rectangles, sheet frames (rotated and
// trimmed), plain rectangles, the cascade of colour and opacity, draw order and
// transforms composed through parents. Expected pixels are worked out by hand;
// every quad here sits on whole pixels, so the values are exact.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "engine/core/HeadlessDriver.h"
#include "engine/core/Scene.h"
#include "engine/nodes/Sprite.h"
#include "engine/render/Renderer.h"
#include "engine/render/SpriteFrameCache.h"
#include "support/Paths.h"
#include "support/RenderTestKit.h"

using namespace engine;
using namespace engine::render;
using engine::nodes::Sprite;

namespace {

// kBlack doubles as the colour of a pixel nothing was drawn on. Comparisons include alpha, so it
// has to be opaque.
const Color4B kBlack(0, 0, 0, 255), kRed(255, 0, 0, 255), kGreen(0, 255, 0, 255), kBlue(0, 0, 255, 255),
    kWhite(255, 255, 255, 255);

// Gives each test its own folder, headless driver and empty scene. A test writes its pictures into
// the folder, adds nodes to scene_, calls draw() and then reads single pixels back with at().
class SpriteTest : public ::testing::Test {
protected:
    SpriteTest() : dir_(testsupport::makeTempDir("sprite")), driver_(options(dir_)) {
        // gauge.png: 8 x 2, left half red, right half blue.
        Image gauge(8, 2, kRed);
        for (int x = 4; x < 8; ++x) gauge.setPixel(x, 0, kBlue), gauge.setPixel(x, 1, kBlue);
        testsupport::writePng(dir_ + "/gauge.png", gauge);
        scene_ = Scene::create();
    }

    // Static, since the constructor calls it while the members are still being built. Assets are
    // read from the same folder the tests write to, so a file written there loads by its bare
    // name.
    static HeadlessDriver::Options options(const std::string& dir) {
        HeadlessDriver::Options o;
        o.assetRoot = dir;
        o.writableDir = dir;
        return o;
    }

    Renderer& renderer() { return driver_.context().get<Renderer>(); }
    // The second argument is the fade laid over the picture; with alpha 0 it changes nothing.
    void draw() { renderer().drawFrame(scene_.get(), Color4B(0, 0, 0, 0)); }
    // The pixel holding design point (x, y).
    Color4B at(float x, float y) { return renderer().pixelAt(int(x), Renderer::kHeight - 1 - int(y)); }

    // A sprite with no image, drawn as a solid rectangle whose size comes from the texture
    // rectangle. It is centred on its position unless the test moves the anchor: 10 x 10 at (30,
    // 30) covers 25 to 35 both ways.
    RefPtr<Sprite> plain(float w, float h, Color3B color) {
        RefPtr<Sprite> s = Sprite::create();
        s->setTextureRect(Rect(0, 0, w, h));
        s->setColor(color);
        return s;
    }

    // The order matters: members are built from top to bottom and driver_ takes its options from
    // dir_. They are destroyed in reverse, so the scene lets go of its nodes while the driver
    // still exists.
    std::string dir_;
    HeadlessDriver driver_;
    RefPtr<Scene> scene_;
};

}  // namespace

TEST_F(SpriteTest, TextureRectShowsThatPartOfTheTexture) {
    // The four colours are expected at x = 10.5, 13.5, 14.5 and 17.5: the first and last pixel of
    // each half of the gauge when it is drawn whole.
    struct Case {
        const char* name;
        Rect rect;
        Color4B at10, at13, at14, at17;
    };
    const Case cases[] = {
        {"whole texture", Rect(0, 0, 8, 2), kRed, kRed, kBlue, kBlue},
        {"left half, as a half-full gauge", Rect(0, 0, 4, 2), kRed, kRed, kBlack, kBlack},
        {"right half", Rect(4, 0, 4, 2), kBlue, kBlue, kBlack, kBlack},
        {"nothing", Rect(0, 0, 0, 2), kBlack, kBlack, kBlack, kBlack},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The scene is shared by the cases, and a wider bar left from the case before would show
        // where this one expects black.
        scene_->removeAllChildren();
        RefPtr<Sprite> fill = Sprite::create("gauge.png");
        ASSERT_TRUE(fill);
        // With the left middle as anchor the bar grows to the right from x = 10 and covers y 19 to
        // 21. The left half then ends at 14, so 13.5 is red and 14.5 black. The right half starts
        // at 10 as well: the rectangle picks pixels and doesn't shift the sprite.
        fill->setAnchorPoint(Vec2(0, 0.5f));
        fill->setPosition(10, 20);
        fill->setTextureRect(c.rect);
        EXPECT_EQ(fill->getContentSize(), c.rect.size);
        scene_->addChild(fill.get());
        draw();
        EXPECT_EQ(at(10.5f, 20.5f), c.at10);
        EXPECT_EQ(at(13.5f, 19.5f), c.at13);
        EXPECT_EQ(at(14.5f, 20.5f), c.at14);
        EXPECT_EQ(at(17.5f, 19.5f), c.at17);
        EXPECT_EQ(at(10.5f, 21.5f), kBlack) << "above the bar";
        EXPECT_EQ(at(9.5f, 20.5f), kBlack) << "left of the bar";
    }
}

TEST_F(SpriteTest, SheetFramesShowUprightAtTheirOriginalSize) {
    // sheet.png, 6 x 2: frame "plain.png" a 2x2 of red/green over blue/white at
    // (0,0); frame "turned.png" an upright 2x3 of red, green, blue rows, stored
    // turned clockwise at (3,0), so its columns run blue, green, red.
    Image sheet(6, 2, Color4B(9, 9, 9, 255));
    sheet.setPixel(0, 0, kRed), sheet.setPixel(1, 0, kGreen), sheet.setPixel(0, 1, kBlue), sheet.setPixel(1, 1, kWhite);
    // Turning clockwise brings the top row to the right side, which is why red, the upright top,
    // is in column 5. The frame takes up 3 x 2 pixels here.
    for (int y = 0; y < 2; ++y) sheet.setPixel(3, y, kBlue), sheet.setPixel(4, y, kGreen), sheet.setPixel(5, y, kRed);
    std::filesystem::create_directories(dir_ + "/sheets");
    testsupport::writePng(dir_ + "/sheets/sheet.png", sheet);
    // The rectangle of turned.png gives the upright size {2,3}, not the 3 x 2 it occupies in the
    // picture. The texture name is relative to the folder of the sheet, so sheet.png is found in
    // sheets/.
    testsupport::writeText(dir_ + "/sheets/sheet.plist", R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><dict><key>frames</key><dict>
<key>plain.png</key><dict><key>frame</key><string>{{0,0},{2,2}}</string><key>offset</key><string>{0,0}</string>
<key>rotated</key><false/><key>sourceSize</key><string>{2,2}</string></dict>
<key>turned.png</key><dict><key>frame</key><string>{{3,0},{2,3}}</string><key>offset</key><string>{1,0}</string>
<key>rotated</key><true/><key>sourceSize</key><string>{4,5}</string></dict>
</dict><key>metadata</key><dict><key>format</key><integer>2</integer>
<key>textureFileName</key><string>sheet.png</string><key>size</key><string>{6,2}</string></dict></dict></plist>)");
    ASSERT_TRUE(driver_.context().get<SpriteFrameCache>().addSpriteFramesWithFile("sheets/sheet.plist"));

    RefPtr<Sprite> plain = Sprite::createWithSpriteFrameName("plain.png");
    RefPtr<Sprite> turned = Sprite::createWithSpriteFrameName("turned.png");
    ASSERT_TRUE(plain && turned);
    EXPECT_EQ(turned->getContentSize(), Size(4, 5)) << "the untrimmed size";
    plain->setAnchorPoint(Vec2(0, 0));
    plain->setPosition(50, 50);
    turned->setAnchorPoint(Vec2(0, 0));
    // The 2 x 3 picture is centred in the 4 x 5 size, leaving margins of (4-2)/2 = 1 and (5-3)/2 =
    // 1. The offset {1,0} makes that 2 and 1, so it covers x 102 to 104 and y 101 to 104.
    turned->setPosition(100, 100);
    scene_->addChild(plain.get());
    scene_->addChild(turned.get());
    draw();

    // Design y points up while row 0 of an image is its top, so the first row of the frame is
    // found at the higher y.
    EXPECT_EQ(at(50.5f, 51.5f), kRed);
    EXPECT_EQ(at(51.5f, 51.5f), kGreen);
    EXPECT_EQ(at(50.5f, 50.5f), kBlue);
    EXPECT_EQ(at(51.5f, 50.5f), kWhite);
    // Trimmed 2x3 inside 4x5, centre moved right by 1: lower-left at (102, 101).
    EXPECT_EQ(at(102.5f, 103.5f), kRed);
    EXPECT_EQ(at(103.5f, 102.5f), kGreen);
    EXPECT_EQ(at(102.5f, 101.5f), kBlue);
    EXPECT_EQ(at(101.5f, 102.5f), kBlack) << "trimmed away";
    EXPECT_EQ(at(104.5f, 102.5f), kBlack) << "trimmed away";
}

TEST_F(SpriteTest, PlainRectangleTakesTheCascadedTintAndOpacity) {
    RefPtr<Node> holder = Node::create();
    // The holder draws nothing itself; its colour and opacity show only through the child, which
    // keeps its own full opacity.
    holder->setColor(Color3B(128, 255, 255));
    holder->setOpacity(128);
    RefPtr<Sprite> rect = plain(10, 10, Color3B(200, 100, 50));
    rect->setPosition(30, 30);
    holder->addChild(rect.get());
    scene_->addChild(holder.get());
    draw();
    // colour (200*128/255, 100, 50) = (100, 100, 50) at alpha 128/255 over black.
    const Color4B got = at(30.5f, 30.5f);
    // Over black, 100 * 128/255 is about 50 and 50 * 128/255 about 25. The tolerance of 1 allows
    // for rounding in the tint and in the blend.
    EXPECT_NEAR(got.r, 50, 1);
    EXPECT_NEAR(got.g, 50, 1);
    EXPECT_NEAR(got.b, 25, 1);
    EXPECT_EQ(at(36.5f, 30.5f), kBlack);
}

TEST_F(SpriteTest, ChildrenBelowZeroUnderTheNodeOthersOverItTiesByArrival) {
    // The node shows a red image (a plain red node would tint its children red).
    testsupport::writePng(dir_ + "/red.png", Image(10, 10, kRed));
    RefPtr<Sprite> node = Sprite::create("red.png");
    ASSERT_TRUE(node);
    node->setPosition(100, 100);
    // Child positions count from the lower left corner of the parent, so (5, 5) is the centre of
    // the 10 x 10 node, at (100, 100) in the scene. From there below covers 90 to 110, the node 95
    // to 105, later 98 to 102 and earlier 99 to 101.
    RefPtr<Sprite> below = plain(20, 20, Color3B(0, 255, 0));
    RefPtr<Sprite> earlier = plain(2, 2, Color3B(255, 255, 255));
    RefPtr<Sprite> later = plain(4, 4, Color3B(0, 0, 255));
    for (Sprite* s : {below.get(), earlier.get(), later.get()}) s->setPosition(5, 5);
    // Added out of z order on purpose: below arrives after earlier and still has to be drawn
    // before the node itself.
    node->addChild(earlier.get(), 1);
    node->addChild(below.get(), -1);
    node->addChild(later.get(), 1);
    scene_->addChild(node.get());
    draw();
    EXPECT_EQ(at(91.5f, 100.5f), kGreen) << "below shows around the node";
    EXPECT_EQ(at(96.5f, 100.5f), kRed) << "the node covers what is below";
    // Only later reaches this pixel; the next one lies under both children and so shows which of
    // them wins.
    EXPECT_EQ(at(98.5f, 98.5f), kBlue);
    EXPECT_EQ(at(99.5f, 99.5f), kBlue) << "the later of equal z is in front";
}

TEST_F(SpriteTest, TransformsComposeThroughParents) {
    // A bar 20 long along +x, in a parent turned 90 degrees clockwise: it points down.
    RefPtr<Node> turned = Node::create();
    turned->setPosition(200, 200);
    // Clockwise by 90 degrees takes (x, y) to (y, -x). The bar from (0, 0) to (20, 4) then covers
    // x 200 to 204 and y 180 to 200.
    turned->setRotation(90);
    RefPtr<Sprite> bar = plain(20, 4, Color3B(255, 255, 255));
    bar->setAnchorPoint(Vec2(0, 0));
    turned->addChild(bar.get());
    scene_->addChild(turned.get());

    // 10 x 20 with its vertical axis leaned 30 degrees to the right.
    RefPtr<Sprite> leaning = plain(10, 20, Color3B(255, 255, 255));
    leaning->setAnchorPoint(Vec2(0, 0));
    leaning->setPosition(300, 300);
    // At 15.5 above the foot the lean shifts the row by 15.5 * tan 30, about 8.9, so it covers
    // roughly 309 to 319: 314.5 is inside and 302.5 is not. At 0.5 above the foot the shift is
    // just 0.3.
    leaning->setRotationSkewX(30);
    scene_->addChild(leaning.get());
    draw();

    EXPECT_EQ(at(201.5f, 181.5f), kWhite);
    EXPECT_EQ(at(201.5f, 198.5f), kWhite);
    EXPECT_EQ(at(210.5f, 201.5f), kBlack) << "where it would be unturned";
    EXPECT_EQ(at(197.5f, 190.5f), kBlack) << "on the other side";

    EXPECT_EQ(at(314.5f, 315.5f), kWhite) << "the top moved right";
    EXPECT_EQ(at(302.5f, 315.5f), kBlack) << "where the top would be unskewed";
    EXPECT_EQ(at(302.5f, 300.5f), kWhite) << "the foot stays";
}

TEST_F(SpriteTest, WhatCannotBeLoadedGivesNullAndIsReportedOnce) {
    testsupport::ErrorLog log;
    testsupport::writeText(dir_ + "/broken.png", "not a picture");
    EXPECT_FALSE(Sprite::create("missing.png"));
    // Asked for twice on purpose: the second failure also gives null but must not be reported
    // again, or a sprite that is created often would flood the log.
    EXPECT_FALSE(Sprite::create("missing.png"));
    EXPECT_FALSE(Sprite::create("broken.png"));
    EXPECT_FALSE(Sprite::createWithSpriteFrameName("Moji_99.png"));
    EXPECT_EQ(log.count("missing.png"), 1);
    EXPECT_EQ(log.count("broken.png"), 1);
    EXPECT_EQ(log.count("Moji_99.png"), 1);

    // A frame animation to a missing image leaves the sprite as it was.
    RefPtr<Sprite> s = Sprite::create("gauge.png");
    ASSERT_TRUE(s);
    // The failed change returns false and keeps the old picture, seen here by the 8 x 2 size of
    // gauge.png.
    EXPECT_FALSE(s->setImageFile("missing.png"));
    EXPECT_EQ(s->getContentSize(), Size(8, 2));
}

TEST_F(SpriteTest, InvisibleSubtreesAreSkippedAndTheFadeGoesOnTop) {
    RefPtr<Sprite> shown = plain(10, 10, Color3B(255, 255, 255));
    shown->setPosition(50, 50);
    RefPtr<Node> hidden = Node::create();
    // Only the parent is hidden. The child is still visible by its own flag, so it stays undrawn
    // only if the renderer skips the whole subtree.
    hidden->setVisible(false);
    RefPtr<Sprite> inside = plain(10, 10, Color3B(255, 255, 255));
    inside->setPosition(100, 50);
    hidden->addChild(inside.get());
    scene_->addChild(shown.get());
    scene_->addChild(hidden.get());
    // A fade halfway to black: white becomes 255 * (1 - 102/255) = 153.
    renderer().drawFrame(scene_.get(), Color4B(0, 0, 0, 102));
    EXPECT_NEAR(at(50.5f, 50.5f).r, 153, 1);
    EXPECT_EQ(at(100.5f, 50.5f).r, 0) << "under an invisible parent";
    // The frame before left 153 at this pixel, so black shows that drawing without a scene clears
    // the picture instead of keeping the old one.
    renderer().drawFrame(nullptr, Color4B(0, 0, 0, 0));
    EXPECT_EQ(at(50.5f, 50.5f), kBlack) << "no scene: a clear frame";
}

// A frame starts from opaque black wherever its first picture does not replace
// every pixel, even when the frame before left something else there.
TEST_F(SpriteTest, EachFrameStartsFromBlackUnlessItsFirstPictureCoversIt) {
    struct Case {
        const char* name;
        float w, h, x, y;
        uint8_t opacity;
        Color4B top, middle;  // design rows 959 and 480
    };
    // The screen is 640 x 960. A height of 959 centred on 479.5 covers y 0 to 959 and leaves only
    // the top row open. At opacity 128 white over black gives 128, and alpha blends likewise: 128
    // * 128/255 + 127 is about 191, within 1 of the 192 expected.
    const Case cases[] = {
        {"all of it, opaque", 640, 960, 320, 480, 255, kWhite, kWhite},
        {"one row short", 640, 959, 320, 479.5f, 255, kBlack, kWhite},
        {"all of it, half faded", 640, 960, 320, 480, 128, {128, 128, 128, 192}, {128, 128, 128, 192}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        scene_->removeAllChildren();
        RefPtr<Sprite> red = plain(640, 960, Color3B(255, 0, 0));
        red->setPosition(320, 480);
        scene_->addChild(red.get());
        draw();  // the frame before: red everywhere
        scene_->removeAllChildren();
        RefPtr<Sprite> first = plain(c.w, c.h, Color3B(255, 255, 255));
        first->setPosition(c.x, c.y);
        first->setOpacity(c.opacity);
        scene_->addChild(first.get());
        draw();
        // Compares alpha as well as colour. Red left from the frame before would show as a red
        // value near 255 where black or 128 is expected, far beyond the tolerance.
        auto within1 = [](Color4B got, Color4B want) {
            return std::abs(got.r - want.r) <= 1 && std::abs(got.g - want.g) <= 1 && std::abs(got.b - want.b) <= 1 &&
                   std::abs(got.a - want.a) <= 1;
        };
        EXPECT_TRUE(within1(at(10.5f, 959.5f), c.top));
        EXPECT_TRUE(within1(at(10.5f, 480.5f), c.middle));
    }
}
