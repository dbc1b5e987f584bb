/*
 * Checks the numbers, places and movement of the main menu's two status windows. The counting
 * tests write a result's start values into g_GameStatus and the final profile into g_GameData,
 * open the menu with runMenu(), then step the driver and read the label texts back. Both globals
 * have to be filled before runMenu(), because the first text shown already holds the start values.
 * The counting tables call start() for each case, so each one opens a menu of its own.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <string>
#include <vector>

#include "MenuFixture.h"
#include "engine/nodes/Label.h"

namespace {

using namespace menutest;
using Strings = std::vector<std::string>;

class StatusWindowTest : public GameFixture {
protected:
    // The profile after a result and the play status's snapshot from before it.
    void before(int level, int exp, int money, int gain) {
        g_GameStatus.startLevel = level;
        g_GameStatus.startExp = exp;
        g_GameStatus.startMoney = money;
        g_GameStatus.lastExpGain = gain;
    }
    // The profile already holds the end values when the menu opens; the labels begin at the
    // snapshot from before() and count towards these.
    void after(int level, int exp, int money) {
        g_GameData.level = level;
        g_GameData.exp = exp;
        g_GameData.money = money;
    }
    std::string text(const char* name) {
        // A missing window or label gives "(none)", so a comparison fails with a readable text
        // instead of a null access.
        auto* window = menu()->getChildByName("NODE_PLAYER_DATA");
        auto* label = window ? window->getChildByName<engine::nodes::Label>(name) : nullptr;
        return label ? label->getString() : "(none)";
    }
    // The label's text after each of `frames` frames.
    Strings follow(const char* name, int frames) {
        Strings seen;
        // Steps before it reads, so the first entry is the text after one frame; the text at
        // opening has to be read with text().
        for (int i = 0; i < frames; ++i) {
            driver->step();
            seen.push_back(text(name));
        }
        return seen;
    }
    // The texts in the order they first appeared.
    static Strings distinct(const Strings& all) {
        Strings out;
        // Drops a text only when it equals the one just before it: 3, 3, 4, 4, 5 gives 3, 4, 5,
        // while a label that fell back to 3 would list it twice.
        for (const auto& s : all)
            if (out.empty() || out.back() != s) out.push_back(s);
        return out;
    }
};

// A level takes 100 EXP: 80 + 150 = 230 is two levels and 30 over, so level 3 becomes level 5 at
// 30. Level 9999 at 99 is the ceiling: 9998 at 98 with a gain of 130 would go past it and stops
// there. The level list holds each level passed, so a jump straight from 3 to 5 would fail.
TEST_F(StatusWindowTest, ExpAndLevelCountUpToTheProfile) {
    const struct {
        const char* name;
        int startLevel, startExp, gain, endLevel, endExp;
        Strings levels;  // the level label, as it changes
        Strings firstExp, lastExp;
    } cases[] = {
        {"150 EXP from level 3 at 80",
         3,
         80,
         150,
         5,
         30,
         {"生産者レベル : 3", "生産者レベル : 4", "生産者レベル : 5"},
         {"EXP : 80"},
         {"EXP : 30"}},
        {"a single digit", 1, 5, 0, 1, 5, {"生産者レベル : 1"}, {"EXP : 05"}, {"EXP : 05"}},
        {"the top level", 9999, 99, 30, 9999, 99, {"生産者レベル : 9999"}, {"EXP : 99"}, {"EXP : 99"}},
        {"past the top level",
         9998,
         98,
         130,
         9999,
         99,
         {"生産者レベル : 9998", "生産者レベル : 9999"},
         {"EXP : 98"},
         {"EXP : 99"}},
        // What a profile edited by hand can hold: no step may wrap.
        {"the largest ints",
         INT_MAX,
         INT_MAX,
         2,
         9999,
         99,
         {"生産者レベル : 2147483647", "生産者レベル : 9999"},
         {"EXP : 2147483647"},
         {"EXP : 99"}},
        {"the smallest ints",
         INT_MIN,
         INT_MIN,
         0,
         INT_MIN,
         INT_MIN,
         {"生産者レベル : -2147483648"},
         {"EXP : -2147483648"},
         {"EXP : -2147483648"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        start();
        before(c.startLevel, c.startExp, 1000, c.gain);
        after(c.endLevel, c.endExp, 1000);
        runMenu();
        EXPECT_EQ(text("NODE_EXP"), c.firstExp.front());
        // Begins with the text at opening, so the start level is listed even when the very first
        // frame changes it.
        Strings levels{text("NODE_LEVEL")}, exps;
        // 200 frames cover the longest count: 150 EXP, two every other frame, take about 150. The
        // reset at frame 40 therefore lands in the middle of it.
        for (int frame = 0; frame < 200; ++frame) {
            driver->step();
            levels.push_back(text("NODE_LEVEL"));
            exps.push_back(text("NODE_EXP"));
            // The windows count with their own copies: a reset under way changes nothing.
            if (frame == 40) g_GameStatus.reset();
        }
        EXPECT_EQ(distinct(levels), c.levels);
        EXPECT_EQ(exps.back(), c.lastExp.front());
        // The label could look right with EXP still waiting, so the counter behind it must be
        // empty too.
        EXPECT_EQ(menu()->pendingExp, 0);
        EXPECT_EQ(menu()->shownLevel, c.endLevel);
    }
}

// A step falls on the first frame and the next frame rests. With a gain of 5, frames 1 and 3 add 2
// each and frame 5 adds the single EXP left; a gain of 1 is less than a step and lands on frame 1.
TEST_F(StatusWindowTest, TwoExpEveryOtherFrameAndTheRestAtOnce) {
    const struct {
        int gain;
        Strings perFrame;
    } cases[] = {
        {1, {"EXP : 01", "EXP : 01", "EXP : 01"}},
        {2, {"EXP : 02", "EXP : 02", "EXP : 02"}},
        {5, {"EXP : 02", "EXP : 02", "EXP : 04", "EXP : 04", "EXP : 05", "EXP : 05"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.gain);
        start();
        before(1, 0, 1000, c.gain);
        after(1, c.gain, 1000);
        runMenu();
        EXPECT_EQ(text("NODE_EXP"), "EXP : 00");
        EXPECT_EQ(follow("NODE_EXP", int(c.perFrame.size())), c.perFrame);
    }
}

// Money keeps the same rhythm as EXP. A step is cut to what is left: INT_MAX - 8 plus 6 leaves 2,
// so the third frame adds 2, where a full 6 would overflow.
TEST_F(StatusWindowTest, MoneyCountsUpSixAtATimeAndNeverDown) {
    const struct {
        const char* name;
        int startMoney, money;
        Strings first;
        std::string last;
    } cases[] = {
        {"a reward", 1000, 1100, {"1006円", "1006円", "1012円"}, "1100円"},
        {"less than the snapshot", 5000, 3000, {"5000円", "5000円", "5000円"}, "5000円"},
        {"a yen short of a step", 1000, 1005, {"1005円", "1005円", "1005円"}, "1005円"},
        {"up to the largest int",
         INT_MAX - 8,
         INT_MAX,
         {"2147483645円", "2147483645円", "2147483647円"},
         "2147483647円"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        start();
        before(1, 0, c.startMoney, 0);
        after(1, 0, c.money);
        runMenu();
        EXPECT_EQ(follow("NODE_MONEY", 3), c.first);
        // A reward of 100 needs sixteen steps of 6 and one of 4, about 33 frames, so the count has
        // long finished here.
        const Strings rest = follow("NODE_MONEY", 200);
        EXPECT_EQ(rest.back(), c.last);
        // std::stoi stops at the 円 sign, so the amounts compare as numbers; equal neighbours from
        // the resting frames still count as sorted.
        EXPECT_TRUE(std::is_sorted(rest.begin(), rest.end(), [](const std::string& a, const std::string& b) {
            return std::stoi(a) < std::stoi(b);
        }));
    }
}

TEST_F(StatusWindowTest, WindowsShowTheProfile) {
    g_GameData.maxReward = 12345;
    g_GameData.totalMoney = 678;
    g_GameData.size = 101;
    g_GameData.sugar = 102;
    g_GameData.color = 103;
    g_GameData.fragrance = 104;
    runMenu();
    // Takes the labels in child order and skips other children such as the peach, so the expected
    // lists also fix the order of titles and values.
    auto texts = [this](const char* window) {
        Strings out;
        for (const auto& child : menu()->getChildByName(window)->getChildren())
            if (auto* label = dynamic_cast<engine::nodes::Label*>(child.get())) out.push_back(label->getString());
        return out;
    };
    EXPECT_EQ(texts("NODE_PLAYER_DATA"), (Strings{"生産者レベル : 1", "EXP : 00", "所持金", "1000円", "最高価格",
                                                  "12345円", "累計売上", "678円"}));
    EXPECT_EQ(texts("NODE_MOMO_WIN"), (Strings{"大きさ", "101", "糖度", "102", "色", "103", "香り", "104"}));
}

// The window image is 580 x 200: titles at -0.4 W (or -0.1 W in the peach window)
// anchored left, values at 0.4 W anchored right, rows at 57, 17, -23 and -63.
TEST_F(StatusWindowTest, RowsSitOnTheWindowsGrid) {
    runMenu();
    struct Place {
        float x, y, anchorX;
    };
    const struct {
        const char* window;
        std::vector<Place> labels;
    } cases[] = {
        {"NODE_PLAYER_DATA",
         {{-232, 57, 0},
          {232, 57, 1},
          {-232, 17, 0},
          {232, 17, 1},
          {-232, -23, 0},
          {232, -23, 1},
          {-232, -63, 0},
          {232, -63, 1}}},
        {"NODE_MOMO_WIN",
         {{-58, 57, 0},
          {232, 57, 1},
          {-58, 17, 0},
          {232, 17, 1},
          {-58, -23, 0},
          {232, -23, 1},
          {-58, -63, 0},
          {232, -63, 1}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.window);
        std::vector<engine::nodes::Label*> labels;
        for (const auto& child : menu()->getChildByName(c.window)->getChildren())
            if (auto* label = dynamic_cast<engine::nodes::Label*>(child.get())) labels.push_back(label);
        // Labels and places are paired by index below, so a differing count has to end the test
        // here.
        ASSERT_EQ(labels.size(), c.labels.size());
        for (size_t i = 0; i < labels.size(); ++i) {
            SCOPED_TRACE(labels[i]->getString());
            EXPECT_NEAR(labels[i]->getPositionX(), c.labels[i].x, 0.001);
            EXPECT_NEAR(labels[i]->getPositionY(), c.labels[i].y, 0.001);
            EXPECT_EQ(labels[i]->getAnchorPoint(), engine::Vec2(c.labels[i].anchorX, 0.5f));
            // The anchor also decides the alignment: 0 marks a title, 1 a value whose longer
            // numbers grow to the left.
            EXPECT_EQ(labels[i]->getAlignment(), c.labels[i].anchorX == 0 ? engine::nodes::TextHAlignment::LEFT
                                                                          : engine::nodes::TextHAlignment::RIGHT);
        }
    }
    engine::Node* peach = menu()->getChildByName("NODE_MOMO_WIN")->getChildByName("NODE_MOMO");
    ASSERT_NE(peach, nullptr);
    // -0.3 of the window's width of 580 and -0.25 of its height of 200.
    EXPECT_NEAR(peach->getPositionX(), -174, 0.001);
    EXPECT_NEAR(peach->getPositionY(), -50, 0.001);
    EXPECT_EQ(peach->getAnchorPoint(), engine::Vec2(0.5f, 0.2f));
}

TEST_F(StatusWindowTest, PeachRocksFiveDegreesAndBobsTenPercent) {
    runMenu();
    engine::Node* peach = menu()->getChildByName("NODE_MOMO_WIN")->getChildByName("NODE_MOMO");
    ASSERT_NE(peach, nullptr);
    // The extremes start from the pose at rest, 0 degrees and scale 1, so reaching both sides
    // takes real movement.
    float minRot = 0, maxRot = 0, minScale = 1, maxScale = 1;
    for (int frame = 0; frame < 106; ++frame) {
        driver->step();
        minRot = std::min(minRot, peach->getRotation());
        maxRot = std::max(maxRot, peach->getRotation());
        minScale = std::min(minScale, peach->getScaleY());
        maxScale = std::max(maxScale, peach->getScaleY());
    }
    // One rocking period (about 105 frames) reaches both sides.
    EXPECT_NEAR(maxRot, 5, 0.01);
    EXPECT_NEAR(minRot, -5, 0.01);
    EXPECT_NEAR(maxScale, 1.1, 0.001);
    EXPECT_NEAR(minScale, 0.9, 0.001);
    EXPECT_EQ(peach->getScaleX(), 1);
}

}  // namespace
