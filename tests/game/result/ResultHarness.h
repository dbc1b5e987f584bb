// The result scene as the game reaches it: a stand-in play fades for 0.3 s to a
// real ResultScene in the shared game harness. The main menu is a stand-in; the
// profile is a fresh one with every first-time help seen.
#pragma once

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "engine/nodes/Menu.h"
#include "engine/nodes/MenuItemSprite.h"
#include "engine/nodes/Sprite.h"
#include "game/scenes/SceneFactories.h"
#include "game/scenes/common/SceneChangeScene.h"
#include "game/scenes/result/ResultScene.h"
#include "support/GameHarness.h"

namespace resulttest {

using testsupport::freshProfile;
using testsupport::standIn;

// A copy of the game's asset tree (links to its files) without the files named.
inline std::string assetsWithout(const std::set<std::string>& missing) {
    return testsupport::resourcesWithout("assets-without",
                                         [&](const std::string& rel) { return missing.count(rel) > 0; });
}

class ResultHarness : public testsupport::GameHarness {
protected:
    explicit ResultHarness(const std::string& assetRoot = testsupport::resourcesDir())
        : GameHarness("result", assetRoot) {}

    void SetUp() override {
        g_GameData = freshProfile();
        g_GameStatus.reset();
        g_GameStatus.growth = 10000000;  // 100 %: price 200 with the fresh qualities
        g_GameStatus.expPoints = 90;     // 30 EXP
        g_GameStatus.playCount = 2;      // the first result after start-up
        g_GameStatus.menuReturnCount = 1;
        g_GameStatus.interstitialCount = 0;
        scenes::factories().mainMenu = [] { return standIn("MAIN_MENU"); };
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
        tapNode(finishItem(1));
        for (int i = 0; i < 120 && running() != "MAIN_MENU"; ++i) driver.step();
        ASSERT_EQ(running(), "MAIN_MENU");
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

    ResultScene* result = nullptr;
    uint64_t revealFrame = 0;
};

}  // namespace resulttest
