#include "game/data/GameStatus.h"

#include <cstdlib>

#include "game/data/GameData.h"

// Built during static initialisation, before anything seeds rand; g_GameData is
// still all zeros then (it is constant-initialised, so it is ready before us).
GameStatus g_GameStatus;

GameStatus::GameStatus() {
    reset();
    bannerCount = std::rand() % 2;
    interstitialCount = std::rand() % 2;
    menuReturnCount = 1;
    playCount = 1;
}

void GameStatus::reset() {
    growth = 0;
    expPoints = 0;
    mode = 0;
    lastExpGain = 0;
    startExp = g_GameData.exp;
    startLevel = g_GameData.level;
    startMoney = g_GameData.money;
}

void GameStatus::addGrowth(int n) {
    // 64-bit sum: a large gain at the ceiling must clamp, not wrap.
    int64_t v = static_cast<int64_t>(growth) + n;
    if (v < 0) growth = 0;
    else if (v > kGrowthMax - 1) growth = kGrowthMax;
    else growth = static_cast<int32_t>(v);
}

float GameStatus::getGrowthRate() const { return static_cast<float>(growth) / 100000.0f; }

void GameStatus::setRate100() { growth = 100 * kGrowthPerPercent; }

void GameStatus::addGetExp(int n) {
    int64_t v = static_cast<int64_t>(expPoints) + n;
    if (v < 0) expPoints = 0;
    else if (v > kExpPointsMax - 1) expPoints = kExpPointsMax;
    else expPoints = static_cast<int32_t>(v);
}

int GameStatus::getGetExp() const { return expPoints / 3; }

float GameStatus::addSlideRate() const { return g_GameData.getLevelRate(); }

float GameStatus::addTapRate() const { return g_GameData.getLevelRate(); }

bool GameStatus::isEndlessMode() const { return mode == 1; }
