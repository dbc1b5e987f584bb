/*
 * Puts the globals back in an order that matters at the start: generator and profile first, then
 * the status record built from both.
 */
#include "game/app/ProcessState.h"

#include <cstdlib>
#include <optional>

#include "engine/platform/Log.h"
#include "game/app/RandomSeed.h"
#include "game/data/GameData.h"
#include "game/data/GameStatus.h"
#include "game/host/AdmobHelper.h"
#include "game/scenes/SceneFactories.h"
#include "game/scenes/common/SceneChangeScene.h"
#include "game/sound/SoundManager.h"

void resetProcessState() {
    std::srand(1);  // the C library's generator before anyone seeds it
    setFixedRandomSeed(std::nullopt);
    setStartRandomState(std::nullopt);
    g_GameData = GameData{};
    // The constructor draws rand() twice for the ad counters and snapshots exp, level and money
    // from g_GameData.
    g_GameStatus = GameStatus();
    AdmobHelper::isAdShowing = false;
    SceneChangeScene::pendingNext = SceneChangeScene::NEXT_NONE;
    SoundManager::deleteInstance();
    scenes::resetFactories();
    engine::log::resetOnce();
}
