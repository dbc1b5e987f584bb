// The renderer reads the game's own assets: every letter frame of the sprite sheet
// the play asks for, and the texts the scenes write in each of the three fonts,
// with no character missing.
#include <gtest/gtest.h>

#include <cstdio>

#include "engine/core/HeadlessDriver.h"
#include "engine/core/Scene.h"
#include "engine/nodes/Label.h"
#include "engine/nodes/Sprite.h"
#include "engine/render/Renderer.h"
#include "engine/render/SpriteFrameCache.h"
#include "support/Paths.h"
#include "support/RenderTestKit.h"

using namespace engine;
using engine::nodes::Label;
using engine::nodes::Sprite;

namespace {

// Both tests build a driver from these options, which read the real resources folder but send
// writes to a temporary one. They then open an error log, load through the driver's context, and
// finish by requiring that log to be empty, so a problem that still yields a usable object also
// fails.
HeadlessDriver::Options gameAssets() {
    HeadlessDriver::Options o;
    o.assetRoot = testsupport::resourcesDir();
    o.writableDir = testsupport::makeTempDir("assets");
    return o;
}

}  // namespace

TEST(GameAssets, EveryLetterFrameOfTheSheetMakesASprite) {
    HeadlessDriver driver(gameAssets());
    testsupport::ErrorLog log;
    ASSERT_TRUE(driver.context().get<render::SpriteFrameCache>().addSpriteFramesWithFile("Moji.plist"));
    // Variants count from 00, so 11 covers Moji_00.png to Moji_10.png and 4 covers 00 to 03. Each
    // pattern must hold exactly one int conversion, since it is the format string below.
    const struct {
        const char* pattern;
        int variants;
    } families[] = {{"Moji_%02d.png", 11},        {"Moji_C_%02d.png", 11},      {"Moji_Slide_%02d.png", 4},
                    {"Moji_Slide_C_%02d.png", 4}, {"Moji_SlideOn_%02d.png", 4}, {"Moji_SlideOn_C_%02d.png", 4}};
    for (const auto& f : families) {
        for (int v = 0; v < f.variants; ++v) {
            char name[64];
            std::snprintf(name, sizeof name, f.pattern, v);
            RefPtr<Sprite> letter = Sprite::createWithSpriteFrameName(name);
            // Stops the test at the first missing frame, because the next line dereferences the
            // sprite.
            ASSERT_TRUE(letter) << name;
            EXPECT_GT(letter->getContentSize().width, 0) << name;
        }
    }
    // The message is evaluated only on failure, so front() is never called on an empty list.
    EXPECT_TRUE(log.errors().empty()) << log.errors().front();
}

TEST(GameAssets, TheScenesTextsHaveAllTheirCharacters) {
    HeadlessDriver driver(gameAssets());
    testsupport::ErrorLog log;
    const struct {
        const char* font;
        const char* text;
    } cases[] = {
        {"fonts/Nikumaru.fnt", "獲得EXP\n成長率\n糖度\nサイズ\n価格"},
        {"fonts/Nikumaru.fnt", "生産者レベル : 9999\nEXP : 05\n所持金 : 123456円"},
        {"fonts/Nikumaru.fnt", "大きさ 糖度 色 香り +12 12.5度 340.2g 99.99%"},
        {"fonts/Nikumaru.fnt", "BGM SE 擬音表示"},
        {"fonts/GoldFont.fnt", "1234567円"},
        {"fonts/GrouwthFont_Area-export.fnt", "100.00%\n20.00"},
    };
    RefPtr<Scene> scene = Scene::create();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        RefPtr<Label> label = Label::createWithBMFont(c.font, c.text, nodes::TextHAlignment::CENTER);
        ASSERT_TRUE(label);
        // A positive width doesn't prove the text complete: a missing character is skipped and the
        // rest still take up room. Only the log check at the end catches it.
        EXPECT_GT(label->getContentSize().width, 0);
        label->setPosition(320, 480);
        scene->addChild(label.get());
    }
    // One frame draws all the labels, stacked at the same point since no pixels are compared. It
    // must come before the log check so that errors raised while drawing count too.
    driver.context().get<render::Renderer>().drawFrame(scene.get(), Color4B(0, 0, 0, 0));
    EXPECT_TRUE(log.errors().empty()) << log.errors().front();
}
