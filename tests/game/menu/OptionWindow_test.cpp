#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "MenuFixture.h"
#include "engine/nodes/MenuItemToggle.h"
#include "engine/storage/KeyValueStore.h"
#include "game/Config.h"
#include "game/app/GameApplication.h"

namespace {

using namespace menutest;
using Strings = std::vector<std::string>;

constexpr const char* kPuni = "se Sound/Se/Puni.ogg";
// The window's items, in the order of its menu.
enum OptionItem { BGM_SWITCH, SE_SWITCH, ONOMATOPE_SWITCH, OTHER_APPS, CLOSE };

class OptionWindowTest : public GameFixture {
protected:
    // Opens the window from the menu and waits until it has slid in.
    void open() {
        tapButton(OPTION);
        driver->step(20);
        events.clear();
    }
    engine::nodes::Menu* options() {
        engine::Node* window = menu()->getChildByName("NODE_OPTION");
        return window ? window->getChildByName<engine::nodes::Menu>("NODE_OPTION_MAIN") : nullptr;
    }
    engine::Node* item(OptionItem i) { return options()->getChildren().at(i).get(); }
    void tapItem(OptionItem i) { driver->tap(centreOf(item(i))); }
    unsigned shownState(OptionItem i) {
        return dynamic_cast<engine::nodes::MenuItemToggle*>(item(i))->getSelectedIndex();
    }
    bool mainMenuEnabled() { return menu()->getChildByName<engine::nodes::Menu>("NODE_MENU")->isEnabled(); }
};

TEST_F(OptionWindowTest, SlidesInOverADimmedMenuShowingTheFlags) {
    g_GameData.optSe = false;
    runMenu();
    tapButton(OPTION);
    engine::Node* window = menu()->getChildByName("NODE_OPTION");
    engine::Node* dimmer = menu()->getChildByName("NODE_OPTION_BLACK");
    ASSERT_NE(window, nullptr);
    ASSERT_NE(dimmer, nullptr);
    EXPECT_EQ(window->getPosition(), engine::Vec2(0, 480));  // half a screen up
    EXPECT_EQ(dimmer->getOpacity(), 0);
    EXPECT_FALSE(mainMenuEnabled());
    driver->step(18);
    EXPECT_EQ(window->getPosition(), engine::Vec2(0, 0));
    EXPECT_EQ(dimmer->getOpacity(), 200);
    EXPECT_EQ(shownState(BGM_SWITCH), 0u);  // on
    EXPECT_EQ(shownState(SE_SWITCH), 1u);   // off
    EXPECT_EQ(shownState(ONOMATOPE_SWITCH), 0u);
    // The switches stand flush right at x = 512, on the rows of their labels.
    for (int i = 0; i < 3; ++i) {
        const engine::Rect r = item(OptionItem(i))->getBoundingBox();
        EXPECT_FLOAT_EQ(r.origin.x + r.size.width, 512);
        EXPECT_FLOAT_EQ(r.origin.y + r.size.height / 2, 600 - 60.0f * i);
    }
}

TEST_F(OptionWindowTest, EachSwitchFlipsItsFlagSetsItsVolumeThenClicks) {
    const struct {
        const char* name;
        OptionItem sw;
        bool GameData::*flag;
        const char* volume;  // the volume event, or none
    } cases[] = {
        {"music", BGM_SWITCH, &GameData::optBgm, "bgmVolume"},
        {"effects", SE_SWITCH, &GameData::optSe, "seVolume"},
        {"letters", ONOMATOPE_SWITCH, &GameData::optOnomatope, nullptr},
    };
    runMenu();
    open();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (bool on : {false, true}) {
            events.clear();
            tapItem(c.sw);
            EXPECT_EQ(g_GameData.*c.flag, on);
            EXPECT_EQ(shownState(c.sw), on ? 0u : 1u);
            Strings expected;
            if (c.volume) expected.push_back(std::string(c.volume) + (on ? " 100" : " 0"));
            // After the volume: switching effects off is silent, switching them on is heard.
            expected.push_back(kPuni);
            EXPECT_EQ(events, expected);
        }
    }
    EXPECT_EQ(SoundManager::getInstance()->getBgmVolume(), 100.0f);
    EXPECT_EQ(audio->effectsVolume(), 100.0f);
}

