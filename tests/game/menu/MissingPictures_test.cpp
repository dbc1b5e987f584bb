// The menu's screens with one of their pictures missing (a resources copy lacking
// it) or damaged: the menu keeps every button in its place, the options window
// still closes, and a first-time help without its picture still lets the player
// through.
#include <gtest/gtest.h>

#include <fstream>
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
    // `leftOut` missing from a copy of the resources, or, with `damaged`, there
    // but cut short so that it does not decode.
    explicit WithoutPicture(const std::string& leftOut, bool damaged = false) {
        assetRoot = testsupport::resourcesWithout(
            "menu-without", [leftOut](const std::string& rel) { return rel.rfind(leftOut, 0) == 0; });
        if (damaged)
            std::ofstream(assetRoot + "/" + leftOut, std::ios::binary)
                << testsupport::readFile(testsupport::resourcesDir() + "/" + leftOut).substr(0, 100);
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
    bool damaged;
    Button button;
    engine::Size size;  // the picture's
};

class MenuWithoutAButtonPicture : public WithoutPicture, public ::testing::WithParamInterface<LayoutCase> {
protected:
    MenuWithoutAButtonPicture() : WithoutPicture(GetParam().leftOut, GetParam().damaged) {}
};

// The menu is the way to every other screen: a button whose picture is missing or
// does not decode is a plain one of the picture's size, where the picture would
// be, and does what the picture's button does. The layout takes its sizes from
// Start and the achievements icon, so the others keep their places too.
TEST_P(MenuWithoutAButtonPicture, IsAPlainButtonInItsPlace) {
    const engine::Vec2 usual[] = {{170, 372},    {470, 372},   {170, 204},    {470, 204},
                                  {256, 472.8f}, {64, 472.8f}, {160, 472.8f}, {492, 472.8f}};
    runMenu();
    const std::vector<engine::Vec2> shown = buttonCentres();
    ASSERT_EQ(shown.size(), 8u);
    for (int b = START; b <= PRIVACY; ++b) {
        SCOPED_TRACE(b);
        EXPECT_NEAR(shown[b].x, usual[b].x, 0.01);
        EXPECT_NEAR(shown[b].y, usual[b].y, 0.01);
    }
    engine::Node* plain = menu()->getChildByName("NODE_MENU")->getChildren().at(GetParam().button).get();
    EXPECT_EQ(plain->getContentSize(), GetParam().size);
    engine::Scene* shownMenu = director().getRunningScene();
    events.clear();
    tapButton(GetParam().button);
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events.front(), kPuni);
    if (GetParam().button == START) {
        driver->step(30);
        EXPECT_NE(director().getRunningScene(), shownMenu) << "on the way to the play";
    } else {
        EXPECT_EQ(only("host").size(), 1u) << "the achievements asked of the host";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Menu, MenuWithoutAButtonPicture,
    ::testing::Values(
        LayoutCase{"StartMissing", "Menu/StartBtn.png", false, START, engine::Size(300, 120)},
        LayoutCase{"StartDamaged", "Menu/StartBtn.png", true, START, engine::Size(300, 120)},
        LayoutCase{"AchievementsMissing", "Menu/AchievementIcon.png", false, ACHIEVEMENT, engine::Size(80, 80)},
        LayoutCase{"AchievementsDamaged", "Menu/AchievementIcon.png", true, ACHIEVEMENT, engine::Size(80, 80)}),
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
