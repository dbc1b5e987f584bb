#include "game/scenes/menu/MainMenuScene.h"

#include <gtest/gtest.h>

#include <string>
#include <variant>
#include <vector>

#include "MenuFixture.h"
#include "engine/core/Director.h"
#include "game/Config.h"

namespace {

using namespace menutest;
using Strings = std::vector<std::string>;

constexpr const char* kPuni = "se Sound/Se/Puni.ogg";

class MainMenuTest : public GameFixture {
protected:
    // Which banner the events show: "admob", "nend", both or "".
    std::string bannerShown() const {
        std::string shown;
        if (count("host showAdBanner")) shown += "admob";
        if (count("nend showNADView")) shown += "nend";
        return shown;
    }
    // Leaves the running menu for a new one through the fade, as a revisit does.
    void revisit() {
        menu()->TransitionFade(MainMenuScene::createScene());
        driver->step(20);
    }
};

TEST_F(MainMenuTest, EightButtonsSitWhereTheirSizesPutThem) {
    runMenu();
    // Start is 300 x 120, the icons 80 wide, the privacy button 200 wide; the menu
    // stands at (320, 288) and the icon row at 0.7 * 120 * 2.2 = 184.8 above it.
    const struct {
        Button button;
        float x, y;
    } cases[] = {
        {START, 170, 372},     {ENDLESS, 470, 372}, {MATING, 170, 204},         {RANKING, 470, 204},
        {OPTION, 256, 472.8f}, {HELP, 64, 472.8f},  {ACHIEVEMENT, 160, 472.8f}, {PRIVACY, 492, 472.8f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.button);
        const engine::Vec2 at = buttonAt(c.button);
        EXPECT_NEAR(at.x, c.x, 0.01);
        EXPECT_NEAR(at.y, c.y, 0.01);
    }
    EXPECT_EQ(menu()->getChildByName("NODE_MENU")->getLocalZOrder(), 7);
    const struct {
        const char* name;
        float x, y;
    } windows[] = {
        {"NODE_PLAYER_DATA", 320, 624},
        {"NODE_MOMO_WIN", 320, 835.2f},
    };
    for (const auto& w : windows) {
        engine::Node* node = menu()->getChildByName(w.name);
        ASSERT_NE(node, nullptr) << w.name;
        EXPECT_EQ(node->getPosition(), engine::Vec2(w.x, w.y));
        EXPECT_EQ(node->getLocalZOrder(), 7);
    }
}

TEST_F(MainMenuTest, EveryButtonMakesItsCallsInOrder) {
    struct Case {
        const char* name;
        Button button;
        Strings events;               // sound, reset and host calls in order
        SceneChangeScene::NEXT next;  // NEXT_NONE: the menu stays
        int mode;                     // the play status's mode afterwards
        const char* opens;            // a node the button adds to the menu
    };
    const Case cases[] = {
        {"start", START, {kPuni}, SceneChangeScene::NEXT_GAME, 0, nullptr},
        {"endless", ENDLESS, {kPuni}, SceneChangeScene::NEXT_GAME, 1, nullptr},
        {"roulette", MATING, {kPuni}, SceneChangeScene::NEXT_MATING, 0, nullptr},
        {"leaderboards",
         RANKING,
         {kPuni, "host hideAdBanner (reset)", "nend hideNADView (reset)", "host openRanking (reset)"},
         SceneChangeScene::NEXT_NONE,
         0,
         nullptr},
        {"options", OPTION, {"se Sound/Se/Puni.ogg (reset)"}, SceneChangeScene::NEXT_NONE, 0, "NODE_OPTION"},
        {"help", HELP, {kPuni}, SceneChangeScene::NEXT_NONE, 0, "NODE_HELP_LAYER"},
        {"achievements",
         ACHIEVEMENT,
         {kPuni, "host openAchievementView (reset)"},
         SceneChangeScene::NEXT_NONE,
         0,
         nullptr},
        {"privacy", PRIVACY, {kPuni, "host openURL"}, SceneChangeScene::NEXT_NONE, 7, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        start();
        g_GameStatus.bannerCount = 0;
        AdmobHelper::isAdShowing = false;
        runMenu();  // shows the second network's banner and starts the music
        driver->step(20);
        events.clear();
        bridge->clearCalls();
        markStatus();
        g_GameStatus.mode = 7;

        tapButton(c.button);

        EXPECT_EQ(events, c.events);
        watchReset = false;
        const bool leaves = c.next != SceneChangeScene::NEXT_NONE;
        EXPECT_EQ(SceneChangeScene::pendingNext, c.next);
        EXPECT_EQ(director().isInTransition(), leaves);
        // The music fades out over 20 frames only on the way to a play or the roulette.
        EXPECT_EQ(SoundManager::getInstance()->fadeFrames, leaves ? 20 : -1);
        // Everything but the privacy page starts a fresh play status.
        EXPECT_EQ(g_GameStatus.growth, c.button == PRIVACY ? kMarker : 0);
        EXPECT_EQ(g_GameStatus.mode, c.mode);
        if (c.opens) {
            EXPECT_NE(menu()->getChildByName(c.opens), nullptr);
        }
        if (c.button == PRIVACY) {
            ASSERT_FALSE(bridge->calls().empty());
            EXPECT_EQ(std::get<std::string>(bridge->calls().back().args.at(0)), kPrivacyPolicyUrl);
        }
        SceneChangeScene::pendingNext = SceneChangeScene::NEXT_NONE;
    }
}

TEST_F(MainMenuTest, TheBannerNetworksTakeTurnsFromVisitToVisit) {
    const struct {
        const char* name;
        int bannerCount;
        bool secondShowing;  // the second network's banner still up on arrival
        bool secondMissing;  // the host cannot show the second network's banner
        Strings visits;      // the banner of each of three visits in a row
    } cases[] = {
        {"even count", 0, false, false, {"admob", "nend", "admob"}},
        {"odd count", 1, false, false, {"nend", "admob", "nend"}},
        {"second still showing", 0, true, false, {"nend", "nend", "admob"}},
        {"second not in the host", 0, false, true, {"", "nend", ""}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        start();
        if (c.secondMissing) bridge->setMissing("showAdBanner");
        g_GameStatus.bannerCount = c.bannerCount;
        AdmobHelper::isAdShowing = c.secondShowing;
        Strings shown;
        events.clear();
        runMenu();
        shown.push_back(bannerShown());
        for (int visit = 1; visit < 3; ++visit) {
            events.clear();
            revisit();
            shown.push_back(bannerShown());
        }
        EXPECT_EQ(shown, c.visits);
        EXPECT_EQ(g_GameStatus.bannerCount, c.bannerCount + 3);
        AdmobHelper::isAdShowing = false;
    }
}

TEST_F(MainMenuTest, TheLeaderboardsHideBothBannersForTheRestOfTheVisit) {
    runMenu();
    ASSERT_TRUE(AdmobHelper::isAdShowing);
    driver->step(20);
    events.clear();
    tapButton(RANKING);
    driver->step(600);
    EXPECT_EQ(only("host"), (Strings{"host hideAdBanner", "host openRanking"}));
    EXPECT_EQ(only("nend"), Strings{"nend hideNADView"});
    EXPECT_FALSE(AdmobHelper::isAdShowing);
}

TEST_F(MainMenuTest, LeavingHidesTheBannersAsTheExitFadeStarts) {
    runMenu();
    driver->step(20);
    director().setSceneObserver([this](engine::SceneEvent e, engine::Scene*) {
        if (e == engine::SceneEvent::ExitTransitionDidStart) note("exit starts");
        if (e == engine::SceneEvent::Exit) note("exit");
    });
    events.clear();
    menu()->TransitionFade(standIn("NEXT"));
    driver->step(1);
    EXPECT_EQ(events, (Strings{"host hideAdBanner", "nend hideNADView", "exit starts"}));
    driver->step(18);
    EXPECT_EQ(events.back(), "exit");
    EXPECT_FALSE(AdmobHelper::isAdShowing);
}

}  // namespace
