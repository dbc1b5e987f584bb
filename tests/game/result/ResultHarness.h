// The result scene as the game reaches it: a stand-in play fades for 0.3 s to a
// real ResultScene in a fresh headless engine with the game's assets, a recording
// bridge and recording audio. The main menu is a stand-in; the globals are set to a
// fresh profile with every first-time help seen, and put back afterwards.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/audio/RecordingAudioEngine.h"
#include "engine/core/Director.h"
#include "engine/core/HeadlessDriver.h"
#include "engine/nodes/Menu.h"
#include "engine/nodes/MenuItemSprite.h"
#include "engine/nodes/Sprite.h"
#include "engine/platform/RecordingBridge.h"
#include "game/data/GameData.h"
#include "game/data/GameStatus.h"
#include "game/scenes/SceneFactories.h"
#include "game/scenes/common/SceneChangeScene.h"
#include "game/scenes/result/ResultScene.h"
#include "game/sound/SoundManager.h"
#include "support/Paths.h"

namespace resulttest {

inline engine::HeadlessDriver::Options driverOptions(const std::string& assetRoot) {
    engine::HeadlessDriver::Options o;
    o.assetRoot = assetRoot;
    o.writableDir = testsupport::makeTempDir("result");
    return o;
}

// A copy of the game's asset tree (links to its files) without the files named.
inline std::string assetsWithout(const std::set<std::string>& missing) {
    namespace fs = std::filesystem;
    const fs::path from = testsupport::resourcesDir();
    const fs::path to = testsupport::makeTempDir("assets-without");
    for (auto it = fs::recursive_directory_iterator(from); it != fs::recursive_directory_iterator(); ++it) {
        const fs::path rel = fs::relative(it->path(), from);
        if (it->is_directory()) fs::create_directories(to / rel);
        else if (!missing.count(rel.generic_string())) fs::create_symlink(it->path(), to / rel);
    }
    return to.string();
}

// A plain scene known by its name.
inline engine::RefPtr<engine::Scene> standIn(const std::string& name) {
    auto scene = TouchLayer::createSceneWith<TouchLayer>();
    scene->setName(name);
    return scene;
}

// The profile of a fresh install.
inline GameData freshProfile() {
    GameData d{};
    d.level = 1;
    d.money = 1000;
    d.sugar = d.fragrance = d.color = d.size = 100;
    d.optBgm = d.optSe = d.optOnomatope = true;
    for (bool& h : d.helpShown) h = true;
    return d;
}

class ResultHarness : public ::testing::Test {
protected:
    explicit ResultHarness(const std::string& assetRoot = testsupport::resourcesDir())
        : driver(driverOptions(assetRoot)) {}

    void SetUp() override {
        savedData = g_GameData;
        savedStatus = g_GameStatus;
        g_GameData = freshProfile();
        g_GameStatus.reset();
        g_GameStatus.growth = 10000000;  // 100 %: price 200 with the fresh qualities
        g_GameStatus.expPoints = 90;     // 30 EXP
        g_GameStatus.playCount = 2;      // the first result after start-up
        g_GameStatus.menuReturnCount = 1;
        g_GameStatus.interstitialCount = 0;
        SceneChangeScene::pendingNext = SceneChangeScene::NEXT_NONE;

        auto b = std::make_unique<engine::platform::RecordingBridge>();
        bridge = b.get();
        driver.context().setBridge(std::move(b));
        auto a = std::make_unique<engine::audio::RecordingAudioEngine>();
        audio = a.get();
        driver.context().setAudio(std::move(a));

        scenes::factories().mainMenu = [] { return standIn("MAIN_MENU"); };
    }
    void TearDown() override {
        SoundManager::deleteInstance();
        scenes::resetFactories();
        g_GameData = savedData;
        g_GameStatus = savedStatus;
        SceneChangeScene::pendingNext = SceneChangeScene::NEXT_NONE;
    }

    engine::Director& director() { return driver.director(); }
    std::string running() {
        auto* s = director().getRunningScene();
        return s ? s->getName() : "";
    }

