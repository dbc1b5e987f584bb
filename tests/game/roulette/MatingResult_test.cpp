// The roulette's result: what a turn takes and gives, when the profile is saved,
// the roulette achievements, which taps close the window, and the confetti.
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "engine/nodes/Label.h"
#include "game/Config.h"
#include "tests/game/roulette/RouletteHarness.h"

namespace {

using roulettetest::RouletteHarness;
using roulettetest::segmentOfGrade;

class MatingResult : public RouletteHarness {
protected:
    // The "+n" texts of the window's rows, top to bottom.
    std::vector<std::string> rowValues() {
        std::vector<std::string> out;
        auto* window = mating->getChildByName("WINDOW");
        if (!window) return out;
        for (auto& c : window->getChildren())
            if (auto* l = dynamic_cast<engine::nodes::Label*>(c.get()); l && l->getString()[0] == '+')
                out.push_back(l->getString());
        return out;
    }
};

struct AchievementCase {
    const char* name;
    int level;
    int bet;
    int grade;
    const char* unlocked;  // null: none
    const char* sound;
};

class MatingResultAchievement : public RouletteHarness, public ::testing::WithParamInterface<AchievementCase> {};

TEST_P(MatingResultAchievement, TheTopStakeWithTheTopGradeUnlocksTheLevelsAchievement) {
    const AchievementCase c = GetParam();
    g_GameData.money = 100000;
    enter();
    playTo(c.level, c.bet, c.grade);
    EXPECT_EQ(mating->grade(), c.grade);
    if (c.unlocked) EXPECT_EQ(unlocked(), std::vector<std::string>{c.unlocked});
    else EXPECT_TRUE(unlocked().empty());
    EXPECT_EQ(effectPlays(c.sound), 1);
    EXPECT_EQ(g_GameData.money, 100000 - MatingScene::kBetStake[c.bet]);
}

INSTANTIATE_TEST_SUITE_P(
    Outcomes, MatingResultAchievement,
    ::testing::Values(AchievementCase{"easy_5000_grade0", 0, 3, 0, kAchievementMatingEasy, "Sound/Se/Result.ogg"},
                      AchievementCase{"normal_5000_grade0", 1, 3, 0, kAchievementMatingNormal, "Sound/Se/Result.ogg"},
                      AchievementCase{"hard_5000_grade0", 2, 3, 0, kAchievementMatingHard, "Sound/Se/Result.ogg"},
                      AchievementCase{"easy_1000_grade0", 0, 2, 0, nullptr, "Sound/Se/Result.ogg"},
                      AchievementCase{"hard_5000_grade1", 2, 3, 1, nullptr, "Sound/Se/Result.ogg"},
                      AchievementCase{"normal_5000_grade4", 1, 3, 4, nullptr, "Sound/Se/GameOver.ogg"}),
    [](const auto& info) { return std::string(info.param.name); });

struct RangeCase {
    const char* name;
    int level;
    int bet;
    int grade;
    std::vector<int> values;  // every increment the draw can give
};

class MatingResultRange : public RouletteHarness, public ::testing::WithParamInterface<RangeCase> {};

// Seeded draws: every value comes up, and nothing else does.
TEST_P(MatingResultRange, IncrementsCoverTheirRangeInStakeSteps) {
    const RangeCase c = GetParam();
    enter();
    mating->rouletteLevel = c.level;
    mating->bet = c.bet;
    mating->cursor = segmentOfGrade(c.level, c.grade);
    std::srand(77);
    std::map<int, int> seen;
    for (int i = 0; i < 4000; ++i) ++seen[mating->getAddStatus()];
    std::vector<int> got;
    for (auto& [v, n] : seen) got.push_back(v);
    EXPECT_EQ(got, c.values);
}

std::vector<int> steps(int from, int to, int by) {
    std::vector<int> v;
    for (int x = from; x <= to; x += by) v.push_back(x);
    return v;
}

INSTANTIATE_TEST_SUITE_P(Tables, MatingResultRange,
                         ::testing::Values(RangeCase{"easy_grade3_100", 0, 0, 3, {1, 2, 3}},
                                           RangeCase{"hard_grade0_5000", 2, 3, 0, steps(1500, 2500, 50)},
                                           RangeCase{"normal_grade4_500", 1, 1, 4, {5, 10, 15}}),
                         [](const auto& info) { return std::string(info.param.name); });

// One whole turn: each row shows its own draw, the profile gains exactly those,
// the stake goes, and the store is written once with all of it.
TEST_F(MatingResult, ATurnRaisesEachQualityByItsRowAndSavesOnce) {
    g_GameData.money = 1000;
    enter();
    std::srand(5);
    startTurn(MatingScene::LEVEL_EASY, 0);
    stopOn(segmentOfGrade(MatingScene::LEVEL_EASY, 3));
    // Stopped, window not in yet: nothing has changed.
    driver.step(45);
    EXPECT_EQ(g_GameData.money, 1000);
    EXPECT_EQ(flushes, 0);
    stepUntil(MatingScene::STATE_RESULT);

    EXPECT_EQ(flushes, 1);
    EXPECT_EQ(g_GameData.money, 900);
    const std::vector<int> gains = {g_GameData.size - 100, g_GameData.sugar - 100, g_GameData.color - 100,
                                    g_GameData.fragrance - 100};
    const auto rows = rowValues();
    ASSERT_EQ(rows.size(), 4u);
    for (int i = 0; i < 4; ++i) {
        EXPECT_GE(gains[i], 1);
        EXPECT_LE(gains[i], 3);
        EXPECT_EQ(rows[i], "+" + std::to_string(gains[i])) << "row " << i;
    }
    EXPECT_EQ(effectPlays("Sound/Se/GameOver.ogg"), 1);
    const auto& v = store().values();
    EXPECT_EQ(std::get<int32_t>(v.at("MONEY")), 900);
    EXPECT_EQ(std::get<int32_t>(v.at("SIZE")), g_GameData.size);
    EXPECT_EQ(std::get<int32_t>(v.at("FRAGRANCE")), g_GameData.fragrance);

    // Closed, back at the selection: the money shown is the balance after the stake.
    driver.tap(kEmptySpot);
    stepUntil(MatingScene::STATE_SELECT);
    ASSERT_TRUE(moneyLabel());
    EXPECT_EQ(moneyLabel()->getString(), "900円");
    EXPECT_EQ(flushes, 1);
    EXPECT_EQ(mating->getChildByName("WINDOW"), nullptr);
    EXPECT_EQ(mating->getChildByName("BLACK"), nullptr);
}

// A quality stops at 999,999,999 while its row still shows the whole draw; a stored
// value beyond any the game writes is brought down to the cap, not wrapped.
TEST_F(MatingResult, QualitiesAreCappedAndTheRowShowsTheFullDraw) {
    g_GameData.money = 100000;
    g_GameData.size = 999999000;
    g_GameData.sugar = 999999999;
    g_GameData.color = 2147483000;
    g_GameData.fragrance = 5;
    enter();
    playTo(MatingScene::LEVEL_HARD, 3, 0);
    EXPECT_EQ(g_GameData.size, 999999999);
    EXPECT_EQ(g_GameData.sugar, 999999999);
    EXPECT_EQ(g_GameData.color, 999999999);
    EXPECT_GE(g_GameData.fragrance, 1505);
    const auto rows = rowValues();
    ASSERT_EQ(rows.size(), 4u);
    for (const auto& r : rows) EXPECT_GE(std::stoi(r.substr(1)), 1500) << r;
}

TEST_F(MatingResult, TapsBeforeTheResultStateAreIgnored) {
    enter();
    startTurn(MatingScene::LEVEL_NORMAL, 0);
    stopOn(segmentOfGrade(MatingScene::LEVEL_NORMAL, 2));
    // During the stop, and during the 1.0 s after the rows start coming.
    while (mating->state == MatingScene::STATE_STOP) {
        driver.tap(kEmptySpot);
        driver.step();
    }
    EXPECT_EQ(mating->state, MatingScene::STATE_RESULT);
    EXPECT_TRUE(mating->getChildByName("WINDOW"));
    EXPECT_EQ(effectPlays("Sound/Se/Puni.ogg"), 1) << "only the level button's click";
    // The next tap closes; the selection comes back 0.3 s later.
    driver.tap(kEmptySpot);
    EXPECT_EQ(mating->state, MatingScene::STATE_CLOSE);
    driver.tap(kEmptySpot);
    EXPECT_EQ(effectPlays("Sound/Se/Puni.ogg"), 2);
    driver.step(17);
    EXPECT_EQ(mating->state, MatingScene::STATE_CLOSE);
    driver.step();
    EXPECT_EQ(mating->state, MatingScene::STATE_SELECT);
    EXPECT_TRUE(mating->getChildByName("LEVEL_BTN"));
}

// The window comes in at the stop's 40th frame; the state changes 1.0 s after it
// has arrived (0.3 s): the 40 + 18 + 60 frames of the stop.
TEST_F(MatingResult, TheWindowComesAtFrame40AndTheResultStateASecondAfterItArrives) {
    enter();
    startTurn(MatingScene::LEVEL_EASY, 0);
    stopOn(0);
    driver.step(40);
    EXPECT_EQ(mating->getChildByName("WINDOW"), nullptr);
    driver.step();
    auto* window = mating->getChildByName("WINDOW");
    ASSERT_TRUE(window);
    EXPECT_EQ(window->getPosition(), engine::Vec2(320, 1440));
    EXPECT_EQ(window->getRotation(), 90.0f);
    EXPECT_TRUE(mating->getChildByName("BLACK"));
    driver.step(18);
    EXPECT_EQ(window->getPosition(), engine::Vec2(320, 480));
    EXPECT_EQ(window->getRotation(), 0.0f);
    EXPECT_EQ(mating->getChildByName("BLACK")->getOpacity(), 140);
    EXPECT_EQ(flushes, 1) << "applied when the window arrived";
    driver.step(59);
    EXPECT_EQ(mating->state, MatingScene::STATE_STOP);
    driver.step();
    EXPECT_EQ(mating->state, MatingScene::STATE_RESULT);
}

struct ConfettiCase {
    const char* name;
    int grade;
    std::vector<int> stopFrames;    // frames of STATE_STOP with a new piece
    std::vector<int> resultFrames;  // the same in STATE_RESULT, up to frame 60
};

class MatingResultConfetti : public RouletteHarness, public ::testing::WithParamInterface<ConfettiCase> {};

TEST_P(MatingResultConfetti, PiecesFallOnTheGradesPeriodInBothStates) {
    const ConfettiCase c = GetParam();
    enter();
    startTurn(MatingScene::LEVEL_EASY, 0);
    stopOn(segmentOfGrade(MatingScene::LEVEL_EASY, c.grade));
    auto* holder = mating->getChildByName("NODE_CONFETTI");
    ASSERT_TRUE(holder);
    std::vector<int> stop, result;
    while (!(mating->state == MatingScene::STATE_RESULT && mating->stateFrames > 60)) {
        const size_t before = holder->getChildrenCount();
        driver.step();
        // The update of this frame saw stateFrames - 1 (a state set by an action
        // earlier in the frame has restarted the count already).
        if (holder->getChildrenCount() > before)
            (mating->state == MatingScene::STATE_STOP ? stop : result).push_back(int(mating->stateFrames) - 1);
        ASSERT_LT(driver.frame(), 2000u);
    }
    EXPECT_EQ(stop, c.stopFrames);
    EXPECT_EQ(result, c.resultFrames);
}

INSTANTIATE_TEST_SUITE_P(Grades, MatingResultConfetti,
                         ::testing::Values(ConfettiCase{"grade0", 0, steps(52, 116, 2), steps(0, 60, 2)},
                                           ConfettiCase{"grade2", 2, {60, 80, 100}, {0, 20, 40, 60}},
                                           ConfettiCase{"grade3", 3, {}, {}}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
