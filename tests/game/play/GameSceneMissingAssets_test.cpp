// A play whose assets are partly or wholly missing still runs from start to result.
#include <gtest/gtest.h>

#include <string>

#include "PlayFixture.h"

namespace {

// A copy of the resources made of links, without the entries named in `left out`
// (paths relative to the resources folder); "*" leaves out everything.
std::string partialResources(const std::string& leftOut) {
    return testsupport::resourcesWithout(
        "play-assets", [&](const std::string& rel) { return leftOut == "*" || rel.rfind(leftOut, 0) == 0; });
}

struct Missing {
    const char* name;
    const char* leftOut;
};

class GameSceneMissingAssets : public playtest::PlayTest, public ::testing::WithParamInterface<Missing> {
protected:
    GameSceneMissingAssets() : PlayTest(partialResources(GetParam().leftOut)) {}
};

TEST_P(GameSceneMissingAssets, PlayStillStartsTakesGesturesAndEnds) {
    build();
    const int frames = runUntilStarted();
    EXPECT_LE(frames, 2);  // no ready sign to wait for
    holdRequest(GameScene::REQUEST_TAP);
    down(0, 300, 300);
    up(0, 300, 300);
    EXPECT_EQ(g_GameStatus.growth, 20000);
    down(0, 300, 300);
    move(0, 360, 300);
    move(0, 250, 300);
    up(0, 250, 300);
    play->setHikuHiku(100);
    play->setHeartMark({100, 100});
    driver.step(1200);
    EXPECT_TRUE(play->isTimeOver);
    int wait = 0;
    while (SceneChangeScene::pendingNext != SceneChangeScene::NEXT_RESULT && wait < 400) {
        driver.step();
        ++wait;
    }
    EXPECT_EQ(SceneChangeScene::pendingNext, SceneChangeScene::NEXT_RESULT);
}

INSTANTIATE_TEST_SUITE_P(Play, GameSceneMissingAssets,
                         ::testing::Values(Missing{"NoReadySign", "AnimExport/Export/ReadyGo"},
                                           Missing{"NoAnimations", "AnimExport"}, Missing{"Nothing", "*"}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace

namespace {

class EndlessWithoutBackImage : public playtest::PlayTest {
protected:
    EndlessWithoutBackImage() : PlayTest(partialResources("Back.png")) {}
};

// The endless play's only way out must not depend on its picture.
TEST_F(EndlessWithoutBackImage, TheReturnButtonStillEndsThePlay) {
    start(1);
    auto* menu = play->getChildByName("RETURN_BTN");
    ASSERT_NE(menu, nullptr);
    ASSERT_FALSE(menu->getChildren().empty());
    tapNode(menu->getChildren().front().get());
    EXPECT_TRUE(play->isTimeOver);
}

}  // namespace
