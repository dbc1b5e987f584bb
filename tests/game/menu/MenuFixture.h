// A headless game for the menu and logo tests, built from the shared game harness's
// parts: a game that can be started again over the same scratch directory, and one
// event list in which sounds, host calls and ad-module calls appear in the order
// they were made.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "engine/nodes/Menu.h"
#include "game/host/AdmobHelper.h"
#include "game/host/NendModule.h"
#include "game/scenes/SceneFactories.h"
#include "game/scenes/common/LogoScene.h"
#include "game/scenes/common/SceneChangeScene.h"
#include "game/scenes/menu/MainMenuScene.h"
#include "game/sound/SoundManager.h"
#include "support/GameHarness.h"

namespace menutest {

using testsupport::standIn;

// Order of the menu's items as they are created.
enum Button { START, ENDLESS, MATING, RANKING, OPTION, HELP, ACHIEVEMENT, PRIVACY };

class GameFixture : public ::testing::Test {
protected:
    void SetUp() override {
        dir = testsupport::makeTempDir("menu");
        start();
        g_GameData.loadHighScore();  // an empty store: a fresh install's profile
        g_GameStatus.bannerCount = 0;
        g_GameStatus.interstitialCount = 0;
        g_GameStatus.menuReturnCount = 1;
        g_GameStatus.playCount = 1;
        g_GameStatus.reset();

        auto& f = scenes::factories();
        f.game = [] { return standIn("GAME"); };
        f.result = [] { return standIn("RESULT"); };
        f.mating = [] { return standIn("MATING"); };
    }
    void TearDown() override { stop(); }

    // A new run of the game over the same writable directory (the old one ends).
    void start() {
        stop();
        driver = std::make_unique<engine::HeadlessDriver>(
            testsupport::gameDriverOptions(assetRoot.empty() ? testsupport::resourcesDir() : assetRoot, dir));
        const testsupport::Recorders r = testsupport::installRecorders(*driver);
        audio = r.audio;
        bridge = r.bridge;
        audio->setObserver([this](const engine::audio::AudioCall& c) { note(describe(c)); });
        bridge->setObserver(
            [this](const engine::platform::BridgeCall& c) { note("host " + c.method + (c.bound ? "" : " unbound")); });
        driver->context().get<NendCallLog>().setObserver(
            [this](const NendCall& c) { note("nend " + c.name.substr(c.name.find("::") + 2)); });
    }
    void stop() {
        SoundManager::deleteInstance();
        driver.reset();
        audio = nullptr;
        bridge = nullptr;
    }

    static std::string describe(const engine::audio::AudioCall& c) {
        std::ostringstream s;
        if (c.op == "playEffect") s << "se " << c.path;
        else if (c.op == "playMusic") s << "bgm " << c.path;
        else if (c.op == "preloadEffect") s << "preload " << c.path;
        else if (c.op == "musicVolume") s << "bgmVolume " << c.value;
        else if (c.op == "effectVolume") s << "seVolume " << c.value;
        else s << c.op;
        return s.str();
    }
    // With watchReset on, every event made after the play status was reset says so
    // (the marker in `growth` is gone), and so does one made while the music fades.
    static constexpr int kMarker = 4242;
    void markStatus() {
        g_GameStatus.growth = kMarker;
        watchReset = true;
    }
    void note(const std::string& what) {
        std::string event = what;
        if (watchReset && SoundManager::getInstance()->fadeFrames > 0) event += " (fading)";
        if (watchReset && g_GameStatus.growth != kMarker) event += " (reset)";
        events.push_back(event);
    }
    int count(const std::string& what) const { return int(std::count(events.begin(), events.end(), what)); }
    // The events that start with `prefix`, in order.
    std::vector<std::string> only(const std::string& prefix) const {
        std::vector<std::string> out;
        for (const auto& e : events)
            if (e.rfind(prefix, 0) == 0) out.push_back(e);
        return out;
    }

    engine::Director& director() { return driver->director(); }
    std::string running() { return testsupport::runningName(director()); }

    // The main menu as the running scene, its entry done.
    MainMenuScene* runMenu() {
        director().runWithScene(MainMenuScene::createScene());
        driver->step();
        return menu();
    }
    // A start of the game: the logo, its loading, and the fade to the menu.
    MainMenuScene* runLogo() {
        director().runWithScene(LogoScene::createScene());
        for (int i = 0; i < 200 && (!menu() || director().isInTransition()); ++i) driver->step();
        return menu();
    }
    MainMenuScene* menu() {
        auto* s = director().getRunningScene();
        if (!s || s->getChildren().empty()) return nullptr;
        return dynamic_cast<MainMenuScene*>(s->getChildren().front().get());
    }
    // The centre of a menu item on screen.
    static engine::Vec2 centreOf(engine::Node* item) {
        const engine::Rect r = item->getBoundingBox();
        return item->getParent()->convertToWorldSpace(
            engine::Vec2(r.origin.x + r.size.width / 2, r.origin.y + r.size.height / 2));
    }
    engine::Vec2 buttonAt(Button b) {
        auto* items = menu()->getChildByName("NODE_MENU");
        return centreOf(items->getChildren().at(b).get());
    }
    void tapButton(Button b) { driver->tap(buttonAt(b)); }

    std::unique_ptr<engine::HeadlessDriver> driver;
    engine::audio::RecordingAudioEngine* audio = nullptr;
    engine::platform::RecordingBridge* bridge = nullptr;
    std::vector<std::string> events;
    bool watchReset = false;
    std::string dir;
    std::string assetRoot;  // empty: the game's own resources

private:
    testsupport::GameGlobals globals;
};

}  // namespace menutest
