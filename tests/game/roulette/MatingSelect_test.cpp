// The roulette's selection screen: when a level button starts a turn, the grey
// tint of what the money cannot cover, stake cycling by the first finger, and what
// a visit carries from turn to turn and forgets between visits.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "engine/nodes/Label.h"
#include "tests/game/roulette/RouletteHarness.h"

namespace {

using engine::Color3B;
using roulettetest::RouletteHarness;

// Colours are compared exactly, so a tint only near these values fails.
constexpr Color3B kGrey(64, 64, 64);
constexpr Color3B kWhite = Color3B::white();

// Plain tests share the harness as it is. The parameterised start cases below need a class of
// their own, because TEST_P requires a fixture with WithParamInterface.
class MatingSelect : public RouletteHarness {};

// bet is an index into the stakes, not an amount: 0 is 100, 1 is 500, 2 is 1000 and 3 is 5000.
struct StartCase {
    const char* name;
    int money;
    int bet;
    bool starts;
};

class MatingSelectStart : public RouletteHarness, public ::testing::WithParamInterface<StartCase> {};

TEST_P(MatingSelectStart, ALevelButtonStartsATurnOnlyWhenTheMoneyCoversTheStake) {
    const StartCase c = GetParam();
    g_GameData.money = c.money;
    enter();
    // A visit opens at index 0 and each tap moves one on, so the number of taps equals the index
    // wanted; three taps reach 5000.
    for (int i = 0; i < c.bet; ++i) driver.tap(kBetSign);
    ASSERT_EQ(mating->bet, c.bet);
    // Entering starts the music and each stake tap plays Puni.ogg as well. Without this clear,
    // neither the count of one nor the empty log below would hold.
    audio->clearCalls();

    tapNode(menuItem(MatingScene::LEVEL_NORMAL));
    // startTurn in the harness finds STATE_START without a further step, so this one is for the
    // first update of the new state, before the segments are looked at.
    driver.step();
    if (c.starts) {
        EXPECT_EQ(mating->state, MatingScene::STATE_START);
        EXPECT_EQ(mating->rouletteLevel, MatingScene::LEVEL_NORMAL);
        EXPECT_EQ(effectPlays("Sound/Se/Puni.ogg"), 1);
        EXPECT_EQ(g_GameData.money, c.money) << "the stake is taken with the result, not at the start";
        // The segments are pointers that stay null on the selection screen, as the refused branch
        // checks, so a set pointer means the wheel has been built.
        for (auto& s : mating->segments) EXPECT_TRUE(s);
    } else {
        EXPECT_EQ(mating->state, MatingScene::STATE_SELECT);
        EXPECT_TRUE(audio->calls().empty()) << "a refused button makes no sound and keeps the music";
        EXPECT_TRUE(mating->getChildByName("LEVEL_BTN"));
        for (auto& s : mating->segments) EXPECT_FALSE(s);
        for (auto& b : mating->levelButtons) EXPECT_TRUE(b) << "the buttons stay on screen, enabled";
    }
}

// The limit is inclusive: 100 covers the stake of 100 and 99 does not, and the same holds for 5000
// and 4999. The names become parts of the test names, so they must be unique and hold only
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Stakes, MatingSelectStart,
                         ::testing::Values(StartCase{"equal_100", 100, 0, true}, StartCase{"below_100", 99, 0, false},
                                           StartCase{"equal_5000", 5000, 3, true},
                                           StartCase{"below_5000", 4999, 3, false},
                                           StartCase{"above_500", 501, 1, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// The tint is read from the three buttons and the money value; the display node's
// own build-time tint must not darken the value once the stake is affordable.
TEST_F(MatingSelect, CyclingTheStakeByTheFirstFingerTintsWhatTheMoneyCannotCover) {
    // 700 lies between the stakes 500 and 1000, so one round shows the tint going on at 1000 and
    // coming off again at 100.
    g_GameData.money = 700;
    enter();
    // The list begins at 500 because the first tap leaves the opening stake of 100; that stake
    // comes last and proves the wrap from index 3 to 0.
    const int stakes[] = {500, 1000, 5000, 100};
    for (int expected : stakes) {
        // This comparison only tells a late tint from an immediate one at 1000 and at 100, the two
        // stakes where the colour changes.
        const Color3B before = moneyLabel()->getColor();
        driver.tap(kBetSign);
        EXPECT_EQ(mating->stake(), expected);
        EXPECT_EQ(moneyLabel()->getColor(), before) << "the tint follows in the next frame";
        driver.step();
        const Color3B want = expected > 700 ? kGrey : kWhite;
        EXPECT_EQ(moneyLabel()->getColor(), want) << "stake " << expected;
        EXPECT_EQ(moneyLabel()->getDisplayedColor(), want) << "stake " << expected;
        for (int i = 0; i < 3; ++i) EXPECT_EQ(mating->levelButtons[i]->getColor(), want) << "button " << i;
        ASSERT_TRUE(shownSign());
        EXPECT_EQ(shownSign()->getTexture()->path(), "RouletteMenu/Bet_" + std::to_string(mating->bet) + ".png");
        EXPECT_EQ(shownSign()->getScaleY(), 1.0f) << "the next sign shows at full size at once";
    }
    // One sound for each of the four taps, the wrap included; the unaffordable stakes sound like
    // the others.
    EXPECT_EQ(effectPlays("Sound/Se/Puni.ogg"), 4);
}

// 99 is one short of the smallest stake, so no index can make a level button work.
TEST_F(MatingSelect, BelowOneHundredEveryStakeStaysGreyAndNoTurnStarts) {
    g_GameData.money = 99;
    enter();
    // Four rounds look at indices 0, 1, 2 and 3, and the tap ending the fourth brings the index
    // back to 0, which the last check expects.
    for (int round = 0; round < 4; ++round) {
        // The tint follows a tap by one frame, so the step has to come before the colours are
        // read.
        driver.step();
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(mating->levelButtons[i]->getColor(), kGrey) << "stake " << mating->stake();
        EXPECT_EQ(moneyLabel()->getColor(), kGrey);
        // Only the three level buttons are tapped; item 3 is the back button and would leave the
        // scene.
        for (int level = 0; level < 3; ++level) tapNode(menuItem(level));
        EXPECT_EQ(mating->state, MatingScene::STATE_SELECT);
        driver.tap(kBetSign);
    }
    EXPECT_EQ(mating->bet, 0) << "cycling still went round";
}

TEST_F(MatingSelect, OnlyTheFirstFingerCyclesTheStake) {
    enter();
    driver.touchDown(0, kEmptySpot);  // finger 0 rests elsewhere
    driver.tap(kBetSign);             // this one is finger 1
    EXPECT_EQ(mating->bet, 0);
    // Lifting finger 0 makes the next tap the first finger again, so the miss that follows is due
    // to its place alone.
    driver.touchUp(0, kEmptySpot);
    driver.tap(kBetSign + engine::Vec2(200, 0));  // off the sign
    EXPECT_EQ(mating->bet, 0);
    driver.tap(kBetSign);
    EXPECT_EQ(mating->bet, 1);
}

// Sizes of the shipped images: level buttons 300 x 88, back button and stake signs
// as they come; every place is computed from them.
TEST_F(MatingSelect, TheSelectionScreenStandsWhereItsSizesPutIt) {
    enter();
    // enter has already run 15 frames; these 30 more mean the places are read at rest.
    driver.step(30);
    auto* sign = mating->getChildByName("NODE_KANBAN");
    ASSERT_TRUE(sign);
    EXPECT_NEAR(sign->getPositionX(), 320, 1e-3);
    EXPECT_NEAR(sign->getPositionY(), 835.2, 1e-3);
    EXPECT_EQ(sign->getLocalZOrder(), 7);

    auto* menu = mating->getChildByName("LEVEL_BTN");
    ASSERT_TRUE(menu);
    EXPECT_EQ(menu->getPosition(), engine::Vec2(320, 384));
    ASSERT_EQ(menu->getChildrenCount(), 4u);
    for (int i = 0; i < 3; ++i) {
        const float h = menuItem(i)->getContentSize().height;
        // Places are relative to the menu. With a height of 88 the spacing is 70.4, so the buttons
        // stand at 70.4, 0 and -70.4.
        EXPECT_NEAR(menuItem(i)->getPositionY(), 0.8f * h - 0.8f * h * float(i), 1e-3) << "button " << i;
        EXPECT_EQ(menuItem(i)->getPositionX(), 0);
        EXPECT_EQ(menuItem(i)->getScaleY(), 1.0f);
    }
    auto* hard = menuItem(2);
    auto* back = menuItem(3);
    // The back button hangs from the hard button: half of 300 is 150, less 0.8 of its own width.
    // Its height is -70.4 - 66 = -136.4.
    EXPECT_NEAR(back->getPositionX(), 0.5f * hard->getContentSize().width - 0.8f * back->getContentSize().width, 1e-3);
    EXPECT_NEAR(back->getPositionY(), hard->getPositionY() - 0.75f * hard->getContentSize().height, 1e-3);

    auto* money = mating->getChildByName("NODE_MONEY");
    ASSERT_TRUE(money);
    EXPECT_EQ(money->getPosition(), engine::Vec2(320, 672));
    EXPECT_EQ(moneyLabel()->getString(), "1000円");
    // All the signs share one place and differ in visibility, so the harness can tap the same
    // point whichever stake is shown.
    for (auto& s : mating->betSigns) {
        ASSERT_TRUE(s);
        EXPECT_NEAR(s->getPositionX(), 268.8, 1e-3);
        EXPECT_NEAR(s->getPositionY(), 105.6, 1e-3);
    }
    // The log has not been cleared since before enter, so this counts the music starts of the
    // whole visit so far.
    int music = 0;
    for (const auto& c : audio->calls())
        if (c.op == "playMusic") {
            EXPECT_EQ(c.path, "Sound/Bgm/Roulette.ogg");
            EXPECT_TRUE(c.loop);
            ++music;
        }
    EXPECT_EQ(music, 1);
}

// One turn, then the selection again: the stake is still the one chosen and the new
// turn's first step lights the segment below the last outcome.
TEST_F(MatingSelect, StakeAndLitSegmentCarryOverWithinAVisit) {
    // Far more than the stake of 1000 chosen here, so money does not keep the second turn from
    // starting.
    g_GameData.money = 100000;
    enter();
    ASSERT_TRUE(mating->curtain);
    startTurn(MatingScene::LEVEL_HARD, 2);
    EXPECT_EQ(mating->curtain->getAnimation()->getCurrentMovementName(), "Open");
    stopOn(7);
    stepUntil(MatingScene::STATE_RESULT);
    driver.tap(kEmptySpot);
    stepUntil(MatingScene::STATE_SELECT);
    // The same 15 frames that enter allows for the screen to pop in.
    driver.step(15);
    EXPECT_EQ(mating->curtain->getAnimation()->getCurrentMovementName(), "Close");
    int music = 0;
    // The comparison adds 0 or 1 for each call. The log covers the visit from its start, so the
    // two are the entry and the return.
    for (const auto& c : audio->calls()) music += c.op == "playMusic" && c.path == "Sound/Bgm/Roulette.ogg";
    EXPECT_EQ(music, 2) << "the music comes back with the selection screen";
    EXPECT_EQ(mating->bet, 2);
    ASSERT_TRUE(shownSign());
    EXPECT_EQ(shownSign()->getTexture()->path(), "RouletteMenu/Bet_2.png");
    EXPECT_EQ(mating->cursor, 7);

    tapNode(menuItem(MatingScene::LEVEL_EASY));
    driver.step();
    // The light steps on frame counts divisible by the level's period, and 0 is divisible by 3, so
    // even the easy level moves from 7 to 8 on its first update.
    EXPECT_EQ(mating->cursor, 8);
}

// The way the main menu opens it: through the scene changer, the selection screen
// coming only once the fade in has finished.
TEST_F(MatingSelect, TheSceneChangerOpensTheRouletteAndItsSelectionComesAfterTheFade) {
    director().runWithScene(roulettetest::standIn("MAIN_MENU"));
    driver.step();
    auto* menu = dynamic_cast<TouchLayer*>(director().getRunningScene()->getChildren().front().get());
    ASSERT_TRUE(menu);
    SceneChangeScene::nextScene(menu, SceneChangeScene::NEXT_MATING);
    // This test does not go through enter, so the harness's mating stays null and helpers such as
    // menuItem, which read it, cannot be used here.
    MatingScene* arrived = nullptr;
    // The cast gives null while another scene is running, and the loop goes on. The limit of 120
    // frames turns a scene that never arrives into a failed assertion instead of a hang.
    for (int i = 0; i < 120 && !arrived; ++i) {
        driver.step();
        auto* scene = director().getRunningScene();
        if (scene && !scene->getChildren().empty())
            arrived = dynamic_cast<MatingScene*>(scene->getChildren().front().get());
    }
    ASSERT_TRUE(arrived);
    EXPECT_EQ(arrived->getChildByName("LEVEL_BTN"), nullptr) << "not while fading in";
    while (director().isInTransition()) driver.step();
    driver.step();
    EXPECT_TRUE(arrived->getChildByName("LEVEL_BTN"));
    EXPECT_TRUE(arrived->getChildByName("NODE_KANBAN"));
    EXPECT_EQ(arrived->state, MatingScene::STATE_SELECT);
}

// Back to the menu and in again: the stake is back at 100 and the lit segment is a
// new draw of the generator.
TEST_F(MatingSelect, ANewVisitStartsFromTheFirstStakeAndANewSegment) {
    g_GameData.money = 100000;
    enter();
    // Two taps take the stake away from its opening value, so one that survived the visit would be
    // noticed.
    driver.tap(kBetSign);
    driver.tap(kBetSign);
    ASSERT_EQ(mating->bet, 2);
    g_GameStatus.growth = 123;
    tapNode(menuItem(3));
    EXPECT_EQ(g_GameStatus.growth, 0) << "the play status is reset on the way out";
    EXPECT_EQ(SceneChangeScene::pendingNext, SceneChangeScene::NEXT_MAIN_MENU);
    for (int i = 0; i < 120 && running() != "MAIN_MENU"; ++i) driver.step();
    ASSERT_EQ(running(), "MAIN_MENU");

    for (unsigned seed : {1u, 2u, 3u}) {
        // The first seeding predicts the draw and the second rewinds the generator so that enter
        // draws the same number. The segment must therefore come from the first rand() call made
        // while entering; another call ahead of it would break this check.
        std::srand(seed);
        const int expected = std::rand() % 10;
        std::srand(seed);
        enter();
        EXPECT_EQ(mating->bet, 0);
        EXPECT_EQ(mating->cursor, expected) << "seed " << seed;
    }
}

}  // namespace
