#include "game/scenes/common/SceneChangeScene.h"

#include "engine/core/Director.h"
#include "game/data/GameData.h"
#include "game/data/GameStatus.h"
#include "game/host/AdmobHelper.h"
#include "game/host/NendHelper.h"
#include "game/scenes/SceneFactories.h"
#include "game/scenes/SceneFiles.h"

SceneChangeScene::NEXT SceneChangeScene::pendingNext = SceneChangeScene::NEXT_NONE;

void SceneChangeScene::nextScene(TouchLayer* from, NEXT next) {
    if (!from) return;
    pendingNext = next;
    // The target's files are decoded while the fade runs.
    int flag = 0, type = 0;
    const bool help = helpFor(next, flag, type) && !g_GameData.helpShown[flag];
    scenes::preload(scenes::nextFiles(next, help ? type : -1));
    from->TransitionFade(createScene());
}

engine::RefPtr<engine::Scene> SceneChangeScene::createScene() { return createSceneWith<SceneChangeScene>(); }

SceneChangeScene::~SceneChangeScene() = default;

bool SceneChangeScene::init() { return TouchLayer::init(); }

void SceneChangeScene::onEnterTransitionDidFinish() {
    TouchLayer::onEnterTransitionDidFinish();
    if (pendingNext == NEXT_MAIN_MENU) {
        // The counter starts at 1, so the fourth arrival is the first with an ad.
        if ((g_GameStatus.menuReturnCount & 3) == 0) {
            if (g_GameStatus.interstitialCount % 2 != 0) NendHelper::showInterStitial();
            else AdmobHelper::showAdInterstitial();
            g_GameStatus.interstitialCount += 1;
        }
        g_GameStatus.menuReturnCount += 1;
    }
    // The host shows its ad over the game; nothing waits for it.
    scheduleUpdate();
}

bool SceneChangeScene::helpFor(NEXT next, int& flag, int& type) {
    switch (next) {
        case NEXT_GAME:
            if (g_GameStatus.isEndlessMode()) {
                flag = 1;
                type = 2;
            } else {
                flag = 0;
                type = 0;
            }
            return true;
        case NEXT_RESULT:
            flag = 2;
            type = 1;
            return true;
        case NEXT_MATING:
            flag = 3;
            type = 3;
            return true;
        default: return false;
    }
}

void SceneChangeScene::update(float) {
    int flag = 0, type = 0;
    if (helpFor(pendingNext, flag, type) && !g_GameData.helpShown[flag]) {
        auto help = scenes::factories().help ? scenes::factories().help(type) : nullptr;
        if (help) {
            // We stay below, paused, until the help pops itself; the flag reaches
            // the store with the next save of the profile.
            engine::Director::getInstance()->pushScene(help);
            g_GameData.helpShown[flag] = true;
            return;
        }
        // No help to show in this build: go straight on rather than wait for good.
    }
    startNext();
}

void SceneChangeScene::startNext() {
    const scenes::Factories& f = scenes::factories();
    engine::RefPtr<engine::Scene> target;
    switch (pendingNext) {
        case NEXT_MAIN_MENU: target = scenes::create(f.mainMenu, "main menu"); break;
        case NEXT_GAME: target = scenes::create(f.game, "play"); break;
        case NEXT_RESULT: target = scenes::create(f.result, "result"); break;
        case NEXT_MATING: target = scenes::create(f.mating, "roulette"); break;
        default: break;
    }
    pendingNext = NEXT_NONE;
    TransitionFade(target);
}
