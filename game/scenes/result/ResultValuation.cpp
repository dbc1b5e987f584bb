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

// L x log10(quality) x factor in double, rounded to float. Anything but a finite
// number above zero counts as 0: the negative terms of a rate at or below 1 %, and
// what a damaged profile's quality of 0 or less gives (NaN, or +inf when the rate
// is under 1 % too), so no such value can reach the price's int conversion.
float term(double L, int quality, double factor) {
    const float v = float(L * std::log10(double(quality)) * factor);
    return std::isfinite(v) && v > 0 ? v : 0.0f;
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
    // All terms are finite and non-negative, and small even for the largest int
    // qualities (below 17,500), so this is a whole number from 0 up.
    return int(p);
}
