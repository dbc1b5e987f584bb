// The roulette scene as a player reaches it: a real MatingScene in the shared game
// harness, a stand-in main menu, and a fresh profile with every first-time help
// seen. Helpers drive a turn: choose, run the light, stop on a segment, close.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/nodes/Label.h"
#include "engine/nodes/Menu.h"
#include "engine/storage/KeyValueStore.h"
#include "game/scenes/SceneFactories.h"
#include "game/scenes/common/SceneChangeScene.h"
#include "game/scenes/roulette/MatingScene.h"
#include "support/GameHarness.h"

namespace roulettetest {

using testsupport::standIn;

// The first segment of that grade at that level (-1: none).
inline int segmentOfGrade(int level, int grade) {
    for (int i = 0; i < MatingScene::kSegmentCount; ++i)
        if (MatingScene::kRouletteGrade[level][i] == grade) return i;
    return -1;
}

class RouletteHarness : public testsupport::GameHarness {
protected:
    static constexpr engine::Vec2 kBetSign{268.8f, 105.6f};
    static constexpr engine::Vec2 kStopButton{320, 105.6f};
    static constexpr engine::Vec2 kEmptySpot{600, 930};  // on no button, sign or window

    explicit RouletteHarness(const std::string& assetRoot = testsupport::resourcesDir())
        : GameHarness("roulette", assetRoot) {}

    void SetUp() override {
        g_GameData = testsupport::freshProfile();
        g_GameStatus.reset();
        store().setFlushObserver([this](const auto&) { ++flushes; });
        scenes::factories().mainMenu = [] { return standIn("MAIN_MENU"); };
    }
    void TearDown() override { store().setFlushObserver(nullptr); }

    engine::storage::KeyValueStore& store() { return driver.context().get<engine::storage::KeyValueStore>(); }

    // Runs a new roulette scene and steps until its selection screen has popped in.
    void enter() {
        auto scene = MatingScene::createScene();
        ASSERT_TRUE(scene);
        mating = dynamic_cast<MatingScene*>(scene->getChildren().front().get());
        if (director().getRunningScene()) director().replaceScene(scene);
        else director().runWithScene(scene);
        driver.step(15);
    }

    // The selection menu's item: easy 0, normal 1, hard 2, back 3.
    engine::Node* menuItem(int index) {
        auto* menu = mating->getChildByName("LEVEL_BTN");
        return menu && int(menu->getChildrenCount()) > index ? menu->getChildren()[index].get() : nullptr;
    }
    // The stake sign shown now (null when none is).
    engine::nodes::Sprite* shownSign() {
        for (auto& s : mating->betSigns)
            if (s && s->isVisible()) return s.get();
        return nullptr;
    }
    engine::nodes::Label* moneyLabel() {
        auto* money = mating->getChildByName("NODE_MONEY");
        return money ? money->getChildByName<engine::nodes::Label>("NODE_MONEY_LABEL") : nullptr;
    }

    // Chooses a stake by tapping the sign until it shows, then taps the level.
    void startTurn(int level, int bet = 0) {
        for (int i = 0; i < 4 && mating->bet != bet; ++i) driver.tap(kBetSign);
        ASSERT_EQ(mating->bet, bet);
        tapNode(menuItem(level));
        ASSERT_EQ(mating->state, MatingScene::STATE_START);
    }
    // Steps until the stop button has popped in.
    void runToStopButton() {
        for (int i = 0; i < 200 && !(mating->state == MatingScene::STATE_SPIN && mating->stateFrames > 53); ++i)
            driver.step();
        ASSERT_EQ(mating->state, MatingScene::STATE_SPIN);
        ASSERT_TRUE(mating->getChildByName("NODE_STOP"));
    }
    // Steps until `segment` is lit, then touches the stop button.
    void stopOn(int segment) {
        runToStopButton();
        for (int i = 0; i < 40 && mating->cursor != segment; ++i) driver.step();
        ASSERT_EQ(mating->cursor, segment);
        driver.tap(kStopButton);
        ASSERT_EQ(mating->state, MatingScene::STATE_STOP);
    }
    // A whole turn up to the result window taking taps.
    void playTo(int level, int bet, int grade) {
        startTurn(level, bet);
        stopOn(segmentOfGrade(level, grade));
        stepUntil(MatingScene::STATE_RESULT);
    }
    void stepUntil(int state, int limit = 300) {
        for (int i = 0; i < limit && mating->state != state; ++i) driver.step();
        ASSERT_EQ(mating->state, state);
    }

    std::vector<std::string> unlocked() const {
        std::vector<std::string> out;
        for (const auto& c : calls("unlockAchievement")) out.push_back(std::get<std::string>(c.args.at(0)));
        return out;
    }

    MatingScene* mating = nullptr;
    int flushes = 0;
};

}  // namespace roulettetest
