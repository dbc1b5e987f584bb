// The roulette with its way back or its stop button missing a picture (a
// resources copy lacking it): each is a plain shape of the usual size that works
// as the picture would, so no visit and no spin can trap the player.
#include <gtest/gtest.h>

#include <string>

#include "RouletteHarness.h"

namespace {

std::string resourcesWithout(const std::string& image) {
    return testsupport::resourcesWithout("roulette-without", [image](const std::string& rel) { return rel == image; });
}

class MatingWithoutBack : public roulettetest::RouletteHarness {
protected:
    MatingWithoutBack() : RouletteHarness(resourcesWithout("Back.png")) {}
};

TEST_F(MatingWithoutBack, APlainBackButtonBesideTheHardButtonLeavesForTheMenu) {
    enter();
    engine::Node* back = menuItem(3);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->getContentSize(), engine::Size(96, 96));
    // Where the picture would be: the hard button's right edge less 0.8 of 96.
    EXPECT_NEAR(back->getPositionX(), 150 - 0.8f * 96, 0.01);
    tapNode(back);
    EXPECT_EQ(SceneChangeScene::pendingNext, SceneChangeScene::NEXT_MAIN_MENU);
    for (int i = 0; i < 120 && running() != "MAIN_MENU"; ++i) driver.step();
    EXPECT_EQ(running(), "MAIN_MENU");
}

class MatingWithoutStop : public roulettetest::RouletteHarness {
protected:
    MatingWithoutStop() : RouletteHarness(resourcesWithout("RouletteMenu/Stop.png")) {}
};

TEST_F(MatingWithoutStop, APlainStopButtonOfItsSizeStopsTheSpin) {
    enter();
    startTurn(MatingScene::LEVEL_EASY);
    runToStopButton();
    EXPECT_EQ(mating->getChildByName("NODE_STOP")->getContentSize(), engine::Size(240, 110));
    const int lit = mating->cursor;
    driver.tap(kStopButton + engine::Vec2(110, 50));  // near its corner
    EXPECT_EQ(mating->state, MatingScene::STATE_STOP);
    EXPECT_EQ(mating->cursor, lit);
    stepUntil(MatingScene::STATE_RESULT);
}

}  // namespace
