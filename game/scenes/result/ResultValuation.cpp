// The valuation of a grown peach. The precisions are part of the game's numbers:
// every saved record and leaderboard score was computed exactly this way, so the
// single-precision roundings and the one fused multiply-add must not change.
#include <cmath>

#include "game/data/GameData.h"
#include "game/data/GameStatus.h"
#include "game/scenes/result/ResultScene.h"

namespace {

constexpr double kSugarFactor = double(3.751f);  // a float constant, used in double
constexpr double kSizeFactor = 40.0;
constexpr double kQualityFactor = 10.0;
constexpr float kPriceWeight = 0.05f;

// log10 of the growth rate, widened from its float.
double rateLog() { return std::log10(double(g_GameStatus.getGrowthRate())); }

// L x log10(quality) x factor in double, rounded to float. Below zero is 0; so is
// NaN, which a damaged profile (a quality of 0 or less) or a rate of 0 with a
// quality of 1 would give, so that it can never reach the price's int conversion.
float term(double L, int quality, double factor) {
    const float v = float(L * std::log10(double(quality)) * factor);
    return v > 0 ? v : 0.0f;
}

}  // namespace

float ResultScene::getSugar() const { return term(rateLog(), g_GameData.sugar, kSugarFactor); }

float ResultScene::getSize() const { return term(rateLog(), g_GameData.size, kSizeFactor); }

int ResultScene::getPrice() const {
    const double L = rateLog();
    const float f = term(L, g_GameData.fragrance, kQualityFactor);
    const float c = term(L, g_GameData.color, kQualityFactor);
    const float s = getSugar();
    const float z = getSize();
    const float t = (c * f) * kPriceWeight;
    const float p = std::fmaf(s * z, kPriceWeight, t);
    // All terms are non-negative and bounded by the capped inputs (below 16,300).
    return int(p);
}
