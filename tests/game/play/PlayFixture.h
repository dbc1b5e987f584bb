// A play on the real assets in a fresh engine context: recording audio and
// bridge, a scratch writable directory, the letter sheet loaded (the logo scene's
// job in the game), the process-wide records reset, and helpers to reach the
// play's nodes, count sounds and drive fingers in design points.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/RecordingAudioEngine.h"
#include "engine/core/Director.h"
#include "engine/core/HeadlessDriver.h"
#include "engine/nodes/Sprite.h"
#include "engine/platform/RecordingBridge.h"
#include "engine/render/SpriteFrameCache.h"
#include "game/data/GameData.h"
#include "game/data/GameStatus.h"
#include "game/scenes/SceneFactories.h"
#include "game/scenes/common/SceneChangeScene.h"
#include "game/scenes/play/GameScene.h"
#include "game/scenes/play/Moji.h"
#include "game/sound/SoundManager.h"
#include "support/Paths.h"

namespace playtest {

inline engine::HeadlessDriver::Options driverOptions(const std::string& writable, const std::string& assetRoot) {
    engine::HeadlessDriver::Options o;
    o.assetRoot = assetRoot;
    o.writableDir = writable;
    return o;
}

class PlayTest : public ::testing::Test {
protected:
    explicit PlayTest(const std::string& assetRoot = testsupport::resourcesDir())
        : writable(testsupport::makeTempDir("play")), driver(driverOptions(writable, assetRoot)) {
        auto a = std::make_unique<engine::audio::RecordingAudioEngine>();
        audio = a.get();
        driver.context().setAudio(std::move(a));
        driver.context().setBridge(std::make_unique<engine::platform::RecordingBridge>());
        driver.director().setDrawingEnabled(false);
        driver.context().get<engine::render::SpriteFrameCache>().addSpriteFramesWithFile("Moji.plist");

        savedData = g_GameData;
        savedStatus = g_GameStatus;
        g_GameData = GameData{};
        g_GameData.level = 1;
        g_GameData.optBgm = g_GameData.optSe = g_GameData.optOnomatope = true;
        for (bool& shown : g_GameData.helpShown) shown = true;
        g_GameStatus.reset();
        g_GameStatus.playCount = 1;
        SceneChangeScene::pendingNext = SceneChangeScene::NEXT_NONE;
        // Time over must reach the changer, not whatever result scene this build has.
        scenes::factories().result = [] {
            auto s = engine::Scene::create();
            s->setName("RESULT");
            return s;
        };
        SoundManager::getInstance()->setSeVolume(100.0f);
        SoundManager::getInstance()->setBgmVolume(100.0f);
    }
    ~PlayTest() override {
        SoundManager::deleteInstance();
        scenes::resetFactories();
        SceneChangeScene::pendingNext = SceneChangeScene::NEXT_NONE;
        g_GameData = savedData;
        g_GameStatus = savedStatus;
    }

    // Builds the play (mode 0 normal, 1 endless) with rand seeded, and runs it
    // from the next frame on.
    void build(int mode = 0, unsigned seed = 1) {
        g_GameStatus.mode = mode;
        std::srand(seed);
        auto scene = GameScene::createScene();
        ASSERT_TRUE(scene);
        play = static_cast<GameScene*>(scene->getChildren().front().get());
        // A second play in one test replaces the first at once.
        if (sceneRequested) driver.director().replaceScene(scene);
        else driver.director().runWithScene(scene);
        sceneRequested = true;
    }
    // Steps until the ready sign has finished (the frame that starts the play
    // included); returns the frames stepped.
    int runUntilStarted() {
        int n = 0;
        while (!play->isStarted && n < 600) {
            driver.step();
            ++n;
        }
        EXPECT_TRUE(play->isStarted);
        return n;
    }
    void start(int mode = 0, unsigned seed = 1) {
        build(mode, seed);
        runUntilStarted();
        audio->clearCalls();
    }
    // Pins the request so that the guide does not switch during a test.
    void holdRequest(int type) {
        play->requestType = type;
        play->requestTimer = 1 << 20;
    }
    void setRate(float percent) { g_GameStatus.growth = static_cast<int>(percent * 100000.0f); }

    // Effects played with that path since the last clearCalls().
    int effects(const std::string& path) const {
        int n = 0;
        for (const auto& c : audio->calls())
            if (c.op == "playEffect" && c.path == path) ++n;
        return n;
    }
    int puni() const { return effects("Sound/Se/Puni.ogg"); }

    // The play's direct children of a kind.
    template <class T>
    std::vector<T*> childrenOf() const {
        std::vector<T*> out;
        for (const auto& c : play->getChildren())
            if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
        return out;
    }
    // Plain sprites showing an image whose path starts with `prefix`.
    std::vector<engine::nodes::Sprite*> spritesOf(const std::string& prefix) const {
        std::vector<engine::nodes::Sprite*> out;
        for (auto* s : childrenOf<engine::nodes::Sprite>())
            if (!dynamic_cast<Moji*>(s) && s->getTexture() && s->getTexture()->path().rfind(prefix, 0) == 0)
                out.push_back(s);
        return out;
    }
    int hearts() const { return static_cast<int>(spritesOf("Heart.png").size()); }
    int letters() const { return static_cast<int>(childrenOf<Moji>().size()); }

    // The sheet frame a letter shows, found by its texture rectangle.
    std::string frameOf(const Moji* moji) {
        auto& cache = driver.context().get<engine::render::SpriteFrameCache>();
        struct Family {
            const char* format;
            int variants;
        };
        static const Family families[] = {{"Moji_%02d.png", 11},        {"Moji_C_%02d.png", 11},
                                          {"Moji_Slide_%02d.png", 4},   {"Moji_Slide_C_%02d.png", 4},
                                          {"Moji_SlideOn_%02d.png", 4}, {"Moji_SlideOn_C_%02d.png", 4}};
        for (const Family& f : families)
            for (int i = 0; i < f.variants; ++i) {
                char name[40];
                std::snprintf(name, sizeof name, f.format, i);
                auto* frame = cache.getSpriteFrameByName(name);
                if (frame && frame->rect().origin == moji->getTextureRect().origin &&
                    frame->rect().size == moji->getTextureRect().size)
                    return name;
            }
        return "?";
    }

    // Fingers (platform ids) in design points.
    void down(int finger, float x, float y) { driver.touchDown(finger, {x, y}); }
    void move(int finger, float x, float y) { driver.touchMove(finger, {x, y}); }
    void up(int finger, float x, float y) { driver.touchUp(finger, {x, y}); }

    std::string writable;
    engine::HeadlessDriver driver;
    engine::audio::RecordingAudioEngine* audio = nullptr;
    GameScene* play = nullptr;
    bool sceneRequested = false;
    GameData savedData{};
    GameStatus savedStatus;
};

}  // namespace playtest
