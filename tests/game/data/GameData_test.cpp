/*
 * Checks the arithmetic of the profile: the rate that follows from the level, experience carried
 * into levels, money held within its range and the record reward. Apart from the first test, which
 * looks at the global profile, each works on a local GameData, so the global stays untouched and
 * no store is needed.
 */
#include "game/data/GameData.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <cstring>

namespace {

// Fields not given stay zero, so a case depends only on its level and exp.
GameData profileAt(int level, int exp = 0) {
    GameData d{};
    d.level = level;
    d.exp = exp;
    return d;
}

TEST(GameData, StartsZeroFilled) {
    // Nothing has loaded the profile in this program, so every byte is still zero.
    GameData zero{};
    EXPECT_EQ(std::memcmp(&g_GameData, &zero, sizeof zero), 0);
}

struct RateCase {
    int level;
    float rate;
};

// The bits are compared, not the values within a tolerance, so even a change in the last place of
// a rate fails.
TEST(GameData, LevelRateMatchesTheTableBitForBit) {
    const RateCase cases[] = {
        {1, 1.0f},          {2, 1.0173730f},    {10, 1.1562004f},   {100, 2.7029970f},
        {1000, 16.821772f}, {5000, 61.197311f}, {9999, 96.412666f},
    };
    for (const auto& c : cases) {
        float got = profileAt(c.level).getLevelRate();
        EXPECT_EQ(std::bit_cast<uint32_t>(got), std::bit_cast<uint32_t>(c.rate)) << "level " << c.level << ": " << got;
    }
}

struct ExpCase {
    const char* name;
    int level, exp, add, wantLevel, wantExp;
};

// A level takes 100 exp and the remainder is kept: level 7 with 60 plus 45 makes 105, so level 8
// with 5. At level 9999 nothing carries any more and exp stops at 99. The huge gain, 99 +
// 2147483647, exceeds a 32-bit int, so the sum must not be formed in one.
TEST(GameData, AddExpTurnsHundredsIntoLevelsUpToTheCap) {
    const ExpCase cases[] = {
        {"nothing", 5, 40, 0, 5, 40},
        {"below a level", 1, 0, 99, 1, 99},
        {"exactly a level", 1, 0, 100, 2, 0},
        {"two levels and a half", 1, 0, 250, 3, 50},
        {"carry from the old exp", 7, 60, 45, 8, 5},
        {"onto the cap", 9998, 99, 1, 9999, 0},
        {"past the cap fills exp", 9999, 0, 100, 9999, 99},
        {"far past the cap", 9998, 0, 1000000, 9999, 99},
        {"at the cap below a level", 9999, 10, 50, 9999, 60},
        {"stored level above the cap", 12000, 0, 100, 9999, 99},
        {"huge gain does not wrap", 1, 99, 2147483647, 9999, 99},
    };
    for (const auto& c : cases) {
        GameData d = profileAt(c.level, c.exp);
        d.addExp(c.add);
        EXPECT_EQ(d.level, c.wantLevel) << c.name;
        EXPECT_EQ(d.exp, c.wantExp) << c.name;
    }
}

struct MoneyCase {
    const char* name;
    int start, add, want;
};

// Both sums run through one table because they share the range 0 to 999999999. The largest loss is
// written as a subtraction since 2147483648 does not fit an int literal.
TEST(GameData, MoneyAndTotalClampToTheirRange) {
    const MoneyCase cases[] = {
        {"plain gain", 1000, 250, 1250},
        {"onto the ceiling", 999999000, 999, 999999999},
        {"over the ceiling", 999999000, 5000, 999999999},
        {"spent to zero", 500, -500, 0},
        {"overspent", 300, -500, 0},
        {"largest gain at the ceiling", 999999999, 2147483647, 999999999},
        {"largest loss", 0, -2147483647 - 1, 0},
    };
    for (const auto& c : cases) {
        GameData d{};
        d.money = c.start;
        d.totalMoney = c.start;
        d.addMoney(c.add);
        d.addTotalMoney(c.add);
        EXPECT_EQ(d.money, c.want) << c.name;
        EXPECT_EQ(d.totalMoney, c.want) << c.name;
    }
}

TEST(GameData, MaxRewardOnlyRisesOnAStrictlyHigherPrice) {
    GameData d{};
    d.maxReward = 200;
    d.setMaxReword(200);
    EXPECT_EQ(d.maxReward, 200);
    d.setMaxReword(150);
    EXPECT_EQ(d.maxReward, 200);
    // One below the offered price, the smallest rise that must be taken.
    d.maxReward = 199;
    d.setMaxReword(200);
    EXPECT_EQ(d.maxReward, 200);
}

}  // namespace
