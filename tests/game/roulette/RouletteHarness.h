// The roulette scene as a player reaches it: a real MatingScene in a fresh headless
// engine with the game's assets, a recording bridge and recording audio, a stand-in
// main menu, and a profile with every first-time help seen. The globals are put back
// afterwards. Helpers drive a turn: choose, run the light, stop on a segment, close.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/audio/RecordingAudioEngine.h"
#include "engine/core/Director.h"
#include "engine/core/HeadlessDriver.h"
#include "engine/nodes/Label.h"
#include "engine/nodes/Menu.h"
#include "engine/platform/RecordingBridge.h"
#include "engine/storage/KeyValueStore.h"
#include "game/data/GameData.h"
#include "game/data/GameStatus.h"
#include "game/scenes/SceneFactories.h"
#include "game/scenes/common/SceneChangeScene.h"
#include "game/scenes/roulette/MatingScene.h"
#include "game/sound/SoundManager.h"
#include "support/Paths.h"

namespace roulettetest {

inline engine::HeadlessDriver::Options driverOptions() {
    engine::HeadlessDriver::Options o;
    o.assetRoot = testsupport::resourcesDir();
    o.writableDir = testsupport::makeTempDir("roulette");
    return o;
}

// A plain scene known by its name.
inline engine::RefPtr<engine::Scene> standIn(const std::string& name) {
    auto scene = TouchLayer::createSceneWith<TouchLayer>();
    scene->setName(name);
    return scene;
}

// The first segment of that grade at that level (-1: none).
inline int segmentOfGrade(int level, int grade) {
    for (int i = 0; i < MatingScene::kSegmentCount; ++i)
        if (MatingScene::kRouletteGrade[level][i] == grade) return i;
    return -1;
}

class RouletteHarness : public ::testing::Test {
protected:
    static constexpr engine::Vec2 kBetSign{268.8f, 105.6f};
    static constexpr engine::Vec2 kStopButton{320, 105.6f};
    static constexpr engine::Vec2 kEmptySpot{600, 930};  // on no button, sign or window

    RouletteHarness() : driver(driverOptions()) {}

    void SetUp() override {
        savedData = g_GameData;
        savedStatus = g_GameStatus;
        GameData d{};
        d.level = 1;
        d.money = 1000;
        d.sugar = d.fragrance = d.color = d.size = 100;
        d.optBgm = d.optSe = d.optOnomatope = true;
        for (bool& h : d.helpShown) h = true;
        g_GameData = d;
        g_GameStatus.reset();
        SceneChangeScene::pendingNext = SceneChangeScene::NEXT_NONE;

        auto b = std::make_unique<engine::platform::RecordingBridge>();
        bridge = b.get();
        driver.context().setBridge(std::move(b));
        auto a = std::make_unique<engine::audio::RecordingAudioEngine>();
        audio = a.get();
        driver.context().setAudio(std::move(a));
        store().setFlushObserver([this](bool) { ++flushes; });

        scenes::factories().mainMenu = [] { return standIn("MAIN_MENU"); };
    }
    void TearDown() override {
        store().setFlushObserver(nullptr);
        SoundManager::deleteInstance();
        scenes::resetFactories();
        g_GameData = savedData;
        g_GameStatus = savedStatus;
        SceneChangeScene::pendingNext = SceneChangeScene::NEXT_NONE;
    }

    engine::Director& director() { return driver.director(); }
    engine::storage::KeyValueStore& store() { return driver.context().get<engine::storage::KeyValueStore>(); }
    std::string running() {
        auto* s = director().getRunningScene();
        return s ? s->getName() : "";
    }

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
    // Taps the middle of a node where it is drawn now.
    void tapNode(engine::Node* node) {
        ASSERT_TRUE(node);
        const engine::Size s = node->getContentSize();
        driver.tap(node->convertToWorldSpace(engine::Vec2(s.width / 2, s.height / 2)));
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

    int effectPlays(const std::string& path) const {
        int n = 0;
        for (const auto& c : audio->calls())
            if (c.op == "playEffect" && c.path == path) ++n;
        return n;
    }
    std::vector<std::string> unlocked() const {
        std::vector<std::string> out;
        for (const auto& c : bridge->calls())
            if (c.method == "unlockAchievement") out.push_back(std::get<std::string>(c.args.at(0)));
        return out;
    }

    engine::HeadlessDriver driver;
    engine::platform::RecordingBridge* bridge = nullptr;
    engine::audio::RecordingAudioEngine* audio = nullptr;
    MatingScene* mating = nullptr;
    int flushes = 0;
    GameData savedData;
    GameStatus savedStatus;
};

}  // namespace roulettetest
