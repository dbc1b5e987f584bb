#include "game/scenes/common/SceneChangeScene.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Director.h"
#include "engine/core/HeadlessDriver.h"
#include "engine/platform/RecordingBridge.h"
#include "game/data/GameData.h"
#include "game/data/GameStatus.h"
#include "game/host/NendModule.h"
#include "game/scenes/SceneFactories.h"
#include "support/GameHarness.h"

namespace {

using Next = SceneChangeScene::NEXT;
using testsupport::standIn;

class SceneChangeTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The globals outlive a test, so each one starts from no help shown, normal mode and a
        // return count of 1. That count makes the fourth menu arrival the first one due for an
        // interstitial.
        g_GameData = GameData{};
        g_GameStatus.mode = 0;
        g_GameStatus.menuReturnCount = 1;
        g_GameStatus.interstitialCount = 0;

        auto b = std::make_unique<engine::platform::RecordingBridge>();
        bridge = b.get();
        driver.context().setBridge(std::move(b));

        auto& f = scenes::factories();
        f.mainMenu = [] { return standIn("MAIN_MENU"); };
        f.game = [] { return standIn("GAME"); };
        f.result = [] { return standIn("RESULT"); };
        f.mating = [] { return standIn("MATING"); };
        // Writing down the type lets a test see both which help was asked for and how many times.
        f.help = [this](int type) {
            helpTypes.push_back(type);
            return standIn("HELP_" + std::to_string(type));
        };
        // nextScene() needs a layer to leave, so a scene has to be running before a test begins.
        director().runWithScene(standIn("START"));
        driver.step();
    }
    engine::Director& director() { return driver.director(); }
    std::string running() { return testsupport::runningName(director()); }
    // The cast is unchecked: it holds as long as the running scene's first child is a TouchLayer,
    // and the child list must not be empty.
    TouchLayer* runningLayer() {
        return static_cast<TouchLayer*>(director().getRunningScene()->getChildren().front().get());
    }
    // Leaves the running scene for `next` and lets the frames run until nothing
    // moves any more (or a help picture is up).
    void change(Next next) {
        SceneChangeScene::nextScene(runningLayer(), next);
        // The empty name keeps the loop going through the pause on the blank changer, when no
        // transition runs. The limit of 120 ends it for a target that never leaves the changer.
        for (int i = 0; i < 120 && (director().isInTransition() || running().empty()); ++i) driver.step();
        driver.step(2);
    }
    // Which network showed an interstitial since the last call: "admob", "nend" or "".
    std::string interstitialShown() {
        // If both networks showed one, the result would be "admobnend", which equals no expected
        // value, so a double showing fails the test.
        std::string shown;
        for (const auto& c : bridge->calls())
            if (c.method == "showAdInterstitial") shown += "admob";
        for (const auto& c : driver.context().get<NendCallLog>().calls())
            if (c.name == "NendInterstitialModule::showNADInterstitialView") shown += "nend";
        // Both records are emptied so that the next call reports just what came after this one.
        bridge->clearCalls();
        driver.context().get<NendCallLog>().clear();
        return shown;
    }

    engine::HeadlessDriver driver;
    engine::platform::RecordingBridge* bridge = nullptr;
    std::vector<int> helpTypes;
    testsupport::GameGlobals globals;  // after the driver: put back before it ends
};

TEST_F(SceneChangeTest, FadesToTheBlankChangerAndOnAfterOneFrame) {
    SceneChangeScene::nextScene(runningLayer(), SceneChangeScene::NEXT_MAIN_MENU);
    EXPECT_EQ(SceneChangeScene::pendingNext, SceneChangeScene::NEXT_MAIN_MENU);
    driver.step(1);   // the change is applied: the fade starts
    // At 60 frames a second, 0.3 s is 18 frames, counted after the one that applied the change.
    driver.step(18);  // and after 0.3 s it ends
    EXPECT_EQ(running(), "");
    EXPECT_FALSE(director().isInTransition());
    driver.step(1);  // its first frame starts the fade on
    EXPECT_EQ(running(), "MAIN_MENU");
    // The pending target is used up when the changer moves on; it is not left behind for a later
    // change.
    EXPECT_EQ(SceneChangeScene::pendingNext, SceneChangeScene::NEXT_NONE);
    driver.step(18);
    EXPECT_FALSE(director().isInTransition());
    // Each change replaces the scene, so neither the start scene nor the changer stays on the
    // stack.
    EXPECT_EQ(director().getSceneStackSize(), 1u);
}

TEST_F(SceneChangeTest, InterstitialOnEveryFourthArrivalAtTheMenuAlternatingNetworks) {
    // An even interstitial count picks "admob" and an odd one "nend". Starting from 0, arrivals 4,
    // 8 and 12 give admob, nend, admob; starting from 1, the other way round.
    const struct {
        int startBit;
        const char* networks[3];
    } cases[] = {
        {0, {"admob", "nend", "admob"}},
        {1, {"nend", "admob", "nend"}},
    };
    for (const auto& c : cases) {
        g_GameStatus.menuReturnCount = 1;
        g_GameStatus.interstitialCount = c.startBit;
        int shownSoFar = 0;
        for (int arrival = 1; arrival <= 12; ++arrival) {
            change(SceneChangeScene::NEXT_MAIN_MENU);
            ASSERT_EQ(running(), "MAIN_MENU");
            // The index moves on just when an interstitial is due, so over 12 arrivals it takes
            // the values 0, 1 and 2.
            std::string want = arrival % 4 == 0 ? c.networks[shownSoFar++] : "";
            EXPECT_EQ(interstitialShown(), want) << "start bit " << c.startBit << ", arrival " << arrival;
        }
        // Twelve arrivals raise the return count from 1 to 13, whether or not they showed
        // anything, while the other count rises once per interstitial.
        EXPECT_EQ(g_GameStatus.menuReturnCount, 13);
        EXPECT_EQ(g_GameStatus.interstitialCount, c.startBit + 3);
    }
}