    // Fades from a stand-in play to a new result scene and steps until the fade is
    // over (the reveal has then started); `result` points at its layer.
    void start() {
        director().runWithScene(standIn("PLAY"));
        driver.step();
        auto scene = ResultScene::createScene();
        ASSERT_TRUE(scene);
        result = dynamic_cast<ResultScene*>(scene->getChildren().front().get());
        director().replaceScene(scene, 0.3f, engine::Color3B(0, 0, 0));
        driver.step();
        while (director().isInTransition()) driver.step();
        revealFrame = driver.frame();
    }
    // Steps until the scene takes touches (2.0 s after the reveal).
    void waitForTouches() {
        for (int i = 0; i < 200 && !result->getTouchListener(); ++i) driver.step();
        ASSERT_TRUE(result->getTouchListener());
    }
    // Start, then the first tap on the scene, away from any button.
    void startAndTap() {
        start();
        waitForTouches();
        tapScreen();
        driver.step();
    }
    void tapScreen() { driver.tap(engine::Vec2(320, 720)); }
    // Taps the middle of a menu item where it is drawn now.
    void tapItem(engine::Node* item) {
        ASSERT_TRUE(item);
        const engine::Size s = item->getContentSize();
        driver.tap(item->convertToWorldSpace(engine::Vec2(s.width / 2, s.height / 2)));
    }

    // The offer menu's Yes (0) or No (1).
    engine::Node* offerItem(int index) {
        auto* menu = result->getChildByName("NODE_AD_MENU");
        return menu && int(menu->getChildrenCount()) > index ? menu->getChildren()[index].get() : nullptr;
    }
    // The unnamed menus the layer holds: the finish buttons, one menu per call.
    std::vector<engine::Menu*> finishMenus() {
        std::vector<engine::Menu*> menus;
        for (auto& c : result->getChildren())
            if (auto* m = dynamic_cast<engine::Menu*>(c.get()); m && m->getName().empty()) menus.push_back(m);
        return menus;
    }
    // The finish menu's tweet (0) or back (1) item.
    engine::Node* finishItem(int index) {
        auto menus = finishMenus();
        if (menus.size() != 1 || int(menus[0]->getChildrenCount()) <= index) return nullptr;
        return menus[0]->getChildren()[index].get();
    }
    // Taps back and steps until the main menu runs.
    void leave() {
        tapItem(finishItem(1));
        for (int i = 0; i < 120 && running() != "MAIN_MENU"; ++i) driver.step();
        ASSERT_EQ(running(), "MAIN_MENU");
    }

    // The host calls of one method, in order.
    std::vector<engine::platform::BridgeCall> calls(const std::string& method) const {
        std::vector<engine::platform::BridgeCall> out;
        for (const auto& c : bridge->calls())
            if (c.method == method) out.push_back(c);
        return out;
    }
    // Score and board of each "postHighScore", in order.
    std::vector<std::pair<int, std::string>> scores() const {
        std::vector<std::pair<int, std::string>> out;
        for (const auto& c : calls("postHighScore"))
            out.emplace_back(std::get<int32_t>(c.args.at(0)), std::get<std::string>(c.args.at(1)));
        return out;
    }

    // The layer's sprites showing an image file.
    std::vector<engine::nodes::Sprite*> spritesOf(const std::string& image) {
        std::vector<engine::nodes::Sprite*> out;
        for (auto& c : result->getChildren())
            if (auto* s = dynamic_cast<engine::nodes::Sprite*>(c.get());
                s && s->getTexture() && s->getTexture()->path() == image)
                out.push_back(s);
        return out;
    }

    engine::HeadlessDriver driver;
    engine::platform::RecordingBridge* bridge = nullptr;
    engine::audio::RecordingAudioEngine* audio = nullptr;
    ResultScene* result = nullptr;
    uint64_t revealFrame = 0;
    GameData savedData;
    GameStatus savedStatus;
};

}  // namespace resulttest
