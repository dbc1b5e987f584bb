// What lives only while the app runs: the current play's growth and EXP points,
// the play mode, a snapshot of the profile before the play, and the counters
// that pace advertisements. Never saved; every change clamps, nothing throws.
#pragma once

#include <cstdint>

class GameStatus {
public:
    static constexpr int32_t kGrowthPerPercent = 100000;
    static constexpr int32_t kGrowthMax = 999999999;
    static constexpr int32_t kExpPointsMax = 999900;

    int32_t growth;     // 100,000 units per percent of growth rate
    int32_t expPoints;  // three make one EXP
    int32_t mode;       // 0 normal play, 1 endless play
    int32_t startExp;   // the profile before the play, for the menu's count-up
    int32_t startLevel;
    int32_t startMoney;
    int32_t bannerCount;        // lowest bit picks the banner network
    int32_t interstitialCount;  // lowest bit picks the interstitial network
    int32_t menuReturnCount;    // an interstitial on every multiple of 4
    int32_t playCount;          // lowest bit picks the rewarded-video bonus
    int32_t lastExpGain;        // EXP credited by the last result

    // reset(), then the two network bits from the (still unseeded) rand, then the
    // two counters at 1. Runs once, during static initialisation.
    GameStatus();

    // Clears the play's values and snapshots exp, level and money of g_GameData;
    // the four counters keep their values.
    void reset();
    // growth += n, clamped to 0 .. kGrowthMax (n may be negative).
    void addGrowth(int n);
    // The growth rate in percent, divided in single precision.
    float getGrowthRate() const;
    // growth = exactly 100 %.
    void setRate100();
    // expPoints += n, clamped to 0 .. kExpPointsMax.
    void addGetExp(int n);
    // The play's EXP: expPoints / 3, remainder dropped.
    int getGetExp() const;
    // Both return the profile's level rate and change nothing.
    float addSlideRate() const;
    float addTapRate() const;
    bool isEndlessMode() const;
};

extern GameStatus g_GameStatus;
