#include "game/data/GameData.h"

#include <cmath>
#include <type_traits>

// Zero-filled at load; the logo scene fills it from the store.
static_assert(std::is_trivially_default_constructible_v<GameData>);
GameData g_GameData;

namespace {

// Sums are taken in 64 bits so that a stored value far outside the limits cannot
// overflow; within the limits the result is the plain int sum.
int32_t clampMoney(int64_t v) {
    if (v > GameData::kMoneyMax) return GameData::kMoneyMax;
    if (v < 0) return 0;
    return static_cast<int32_t>(v);
}

}  // namespace

void GameData::addExp(int n) {
    int64_t e = static_cast<int64_t>(exp) + n;
    if (e <= kExpPerLevel - 1) {
        exp = static_cast<int32_t>(e);
        return;
    }
    // The whole levels that "while exp > 99: exp -= 100, level += 1" would take, at
    // once; the level climbs one at a time, so it passes the cap exactly when the
    // sum does, and there the EXP fills to 99.
    int64_t levels = e / kExpPerLevel;
    if (static_cast<int64_t>(level) + levels > kMaxLevel) {
        level = kMaxLevel;
        exp = kExpPerLevel - 1;
        return;
    }
    level = static_cast<int32_t>(level + levels);
    exp = static_cast<int32_t>(e - levels * kExpPerLevel);
}

void GameData::addMoney(int n) { money = clampMoney(static_cast<int64_t>(money) + n); }

void GameData::addTotalMoney(int n) { totalMoney = clampMoney(static_cast<int64_t>(totalMoney) + n); }

void GameData::setMaxReword(int p) {
    if (p > maxReward) maxReward = p;
}

float GameData::getLevelRate() const {
    float a = static_cast<float>(level) + 4999.0f;
    float b = a / 5000.0f;
    double c = std::log10(static_cast<double>(b));
    double r = std::fma(c, 200.0, 1.0);
    return static_cast<float>(r);
}