TEST_F(OptionWindowTest, OtherAppsOpensTheStorePageAndTheWindowStays) {
    runMenu();
    open();
    bridge->clearCalls();
    tapItem(OTHER_APPS);
    EXPECT_EQ(events, (Strings{kPuni, "host openURL"}));
    ASSERT_EQ(bridge->calls().size(), 1u);
    EXPECT_EQ(std::get<std::string>(bridge->calls()[0].args.at(0)), kOtherAppsUrl);
    driver->step(30);
    EXPECT_NE(menu()->getChildByName("NODE_OPTION"), nullptr);
}

TEST_F(OptionWindowTest, ASecondQuickTapOnCloseIsIgnored) {
    runMenu();
    open();
    const engine::Vec2 close = centreOf(item(CLOSE));
    driver->tap(close);
    driver->step(3);
    driver->tap(close);
    EXPECT_EQ(events, Strings{kPuni});
    driver->step(18);
    EXPECT_EQ(menu()->getChildByName("NODE_OPTION"), nullptr);
    EXPECT_EQ(menu()->getChildByName("NODE_OPTION_BLACK"), nullptr);
    EXPECT_TRUE(mainMenuEnabled());
}

TEST_F(OptionWindowTest, MenuButtonsDoNothingWhileTheWindowIsOpenOrLeaving) {
    runMenu();
    open();
    // The roulette and help buttons lie outside the window's own items.
    tapButton(MATING);
    tapButton(HELP);
    EXPECT_TRUE(events.empty());
    tapItem(CLOSE);
    driver->step(9);
    tapButton(MATING);
    EXPECT_EQ(events, Strings{kPuni});  // the close button's click only
    EXPECT_FALSE(director().isInTransition());
    driver->step(9);  // the window has gone
    tapButton(MATING);
    EXPECT_EQ(events, (Strings{kPuni, kPuni}));
    EXPECT_TRUE(director().isInTransition());
}

// A switch changed and the app ended before any result or roulette turn: the next
// start still reads it, whether the window was closed first or the app went to the
// background with the window still open. Flipped back before closing, nothing
// changed and nothing is written.
TEST_F(OptionWindowTest, AChangedSwitchIsSavedByClosingOrByTheBackground) {
    const struct {
        const char* name;
        int flips;
        bool background;
        bool musicNextStart;
        int saves;
    } cases[] = {
        {"off, closed", 1, false, false, 1},
        {"off, to the background with the window open", 1, true, false, 1},
        {"off and on again, closed", 2, false, true, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        dir = testsupport::makeTempDir("options-restart");
        start();
        ASSERT_NE(runLogo(), nullptr);
        open();
        int saves = 0;
        driver->context().get<engine::storage::KeyValueStore>().setFlushObserver([&](const auto&) { ++saves; });
        for (int i = 0; i < c.flips; ++i) tapItem(BGM_SWITCH);
        if (c.background) {
            GameApplication app;  // the app's own hook, as a front end calls it
            app.applicationDidEnterBackground();
        } else {
            tapItem(CLOSE);
            driver->step(20);
        }
        EXPECT_EQ(saves, c.saves);

        g_GameData = GameData{};
        start();  // the app ends and starts again
        events.clear();
        ASSERT_NE(runLogo(), nullptr);
        EXPECT_EQ(g_GameData.optBgm, c.musicNextStart);
        const Strings volumes = only("bgmVolume");
        ASSERT_FALSE(volumes.empty());
        EXPECT_EQ(volumes.back(), c.musicNextStart ? "bgmVolume 100" : "bgmVolume 0");
    }
}

}  // namespace
