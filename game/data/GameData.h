// The saved producer profile: level and EXP, money, earnings, the peach's four
// qualities, the options and the first-time-help flags, with its few rules.
// A plain zero-filled record: no constructor logic, and it never throws.
#pragma once

#include <cstdint>

class GameData {
public:
    static constexpr int32_t kExpPerLevel = 100;
    static constexpr int32_t kMaxLevel = 9999;
    static constexpr int32_t kMoneyMax = 999999999;
    static constexpr int kHelpCount = 4;

    int32_t level;
    int32_t exp;
    int32_t money;
    int32_t maxReward;
    int32_t totalMoney;
    int32_t sugar;
    int32_t fragrance;
    int32_t color;
    int32_t size;
    bool optBgm;
    bool optSe;
    bool optOnomatope;
    bool helpShown[kHelpCount];  // 0 normal play, 1 endless play, 2 result, 3 roulette

    // Fills every field from the persistent store (missing keys give the defaults);
    // values are taken as stored, nothing is clamped.
    void loadHighScore();
    // Writes every field to the store in the same order, then flushes it to disk.
    void saveHighScore();
    // saveHighScore, for the moments the game may be left without a result or a
    // roulette turn (options closed, app to the background): only once the profile
    // has been loaded in this engine context (before, the record is not the
    // player's), and only when a load now would read back something else.
    void saveHighScoreIfChanged();

    // Adds EXP; every full 100 becomes a level, up to kMaxLevel (where EXP fills to 99).
    void addExp(int n);
    // money += n, clamped to 0 .. kMoneyMax.
    void addMoney(int n);
    // totalMoney += n, clamped to 0 .. kMoneyMax.
    void addTotalMoney(int n);
    // Raises maxReward to p when p is strictly greater.
    void setMaxReword(int p);
    // 1 + 200 * log10((level + 4999) / 5000), in the exact precisions the growth
    // gains have always been computed with (single, then double, then single).
    float getLevelRate() const;

    bool operator==(const GameData&) const = default;
};

extern GameData g_GameData;
