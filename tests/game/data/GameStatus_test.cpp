/*
 * Checks the state of one round: how it is constructed, how growth and experience points are
 * clamped and converted, and what a reset clears, copies or keeps. The status is a global that
 * reads the global profile for its level rate and its starting values, so the tests set g_GameData
 * first and then look at g_GameStatus. The construction test needs both as the program start left
 * them and has to come before the others.
 */
#include "game/data/GameStatus.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdlib>
#include <cstring>

#include "game/data/GameData.h"

namespace {

// Runs first: nothing in this program has touched the status or rand yet.
TEST(GameStatusConstruction, DrawsTheTwoNetworkBitsFromTheUnseededRand) {
    // Seeding with 1 replays the sequence the constructor drew from. The order matters: the first
    // number belongs to bannerCount, the second to interstitialCount.
    std::srand(1);  // the C library's generator starts as if seeded with 1
    int banner = std::rand() % 2;
    int interstitial = std::rand() % 2;
    EXPECT_EQ(g_GameStatus.bannerCount, banner);
    EXPECT_EQ(g_GameStatus.interstitialCount, interstitial);
    EXPECT_EQ(g_GameStatus.menuReturnCount, 1);
    EXPECT_EQ(g_GameStatus.playCount, 1);
    EXPECT_EQ(g_GameStatus.growth, 0);
    EXPECT_EQ(g_GameStatus.startLevel, 0);  // the profile was still zero-filled
    EXPECT_EQ(g_GameStatus.startMoney, 0);
}

// Both globals are saved and restored, since the tests write to the status and to the profile it
// reads.
class GameStatusTest : public ::testing::Test {
protected:
    void SetUp() override {
        savedStatus = g_GameStatus;
        savedData = g_GameData;
    }
    void TearDown() override {
        g_GameStatus = savedStatus;
        g_GameData = savedData;
    }
    GameStatus savedStatus;
    GameData savedData;
};

struct ClampCase {
    const char* name;
    int start, add, want;
};

// Growth stays within 0 to 999999999. The last case adds up to 3147483646, more than a 32-bit int
// holds, and must still end at the top instead of wrapping below zero.
TEST_F(GameStatusTest, AddGrowthClampsToItsRange) {
    const ClampCase cases[] = {
        {"below zero", 3, -5, 0},
        {"one short of the top", 999999997, 1, 999999998},
        {"onto the top", 999999998, 1, 999999999},
        {"over the top", 999999995, 10, 999999999},
        {"drain within range", 5000, -1000, 4000},
        {"largest gain at the top", 999999999, 2147483647, 999999999},
    };
    for (const auto& c : cases) {
        g_GameStatus.growth = c.start;
        g_GameStatus.addGrowth(c.add);
        EXPECT_EQ(g_GameStatus.growth, c.want) << c.name;
    }
}

// The points have a lower ceiling, 999900: 999899 + 2 would be 999901 and is cut back to it.
TEST_F(GameStatusTest, AddGetExpClampsToItsRange) {
    const ClampCase cases[] = {
        {"onto the top", 999899, 2, 999900},
        {"just below the top", 999897, 2, 999899},
        {"below zero", 1, -2, 0},
        {"largest gain", 999900, 2147483647, 999900},
    };
    for (const auto& c : cases) {
        g_GameStatus.expPoints = c.start;
        g_GameStatus.addGetExp(c.add);
        EXPECT_EQ(g_GameStatus.expPoints, c.want) << c.name;
    }
}

// The rate is growth divided by 100000, so 123456 gives 1.23456. The bits must match a float:
// 9999.99999f is not representable and rounds to 10000, so the top of the range reads as exactly
// that.
TEST_F(GameStatusTest, GrowthRateIsASinglePrecisionDivision) {
    const struct {
        int growth;
        float rate;
    } cases[] = {
        {0, 0.0f}, {123456, 1.23456f}, {10000000, 100.0f}, {999999999, 9999.99999f}, {1, 0.00001f},
    };
    for (const auto& c : cases) {
        g_GameStatus.growth = c.growth;
        EXPECT_EQ(std::bit_cast<uint32_t>(g_GameStatus.getGrowthRate()), std::bit_cast<uint32_t>(c.rate)) << c.growth;
    }
    // Sets the growth whose rate is 100, as in the table above.
    g_GameStatus.setRate100();
    EXPECT_EQ(g_GameStatus.growth, 10000000);
}

// Whole division that drops the remainder: 5 points give 1, and the ceiling of 999900 gives
// 333300.
TEST_F(GameStatusTest, PlayExpIsAThirdOfThePoints) {
    const struct { int points, exp; } cases[] = {{0, 0}, {2, 0}, {5, 1}, {6, 2}, {999900, 333300}};
    for (const auto& c : cases) {
        g_GameStatus.expPoints = c.points;
        EXPECT_EQ(g_GameStatus.getGetExp(), c.exp) << c.points;
    }
}

TEST_F(GameStatusTest, RatesAreTheLevelRateAndChangeNothing) {
    g_GameData.level = 1;
    g_GameStatus.growth = 77;
    g_GameStatus.expPoints = 5;
    // Despite their names, addSlideRate and addTapRate only return a rate. The byte comparison
    // with this copy at the end shows that they leave the whole status alone.
    GameStatus before = g_GameStatus;
    EXPECT_EQ(g_GameStatus.addSlideRate(), 1.0f);
    EXPECT_EQ(g_GameStatus.addTapRate(), 1.0f);
    g_GameData.level = 100;
    EXPECT_EQ(g_GameStatus.addTapRate(), g_GameData.getLevelRate());
    EXPECT_EQ(std::memcmp(&before, &g_GameStatus, sizeof before), 0);
}

// Every field starts with a value other than the one expected after a reset or, for the counters,
// other than zero, so a field wrongly skipped or wrongly cleared is noticed.
TEST_F(GameStatusTest, ResetSnapshotsTheProfileAndKeepsTheCounters) {
    g_GameData.level = 12;
    g_GameData.exp = 34;
    g_GameData.money = 5678;
    g_GameStatus.growth = 1;
    g_GameStatus.expPoints = 2;
    g_GameStatus.mode = 1;
    g_GameStatus.lastExpGain = 3;
    g_GameStatus.bannerCount = 7;
    g_GameStatus.interstitialCount = 8;
    g_GameStatus.menuReturnCount = 9;
    g_GameStatus.playCount = 10;
    EXPECT_TRUE(g_GameStatus.isEndlessMode());

    g_GameStatus.reset();

    EXPECT_EQ(g_GameStatus.growth, 0);
    EXPECT_EQ(g_GameStatus.expPoints, 0);
    EXPECT_EQ(g_GameStatus.mode, 0);
    EXPECT_FALSE(g_GameStatus.isEndlessMode());
    EXPECT_EQ(g_GameStatus.lastExpGain, 0);
    // The starting values are copied from the profile at the moment of the reset, so the profile
    // has to be up to date before reset is called.
    EXPECT_EQ(g_GameStatus.startLevel, 12);
    EXPECT_EQ(g_GameStatus.startExp, 34);
    EXPECT_EQ(g_GameStatus.startMoney, 5678);
    EXPECT_EQ(g_GameStatus.bannerCount, 7);
    EXPECT_EQ(g_GameStatus.interstitialCount, 8);
    EXPECT_EQ(g_GameStatus.menuReturnCount, 9);
    EXPECT_EQ(g_GameStatus.playCount, 10);
}

}  // namespace
