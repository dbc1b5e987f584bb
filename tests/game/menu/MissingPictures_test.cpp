// The menu's screens with one of their pictures missing (a resources copy lacking
// it): the menu keeps its layout, the options window still closes, and a
// first-time help without its picture still lets the player through.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "MenuFixture.h"
#include "engine/core/Director.h"
#include "game/scenes/menu/HelpScene.h"

namespace {

using namespace menutest;
using Strings = std::vector<std::string>;

constexpr const char* kPuni = "se Sound/Se/Puni.ogg";

class WithoutPicture : public GameFixture {
protected:
    explicit WithoutPicture(const std::string& leftOut) {
        assetRoot = testsupport::resourcesWithout(
            "menu-without", [leftOut](const std::string& rel) { return rel.rfind(leftOut, 0) == 0; });
    }
    // The menu's items where they stand on screen, in the menu's order.
    std::vector<engine::Vec2> buttonCentres() {
        std::vector<engine::Vec2> out;
        for (auto& item : menu()->getChildByName("NODE_MENU")->getChildren()) out.push_back(centreOf(item.get()));
        return out;
    }
};

struct LayoutCase {
    const char* name;
    const char* leftOut;
    Button missing;
};

class MenuWithoutAButtonPicture : public WithoutPicture, public ::testing::WithParamInterface<LayoutCase> {
protected:
    MenuWithoutAButtonPicture() : WithoutPicture(GetParam().leftOut) {}
};

// The layout takes its sizes from Start and the achievements icon; without one of
// their pictures the others stay where they always are (not all on one spot),
// and only the missing one is gone.
TEST_P(MenuWithoutAButtonPicture, TheOtherButtonsKeepTheirPlaces) {
    const engine::Vec2 usual[] = {{170, 372},    {470, 372},   {170, 204},    {470, 204},
                                  {256, 472.8f}, {64, 472.8f}, {160, 472.8f}, {492, 472.8f}};
    runMenu();
    const std::vector<engine::Vec2> shown = buttonCentres();
    ASSERT_EQ(shown.size(), 7u);
    size_t i = 0;
    for (int b = START; b <= PRIVACY; ++b) {
        if (b == GetParam().missing) continue;
        SCOPED_TRACE(b);
        EXPECT_NEAR(shown[i].x, usual[b].x, 0.01);
        EXPECT_NEAR(shown[i].y, usual[b].y, 0.01);
        ++i;
    }
}

INSTANTIATE_TEST_SUITE_P(Menu, MenuWithoutAButtonPicture,
                         ::testing::Values(LayoutCase{"Start", "Menu/StartBtn.png", START},
                                           LayoutCase{"Achievements", "Menu/AchievementIcon.png", ACHIEVEMENT}),
                         [](const auto& info) { return std::string(info.param.name); });

class OptionsWithoutCloseButton : public WithoutPicture {
protected:
    OptionsWithoutCloseButton() : WithoutPicture("Menu/CloseButton.png") {}
};

TEST_F(OptionsWithoutCloseButton, APlainButtonOfItsSizeStillClosesTheWindow) {
    runMenu();
    tapButton(OPTION);
    driver->step(20);
    engine::Node* options = menu()->getChildByName("NODE_OPTION")->getChildByName("NODE_OPTION_MAIN");
    ASSERT_EQ(options->getChildrenCount(), 5u);
    engine::Node* close = options->getChildren().back().get();
    EXPECT_EQ(close->getContentSize(), engine::Size(220, 68));
    events.clear();
    driver->tap(centreOf(close));
    EXPECT_EQ(events, Strings{kPuni});
    driver->step(20);
    EXPECT_EQ(menu()->getChildByName("NODE_OPTION"), nullptr);
    EXPECT_TRUE(menu()->getChildByName<engine::nodes::Menu>("NODE_MENU")->isEnabled());
}

class HelpWithoutPictures : public WithoutPicture {
protected:
    HelpWithoutPictures() : WithoutPicture("Help") {}
};

TEST_F(HelpWithoutPictures, APushedHelpClosesOnATouchAnywhere) {
    for (int type = 0; type < 4; ++type) {
        SCOPED_TRACE(type);
        start();
        director().runWithScene(standIn("BELOW"));
        driver->step();
        director().pushScene(HelpScene::createScene(type));
        driver->step();
        EXPECT_EQ(director().getSceneStackSize(), 2u);
        SoundManager::getInstance();
        events.clear();
        driver->tap({600, 40});
        EXPECT_EQ(events, Strings{kPuni});
        driver->step();
        EXPECT_EQ(director().getSceneStackSize(), 1u);
        EXPECT_EQ(running(), "BELOW");
    }
}

TEST_F(HelpWithoutPictures, TheFirstPlayIsStillReached) {
    runMenu();
    tapButton(START);
    for (int i = 0; i < 60 && director().getSceneStackSize() < 2; ++i) driver->step();
    ASSERT_EQ(director().getSceneStackSize(), 2u) << "the first-time help is up";
    driver->step(5);
    driver->tap({320, 480});
    for (int i = 0; i < 60 && running() != "GAME"; ++i) driver->step();
    EXPECT_EQ(running(), "GAME");
}

}  // namespace
