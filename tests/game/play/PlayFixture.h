// A play in the shared game harness: drawing off, the letter sheet loaded (the
// logo scene's job in the game), a fresh profile, and helpers to reach the play's
// nodes, count sounds and drive fingers in design points.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/nodes/Sprite.h"
#include "engine/render/SpriteFrameCache.h"
#include "game/scenes/SceneFactories.h"
#include "game/scenes/common/SceneChangeScene.h"
#include "game/scenes/play/GameScene.h"
#include "game/scenes/play/Moji.h"
#include "game/sound/SoundManager.h"
#include "support/GameHarness.h"

namespace playtest {

class PlayTest : public testsupport::GameHarness {
protected:
    explicit PlayTest(const std::string& assetRoot = testsupport::resourcesDir()) : GameHarness("play", assetRoot) {
        driver.director().setDrawingEnabled(false);
        driver.context().get<engine::render::SpriteFrameCache>().addSpriteFramesWithFile("Moji.plist");

        g_GameData = GameData{};
        g_GameData.level = 1;
        g_GameData.optBgm = g_GameData.optSe = g_GameData.optOnomatope = true;
        for (bool& shown : g_GameData.helpShown) shown = true;
        g_GameStatus.reset();
        g_GameStatus.playCount = 1;
        // Time over must reach the changer, not whatever result scene this build has.
        scenes::factories().result = [] {
            auto s = engine::Scene::create();
            s->setName("RESULT");
            return s;
        };
        SoundManager::getInstance()->setSeVolume(100.0f);
        SoundManager::getInstance()->setBgmVolume(100.0f);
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

    int effects(const std::string& path) const { return effectPlays(path); }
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

    GameScene* play = nullptr;
    bool sceneRequested = false;
};

}  // namespace playtest
