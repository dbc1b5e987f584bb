// The running light: on which frames it steps at each level, before and after the
// selection screen has gone, its wrap, the stop button's arrival, and which touch
// stops it on which segment.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/game/roulette/RouletteHarness.h"

namespace {

using roulettetest::RouletteHarness;

class MatingSpin : public RouletteHarness {};

struct StepCase {
    const char* name;
    int level;
    int period;  // frames per step
};

class MatingSpinSteps : public RouletteHarness, public ::testing::WithParamInterface<StepCase> {};

// The frame count each update sees, and whether the light stepped (with its sound).
TEST_P(MatingSpinSteps, TheLightStepsOnTheLevelsFramesInBothStates) {
    const StepCase c = GetParam();
    g_GameData.money = 100000;
    enter();
    startTurn(c.level);
    std::vector<unsigned> startSteps, spinSteps;
    int lastState = MatingScene::STATE_START;
    unsigned spinFirstFrame = 0;
    while (!(mating->state == MatingScene::STATE_SPIN && mating->stateFrames > 30)) {
        const int state = mating->state;
        const unsigned frames = mating->stateFrames;
        const int cursor = mating->cursor;
        const int sounds = effectPlays("Sound/Se/RouletteMove.ogg");
        driver.step();
        const bool stepped = mating->cursor != cursor;
        EXPECT_EQ(effectPlays("Sound/Se/RouletteMove.ogg") - sounds, stepped ? 1 : 0);
        if (stepped) {
            EXPECT_EQ(mating->cursor, (cursor + 1) % 10);
            (state == MatingScene::STATE_START ? startSteps : spinSteps).push_back(frames);
        }
        if (state == MatingScene::STATE_SPIN && lastState == MatingScene::STATE_START) spinFirstFrame = frames;
        lastState = state;
        ASSERT_LT(driver.frame(), 1000u);
    }
    EXPECT_EQ(spinFirstFrame, 1u) << "the spin's count restarts; its first update sees 1";

    std::vector<unsigned> wantStart, wantSpin;
    for (unsigned f = 0; f <= 51; ++f)
        if (f % c.period == 0) wantStart.push_back(f);
    for (unsigned f = 1; f <= 30; ++f)
        if (f % c.period == 0) wantSpin.push_back(f);
    EXPECT_EQ(startSteps, wantStart);
    EXPECT_EQ(spinSteps, wantSpin);
    EXPECT_EQ(mating->getChildByName("LEVEL_BTN"), nullptr) << "the selection menu went at the change of state";
}

INSTANTIATE_TEST_SUITE_P(Levels, MatingSpinSteps,
                         ::testing::Values(StepCase{"easy", MatingScene::LEVEL_EASY, 3},
                                           StepCase{"normal", MatingScene::LEVEL_NORMAL, 2},
                                           StepCase{"hard", MatingScene::LEVEL_HARD, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(MatingSpin, TheLightWrapsFromTheBottomToTheTopAndTheHighlightFollows) {
    enter();
    mating->cursor = 9;
    startTurn(MatingScene::LEVEL_HARD);
    driver.step();
    EXPECT_EQ(mating->cursor, 0);
    auto* highlight = mating->getChildByName("NODE_ROULETTE_EFF");
    ASSERT_TRUE(highlight);
    // Segments are 56 high: the top one's centre is 4.5 segments above 528.
    EXPECT_NEAR(mating->segments[0]->getPositionY(), 528 + 4.5 * 56, 1e-3);
    EXPECT_NEAR(mating->segments[9]->getPositionY(), 528 - 4.5 * 56, 1e-3);
    EXPECT_EQ(highlight->getPositionY(), mating->segments[0]->getPositionY());
    EXPECT_EQ(highlight->getPositionX(), 320);
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(mating->segments[i]->getColor(), i == 0 ? engine::Color3B::white() : engine::Color3B(128, 128, 128));
}

TEST_F(MatingSpin, TheStopButtonComesWithTheSpinsFortiethFrame) {
    enter();
    startTurn(MatingScene::LEVEL_EASY);
    stepUntil(MatingScene::STATE_SPIN);
    while (mating->stateFrames <= 40) {
        EXPECT_EQ(mating->getChildByName("NODE_STOP"), nullptr) << "before the update of frame " << mating->stateFrames;
        driver.step();
    }
    auto* stop = mating->getChildByName("NODE_STOP");
    ASSERT_TRUE(stop);
    EXPECT_EQ(stop->getLocalZOrder(), 3);
    EXPECT_EQ(stop->getScaleY(), 0.0f);
    driver.step(12);
    EXPECT_EQ(stop->getScaleY(), 1.0f);
}

// The touch comes between two updates: the outcome is what the last one lit, and
// nothing moves it afterwards.
TEST_F(MatingSpin, TheOutcomeIsTheSegmentLitWhenTheTouchBegins) {
    enter();
    startTurn(MatingScene::LEVEL_HARD);
    runToStopButton();
    driver.step(7);
    const int lit = mating->cursor;
    driver.touchDown(0, kStopButton);
    EXPECT_EQ(mating->state, MatingScene::STATE_STOP);
    EXPECT_EQ(effectPlays("Sound/Se/RouletteStop.ogg"), 1);
    const int moves = effectPlays("Sound/Se/RouletteMove.ogg");
    driver.step(30);
    driver.touchUp(0, kStopButton);
    driver.step(5);
    EXPECT_EQ(mating->cursor, lit);
    EXPECT_EQ(effectPlays("Sound/Se/RouletteMove.ogg"), moves);
    EXPECT_EQ(mating->getChildByName("NODE_STOP"), nullptr) << "the button bursts and goes in 0.15 s";
    // A second tap on where the button was does nothing more.
    driver.tap(kStopButton);
    EXPECT_EQ(effectPlays("Sound/Se/RouletteStop.ogg"), 1);
}

// While the button still grows, only where it is drawn counts: a point of its full
// size that it does not cover yet misses, its middle stops the light.
TEST_F(MatingSpin, DuringThePopInATouchCountsWhereTheButtonIsDrawnNow) {
    enter();
    startTurn(MatingScene::LEVEL_HARD);
    stepUntil(MatingScene::STATE_SPIN);
    while (mating->stateFrames <= 40) driver.step();
    auto* stop = mating->getChildByName("NODE_STOP");
    ASSERT_TRUE(stop);
    driver.step(3);
    const float scale = stop->getScaleY();
    ASSERT_GT(scale, 0.0f);
    ASSERT_LT(scale, 0.5f);
    // 40 above the middle: inside the 110-high image, outside what is drawn now.
    const engine::Vec2 edge = kStopButton + engine::Vec2(0, 40);
    ASSERT_FALSE(stop->getBoundingBox().containsPoint(edge));
    driver.touchDown(0, edge);
    driver.touchUp(0, edge);
    EXPECT_EQ(mating->state, MatingScene::STATE_SPIN);
    driver.touchDown(0, kStopButton);
    EXPECT_EQ(mating->state, MatingScene::STATE_STOP);
    EXPECT_LT(stop->getScaleY(), 1.0f) << "stopped before the pop-in ended";
    driver.touchUp(0, kStopButton);
}

TEST_F(MatingSpin, TouchesThatDoNotBeginOnTheButtonNeverStopIt) {
    enter();
    startTurn(MatingScene::LEVEL_NORMAL);
    // Down on the button's place before it exists, and held.
    driver.step(10);
    driver.touchDown(0, kStopButton);
    runToStopButton();
    driver.step(60);
    EXPECT_EQ(mating->state, MatingScene::STATE_SPIN);
    // A second finger on the button is not the first one.
    driver.tap(kStopButton);
    driver.touchMove(0, kStopButton + engine::Vec2(1, 0));
    driver.step(5);
    EXPECT_EQ(mating->state, MatingScene::STATE_SPIN);
    driver.touchUp(0, kStopButton);
    // Outside the button.
    driver.tap(kStopButton + engine::Vec2(0, 120));
    driver.step();
    EXPECT_EQ(mating->state, MatingScene::STATE_SPIN);
    // Only a new first finger that begins on it.
    driver.touchDown(0, kStopButton);
    EXPECT_EQ(mating->state, MatingScene::STATE_STOP);
    driver.touchUp(0, kStopButton);
}

}  // namespace
