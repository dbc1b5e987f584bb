// The menu as drawn: the dimmers of the options window and of the guide darken
// what lies under them by their opacity, and the pictures are kept for looking at
// (in FUWARIKA_SHOT_DIR when set, else in a scratch directory).
#include <gtest/gtest.h>

#include <cstdlib>
#include <iostream>
#include <string>

#include "MenuFixture.h"
#include "engine/render/Renderer.h"

namespace {

using namespace menutest;

class MenuPictureTest : public GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        renderer = &driver->context().get<engine::render::Renderer>();
        const char* env = std::getenv("FUWARIKA_SHOT_DIR");
        shots = env && *env ? std::string(env) : testsupport::makeTempDir("menu-shots");
    }
    void save(const std::string& name) {
        const std::string path = shots + "/" + name;
        EXPECT_TRUE(renderer->savePng(path));
        std::cout << "picture: " << path << "\n";
    }
    // A point of the plain background, clear of windows, buttons and help cards.
    engine::Color4B background() const { return renderer->pixelAt(10, 480); }

    engine::render::Renderer* renderer = nullptr;
    std::string shots;
};

// Black at opacity 200 over a colour leaves 55/255 of it (one step of rounding).
void expectDimmed(engine::Color4B under, engine::Color4B dimmed) {
    EXPECT_NEAR(dimmed.r, under.r * 55 / 255.0, 1.5);
    EXPECT_NEAR(dimmed.g, under.g * 55 / 255.0, 1.5);
    EXPECT_NEAR(dimmed.b, under.b * 55 / 255.0, 1.5);
}

TEST_F(MenuPictureTest, OptionsAndGuideDimTheMenuUnderThem) {
    g_GameData.level = 12;
    g_GameData.money = 34560;
    g_GameData.maxReward = 9870;
    g_GameData.totalMoney = 123450;
    g_GameStatus.reset();
    runMenu();
    driver->step(60);
    save("menu.png");
    const engine::Color4B plain = background();
    ASSERT_GT(plain.r + plain.g + plain.b, 150) << "the menu background is not drawn";

    tapButton(OPTION);
    driver->step(20);
    save("options.png");
    expectDimmed(plain, background());

    driver->tap(centreOf(
        menu()->getChildByName("NODE_OPTION")->getChildByName("NODE_OPTION_MAIN")->getChildren().back().get()));
    driver->step(20);
    tapButton(HELP);
    driver->step(20);
    save("help.png");
    expectDimmed(plain, background());
}

TEST_F(MenuPictureTest, TheLogoStandsWholeOnWhiteWhenTheLoadingComes) {
    director().runWithScene(LogoScene::createScene());
    driver->step(1);
    const engine::Color4B start = renderer->pixelAt(5, 5);
    EXPECT_LT(start.r, 10);  // the white fades in from black
    for (int i = 0; i < 80 && !count("preload Sound/Se/End.ogg"); ++i) driver->step();
    save("logo.png");
    const engine::Color4B corner = renderer->pixelAt(5, 5);
    EXPECT_EQ(corner.r, 255);
    EXPECT_EQ(corner.g, 255);
    EXPECT_EQ(corner.b, 255);
}

}  // namespace