TEST_F(SceneChangeTest, NoInterstitialOnTheWayToOtherScenes) {
    // With this count an arrival at the menu would show an interstitial, so the silence below
    // comes from the target alone.
    g_GameStatus.menuReturnCount = 4;
    // Otherwise a help would be pushed and the changes would stop there.
    for (bool& h : g_GameData.helpShown) h = true;
    for (Next n : {SceneChangeScene::NEXT_GAME, SceneChangeScene::NEXT_RESULT, SceneChangeScene::NEXT_MATING}) {
        change(n);
        EXPECT_EQ(interstitialShown(), "");
    }
    EXPECT_EQ(g_GameStatus.menuReturnCount, 4);
}

// `flag` is the index into helpShown and `type` the number given to the help factory. They are not
// the same: endless play uses flag 1 with type 2, the result flag 2 with type 1.
struct HelpCase {
    const char* name;
    Next next;
    int mode;
    int flag;
    int type;
    const char* target;
};

TEST_F(SceneChangeTest, FirstTimeHelpIsPushedOncePerFlagThenTheTargetFollows) {
    const HelpCase cases[] = {
        {"normal play", SceneChangeScene::NEXT_GAME, 0, 0, 0, "GAME"},
        {"endless play", SceneChangeScene::NEXT_GAME, 1, 1, 2, "GAME"},
        {"result", SceneChangeScene::NEXT_RESULT, 0, 2, 1, "RESULT"},
        {"roulette", SceneChangeScene::NEXT_MATING, 0, 3, 3, "MATING"},
    };
    for (const auto& c : cases) {
        // Clears all four flags, so each row meets its help for the first time.
        g_GameData = GameData{};
        g_GameStatus.mode = c.mode;
        helpTypes.clear();

        change(c.next);
        EXPECT_EQ(helpTypes, std::vector<int>{c.type}) << c.name;
        EXPECT_EQ(running(), "HELP_" + std::to_string(c.type)) << c.name;
        EXPECT_EQ(director().getSceneStackSize(), 2u) << c.name << ": the changer waits below";
        // The flag is set while the help is still up, and the other three must stay clear.
        for (int i = 0; i < 4; ++i) EXPECT_EQ(g_GameData.helpShown[i], i == c.flag) << c.name << " flag " << i;
        driver.step(30);
        EXPECT_EQ(running(), "HELP_" + std::to_string(c.type)) << c.name << ": the changer is paused";

        // Popping uncovers the changer, which then runs again and goes on to its target without a
        // second call from here.
        director().popScene();  // the player closes the help
        driver.step(2);
        EXPECT_EQ(running(), c.target) << c.name;
        // Lets the 18-frame fade finish, so that the next change starts from a settled scene.
        driver.step(20);

        change(c.next);  // the second time goes straight through
        EXPECT_EQ(running(), c.target) << c.name;
        EXPECT_EQ(helpTypes.size(), 1u) << c.name;
    }
}

// Normal and endless play keep separate flags: having seen the first help does not suppress the
// second.
TEST_F(SceneChangeTest, EndlessHelpComesEvenAfterNormalPlays) {
    g_GameData.helpShown[0] = true;
    g_GameStatus.mode = 1;
    change(SceneChangeScene::NEXT_GAME);
    EXPECT_EQ(helpTypes, std::vector<int>{2});
    EXPECT_TRUE(g_GameData.helpShown[1]);
}

TEST_F(SceneChangeTest, MenuHasNoHelp) {
    change(SceneChangeScene::NEXT_MAIN_MENU);
    EXPECT_TRUE(helpTypes.empty());
    EXPECT_EQ(running(), "MAIN_MENU");
}

TEST_F(SceneChangeTest, ATargetOutsideTheFourLeavesTheBlankChanger) {
    // The changer never gets a name or a successor here, so the helper's loop runs to its limit.
    change(SceneChangeScene::NEXT_NONE);
    driver.step(60);
    EXPECT_EQ(running(), "");
    EXPECT_EQ(SceneChangeScene::pendingNext, SceneChangeScene::NEXT_NONE);
}

// With the factory empty no help can be built. Leaving the flag clear means the help is still due
// once a factory exists.
TEST_F(SceneChangeTest, WithoutAHelpSceneTheChangeGoesStraightOnAndTheFlagStaysClear) {
    scenes::factories().help = nullptr;
    change(SceneChangeScene::NEXT_RESULT);
    EXPECT_EQ(running(), "RESULT");
    EXPECT_FALSE(g_GameData.helpShown[2]);
}

TEST_F(SceneChangeTest, NullLeavingLayerIsIgnored) {
    SceneChangeScene::nextScene(nullptr, SceneChangeScene::NEXT_GAME);
    driver.step(30);
    EXPECT_EQ(running(), "START");
    EXPECT_EQ(SceneChangeScene::pendingNext, SceneChangeScene::NEXT_NONE);
}

}  // namespace
