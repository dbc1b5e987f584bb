// Taps and slides on the play and the growth they bring; the guide's request.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstdlib>

#include "PlayFixture.h"

namespace {

using playtest::PlayTest;

// Sends finger events through the fixture and checks the growth, play points, hearts, letters and
// sounds they bring, together with the slide's axis, position and swing back. What a gesture earns
// depends on the request and the mode, so most tests fix the request with holdRequest before
// touching. Growth is kept as a whole number in g_GameStatus, where 10000000 is 100 %, and
// fractions are cut off. A slide goes on earning after release while the peach swings back to
// rest; tests that compare growth either read it before stepping frames or let the swing settle
// first.
class GameSceneTouch : public PlayTest {
protected:
    // Frames the swing back takes from a release at `from`; growth rises on each.
    int swingFrom(float from);
};

// Covers both variants of the tap movement for the low and the high growth range, since which one
// plays is partly random.
bool isTapAnim(int a) {
    return a == GameScene::ANIM_PURU00 || a == GameScene::ANIM_PURU01 || a == GameScene::ANIM_PURU10 ||
           a == GameScene::ANIM_PURU11;
}

TEST_F(GameSceneTouch, ReleaseWithin30PointsIsATapAndBeyondStartsASlide) {
    struct Case {
        const char* name;
        float dx, dy;
        int axis;  // while the finger is down
    };
    // The limit is the straight distance, not one axis: (-18, 24) is exactly 30 and remains a tap,
    // while (22, -22) is about 31.1 and slides.
    const Case cases[] = {
        {"held still", 0, 0, GameScene::AXIS_NONE},     {"30 right", 30, 0, GameScene::AXIS_NONE},
        {"30 diagonal", -18, 24, GameScene::AXIS_NONE}, {"31 right", 31, 0, GameScene::AXIS_HORIZONTAL},
        {"31 down", 0, -31, GameScene::AXIS_VERTICAL},  {"tie is horizontal", 22, -22, GameScene::AXIS_HORIZONTAL},
    };
    start();
    holdRequest(GameScene::REQUEST_TAP);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        g_GameStatus.growth = 0;
        // Stops the previous case's swing, whose growth would otherwise be added to this case's
        // amount.
        play->slidePos = play->slideVel = 0;
        down(0, 300, 300);
        // The finger that does not move is held for two seconds to show that a long press still
        // ends as a tap.
        driver.step(c.dx == 0 && c.dy == 0 ? 120 : 1);
        move(0, 300 + c.dx, 300 + c.dy);
        // Has to be checked before the release, which sets the axis back to none.
        EXPECT_EQ(play->slideAxis, c.axis);
        up(0, 300 + c.dx, 300 + c.dy);
        EXPECT_EQ(play->slideAxis, GameScene::AXIS_NONE);
        if (c.axis == GameScene::AXIS_NONE) {
            EXPECT_EQ(g_GameStatus.growth, 20000);
            EXPECT_TRUE(isTapAnim(play->currentAnim));
        } else {
            // The slide goes against the held request and earns a twentieth, so it stays below
            // what one tap gives.
            EXPECT_LT(g_GameStatus.growth, 20000);
            EXPECT_FALSE(isTapAnim(play->currentAnim));
        }
        driver.step(30);
    }
}

TEST_F(GameSceneTouch, TapAmountFollowsRequestModeAndLevel) {
    struct Case {
        const char* name;
        int level, mode, request;
        int divisor;  // of trunc(level rate * 20000)
    };
    const Case cases[] = {
        {"level 1 with the request", 1, 0, GameScene::REQUEST_TAP, 1},
        {"level 1 against the request", 1, 0, GameScene::REQUEST_SLIDE, 20},
        {"level 1 endless", 1, 1, GameScene::REQUEST_SLIDE, 10},
        {"level 2500 with the request", 2500, 0, GameScene::REQUEST_TAP, 1},
        {"level 2500 against the request", 2500, 0, GameScene::REQUEST_SLIDE, 20},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        g_GameData.level = c.level;
        g_GameStatus.mode = c.mode;
        g_GameStatus.growth = 0;
        g_GameStatus.expPoints = 0;
        // The play is built afresh for each case after level and mode are set. The local variable
        // owns it, and play merely points to it for the rest of the iteration.
        auto layer = TouchLayer::createLayer<GameScene>();
        play = layer.get();
        holdRequest(c.request);
        const int full = static_cast<int>(g_GameData.getLevelRate() * 20000.0f);
        if (c.level == 1) {
            EXPECT_EQ(full, 20000);
        }
        // The caller passes the full amount and the play divides it: 20000 becomes 1000 against
        // the request and 2000 in endless mode. The 2 points do not depend on the divisor.
        play->addTouchGrowth(full);
        EXPECT_EQ(g_GameStatus.growth, full / c.divisor);
        EXPECT_EQ(g_GameStatus.expPoints, 2);
        EXPECT_EQ(play->idleFrames, 0);
    }
}

// A stored level of -4999 makes the rate -inf, below it NaN: taps, slide steps
// and the swing back then grow nothing (their int conversion would be undefined,
// which the sanitizer build traps), and a tap still counts as play.
TEST_F(GameSceneTouch, ALevelRateThatIsNotANumberGivesNoGrowth) {
    start();
    holdRequest(GameScene::REQUEST_TAP);
    for (int level : {-4999, -5000, INT_MIN}) {
        SCOPED_TRACE(level);
        g_GameData.level = level;
        // Makes sure the level really produces a rate that is not finite; with an ordinary one the
        // zero growth below would prove nothing.
        ASSERT_FALSE(std::isfinite(g_GameData.getLevelRate()));
        g_GameStatus.growth = 0;
        g_GameStatus.expPoints = 0;
        down(0, 300, 300);
        up(0, 300, 300);
        EXPECT_EQ(g_GameStatus.expPoints, 2) << "the tap";
        // Switched so that the slide is asked for and its amount would not be divided; a zero then
        // cannot come from cutting off a twentieth.
        play->requestType = GameScene::REQUEST_SLIDE;
        down(0, 300, 300);
        for (int i = 1; i <= 8; ++i) move(0, 300 + 10.0f * i, 300);
        up(0, 380, 300);
        driver.step(20);  // the swing back
        play->requestType = GameScene::REQUEST_TAP;
        // Checked once after the tap, the eight slide steps and the swing, so growth from any of
        // the three would show.
        EXPECT_EQ(g_GameStatus.growth, 0);
    }
}

TEST_F(GameSceneTouch, SlideAmountFollowsRequestAndModeAndOnlyAGainCountsAsPlay) {
    struct Case {
        const char* name;
        int mode, request, amount;
        int growth, exp;
        bool pulse;
    };
    // Whole-number division decides the small cases: 19 / 20 and 9 / 10 are both 0, and a step
    // that gains 0 earns no point either.
    const Case cases[] = {
        {"with the request", 0, GameScene::REQUEST_SLIDE, 20000, 20000, 1, true},
        {"against the request", 0, GameScene::REQUEST_TAP, 20000, 1000, 1, false},
        {"against the request, below 20", 0, GameScene::REQUEST_TAP, 19, 0, 0, false},
        {"endless", 1, GameScene::REQUEST_TAP, 20000, 2000, 1, true},
        {"endless, below 10", 1, GameScene::REQUEST_SLIDE, 9, 0, 0, false},
        {"with the request, too small to show", 0, GameScene::REQUEST_SLIDE, 1000, 1000, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        g_GameStatus.reset();
        g_GameStatus.mode = c.mode;
        auto layer = TouchLayer::createLayer<GameScene>();
        play = layer.get();
        holdRequest(c.request);
        // A value other than 0 is needed here to tell a reset by a real gain from a counter left
        // untouched.
        play->idleFrames = 40;
        play->growthDispPulse = 0;
        play->addSlideGrowth(c.amount);
        EXPECT_EQ(g_GameStatus.growth, c.growth);
        EXPECT_EQ(g_GameStatus.expPoints, c.exp);
        EXPECT_EQ(play->idleFrames, c.exp > 0 ? 0 : 40);
        // A gain of 1000 is a hundredth of a percent and does not pulse the label, while the 2000
        // of endless mode does.
        EXPECT_EQ(play->growthDispPulse > 0, c.pulse);
    }
}

TEST_F(GameSceneTouch, HeartsComeWithTheRequestedGestureAndAlwaysInEndlessMode) {
    struct Case {
        int mode, request;
        int tapHearts, slideStartHearts;
    };
    const Case cases[] = {
        {0, GameScene::REQUEST_TAP, 1, 0},
        {0, GameScene::REQUEST_SLIDE, 0, 2},
        {1, GameScene::REQUEST_TAP, 1, 2},
        {1, GameScene::REQUEST_SLIDE, 1, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << " request " << c.request);
        start(c.mode);
        holdRequest(c.request);
        down(0, 300, 300);
        up(0, 300, 300);
        EXPECT_EQ(hearts(), c.tapHearts);
        // Hearts live for 30 frames, so 40 clear the tap's heart and those counted next belong to
        // the slide.
        driver.step(40);  // hearts gone
        ASSERT_EQ(hearts(), 0);
        down(0, 300, 300);
        move(0, 340, 300);
        EXPECT_EQ(hearts(), c.slideStartHearts);
        EXPECT_EQ(puni(), 3);  // the tap, the start and the first step
        up(0, 340, 300);
        g_GameStatus.reset();
    }
}

TEST_F(GameSceneTouch, TapThroughTheScreenPlaysPuniAndAHeartOnlyWithTheRequest) {
    start();
    holdRequest(GameScene::REQUEST_TAP);
    down(0, 250, 350);
    up(0, 250, 350);
    EXPECT_EQ(g_GameStatus.growth, 20000);
    EXPECT_EQ(g_GameStatus.expPoints, 2);
    EXPECT_EQ(puni(), 1);
    ASSERT_EQ(hearts(), 1);
    EXPECT_EQ(spritesOf("Heart.png").front()->getPosition(), engine::Vec2(250, 350));
    EXPECT_EQ(letters(), 1);

    holdRequest(GameScene::REQUEST_SLIDE);
    driver.step(60);  // hearts and letters gone, cooldowns over
    down(0, 250, 350);
    up(0, 250, 350);
    // The tap against the request still adds 20000 / 20 = 1000, and its sound plays as before;
    // just the heart is withheld.
    EXPECT_EQ(g_GameStatus.growth, 21000);
    EXPECT_EQ(hearts(), 0);
    EXPECT_EQ(puni(), 2);
}

TEST_F(GameSceneTouch, SecondFingerReleaseIsATapThirdFingerIsIgnored) {
    start();
    holdRequest(GameScene::REQUEST_TAP);
    down(0, 300, 300);
    down(1, 400, 500);
    // This finger travels 100 points, yet its release below still counts as a tap: the 30-point
    // limit is applied to the first finger.
    move(1, 500, 500);  // the second finger never slides
    EXPECT_EQ(play->slideAxis, GameScene::AXIS_NONE);
    down(2, 200, 600);
    move(2, 100, 600);
    up(2, 100, 600);
    EXPECT_EQ(g_GameStatus.growth, 0);
    EXPECT_EQ(puni(), 0);
    up(1, 500, 500);
    EXPECT_EQ(g_GameStatus.growth, 20000);
    EXPECT_EQ(puni(), 1);

    // During a slide the second finger's release does nothing.
    move(0, 340, 300);
    ASSERT_EQ(play->slideAxis, GameScene::AXIS_HORIZONTAL);
    down(1, 400, 500);
    // Taken after the slide has begun, so the comparison leaves out what the slide itself earned.
    const int growth = g_GameStatus.growth;
    const int sounds = puni();
    up(1, 400, 500);
    EXPECT_EQ(play->slideAxis, GameScene::AXIS_HORIZONTAL);
    EXPECT_EQ(g_GameStatus.growth, growth);
    EXPECT_EQ(puni(), sounds);
}

TEST_F(GameSceneTouch, SlideStartGivesTwoHeartsTwoPuniAndOneLetter) {
    start();
    holdRequest(GameScene::REQUEST_SLIDE);
    down(0, 300, 300);
    move(0, 340, 300);
    EXPECT_EQ(play->slideAxis, GameScene::AXIS_HORIZONTAL);
    EXPECT_EQ(play->currentAnim, GameScene::ANIM_PURU_H_SLIDE);
    EXPECT_EQ(hearts(), 2);
    EXPECT_EQ(puni(), 2);
    EXPECT_EQ(letters(), 1);
    EXPECT_GT(play->slidePos, 0);
    EXPECT_GT(g_GameStatus.growth, 0);
    // The move that starts the slide also applies its first step, so there is already a position,
    // growth and one point for that gain.
    EXPECT_EQ(g_GameStatus.expPoints, 1);

    // Letting go: a slide-end letter and Puni, no heart, no growth of its own.
    driver.step(10);
    const int growth = g_GameStatus.growth;
    const int heartsBefore = hearts();
    up(0, 340, 300);
    EXPECT_EQ(play->slideAxis, GameScene::AXIS_NONE);
    EXPECT_EQ(puni(), 3);
    EXPECT_EQ(hearts(), heartsBefore);
    // No frame has been stepped since the release, so the swing back has not yet added anything.
    EXPECT_EQ(g_GameStatus.growth, growth);
}

TEST_F(GameSceneTouch, PushingBeyondTheLimitGivesNothingUntilTheFingerComesBack) {
    start();
    holdRequest(GameScene::REQUEST_SLIDE);
    down(0, 100, 300);
    move(0, 140, 300);
    move(0, 200, 300);
    EXPECT_FLOAT_EQ(play->slidePos, 1.0f);
    const int growth = g_GameStatus.growth;
    const int sounds = puni();
    const int heartsBefore = hearts();
    // The moves keep their direction, so there is no turn to sound, and the position is already at
    // its limit, so no displacement is left to pay for.
    for (float x : {260.0f, 320.0f, 330.0f}) {
        move(0, x, 300);
        EXPECT_FLOAT_EQ(play->slidePos, 1.0f);
    }
    EXPECT_EQ(g_GameStatus.growth, growth);
    EXPECT_EQ(puni(), sounds);
    EXPECT_EQ(hearts(), heartsBefore);

    // Ten points back are enough to leave the limit, because the distance pushed beyond it was not
    // stored up.
    move(0, 320, 300);  // back: a turn
    EXPECT_LT(play->slidePos, 1.0f);
    EXPECT_GT(g_GameStatus.growth, growth);
    EXPECT_EQ(puni(), sounds + 1);
}

TEST_F(GameSceneTouch, TinySlideStepAgainstTheRequestAddsAndEarnsNothing) {
    struct Case {
        int request;
        int growth, exp;  // what the 0.05-point step brings
    };
    // gain 1.7 at the starting size: trunc(0.05 * 1.7 * 0.01 * 15000) = 12, a twentieth of it 0.
    for (const Case& c : {Case{GameScene::REQUEST_TAP, 0, 0}, Case{GameScene::REQUEST_SLIDE, 12, 1}}) {
        SCOPED_TRACE(c.request);
        start();
        holdRequest(c.request);
        // Fixes the gain the worked numbers rely on. It also keeps the 40-point move at 0.68 or
        // less, short of the limit where the tiny step would earn nothing in either case.
        play->momoScale = 0.6f;
        down(0, 300, 300);
        move(0, 340, 300);
        const int growth = g_GameStatus.growth;
        const int exp = g_GameStatus.expPoints;
        const int sounds = puni();
        // Both results are measured as differences from just before this step, since the start of
        // the slide has earned growth and a point already.
        move(0, 340.05f, 300);
        EXPECT_EQ(g_GameStatus.growth - growth, c.growth);
        EXPECT_EQ(g_GameStatus.expPoints - exp, c.exp);
        EXPECT_EQ(puni(), sounds);  // same direction: no turn
        up(0, 340.05f, 300);
        g_GameStatus.reset();
    }
}

TEST_F(GameSceneTouch, EndlessGestureAbove100PercentReadsExactly100) {
    struct Case {
        const char* name;
        int start;
        bool slide;
    };
    // A tap in endless mode adds 2000, so 9999000 would become 10001000; the slide starts just 10
    // short, so its first step passes the mark.
    for (const Case& c : {Case{"tap", 9999000, false}, Case{"slide", 9999990, true}}) {
        SCOPED_TRACE(c.name);
        start(1);
        g_GameStatus.growth = c.start;
        down(0, 300, 300);
        if (c.slide) move(0, 340, 300);
        // The slide is held to 100 % during the move, whereas the tap has changed nothing until
        // the finger is lifted.
        EXPECT_EQ(g_GameStatus.growth, c.slide ? 10000000 : c.start);
        up(0, 340, 300);
        EXPECT_EQ(g_GameStatus.growth, 10000000);
        g_GameStatus.reset();
    }
}

// Sets a displacement without speed and steps until the play puts the position at exactly 0. The
// finger has to be up and a slide movement showing, because a swing under another movement does
// not grow. The returned count includes the frame that brings the peach to rest.
int GameSceneTouch::swingFrom(float from) {
    play->slidePos = from;
    play->slideVel = 0;
    int grown = g_GameStatus.growth;
    int frames = 0;
    bool crossed = false;
    // The cap of 300 frames ends the loop if the peach does not settle; callers then fail on the
    // returned count instead of hanging.
    while (play->slidePos != 0 && frames < 300) {
        driver.step();
        ++frames;
        crossed = crossed || play->slidePos < 0;
        // The frame that reaches rest is left out, as it need not add growth; while the peach is
        // displaced, each frame must.
        if (play->slidePos != 0) {
            EXPECT_GT(g_GameStatus.growth, grown) << frames;
        }
        grown = g_GameStatus.growth;
    }
    EXPECT_TRUE(crossed);  // it swings past rest
    return frames;
}

TEST_F(GameSceneTouch, SwingBackGrowsUntilThePeachSettles) {
    start();
    holdRequest(GameScene::REQUEST_SLIDE);
    // A real slide and release leave the horizontal slide movement showing and the axis at none,
    // the state swingFrom needs.
    down(0, 300, 300);
    move(0, 340, 300);
    up(0, 340, 300);
    ASSERT_EQ(play->slideAxis, GameScene::AXIS_NONE);
    // Starts on both sides of rest and at the limit; each has to settle within half a second, well
    // before a forced stop would come.
    for (float from : {0.5f, -0.8f, 1.0f, 0.3f}) {
        SCOPED_TRACE(from);
        EXPECT_LE(swingFrom(from), 30);
        EXPECT_EQ(play->slideVel, 0);
        EXPECT_EQ(play->currentAnim, GameScene::ANIM_PURU_H_SLIDE);
        // At rest the pose is the middle frame and nothing grows any more.
        EXPECT_EQ(play->momo->getAnimation()->getCurrentFrameIndex(), play->slideFrames / 2);
        const int settled = g_GameStatus.growth;
        driver.step(10);
        EXPECT_EQ(g_GameStatus.growth, settled);
    }
}

TEST_F(GameSceneTouch, SwingThatWouldWobbleForeverIsPutToRestAfterASecond) {
    start();
    holdRequest(GameScene::REQUEST_SLIDE);
    // Set by hand in place of a gesture, so that the swing counts as a slide and grows in the
    // frames swingFrom checks.
    play->setMomoAnim(GameScene::ANIM_PURU_H_SLIDE);
    // From here the pull and damping alone keep it circling at about 0.15.
    EXPECT_EQ(swingFrom(0.5441f), 61);
    const int settled = g_GameStatus.growth;
    driver.step(10);
    EXPECT_EQ(g_GameStatus.growth, settled);
}

TEST_F(GameSceneTouch, RequestSwitchesOnlyWithSixtyFramesOrMoreLeft) {
    start();
    const int before = play->requestType;
    // A timer at 0 makes the switch due, so whether it happens depends on the time left alone.
    play->requestTimer = 0;
    play->timeLeft = 60;
    driver.step();  // the request is looked at before the clock moves
    EXPECT_NE(play->requestType, before);
    EXPECT_GE(play->requestTimer, 60);
    const int late = play->requestType;
    // The clock now stands at 59. The switch is due again but refused, and the timer stays at 0
    // instead of being loaded anew.
    play->requestTimer = 0;
    driver.step();  // 59 left
    EXPECT_EQ(play->requestType, late);
    EXPECT_EQ(play->requestTimer, 0);
}

TEST_F(GameSceneTouch, FirstRequestIsRandomAndTheGuidePlaysIt) {
    int seen[2] = {0, 0};
    for (unsigned seed = 1; seed <= 12; ++seed) {
        SCOPED_TRACE(seed);
        std::srand(seed);
        // The request is drawn first and its duration second: 1 to 5 seconds, stored as 60 to 300
        // frames.
        const int drawn = std::rand() & 1;
        const int timer = (std::rand() % 5 + 1) * 60;
        std::srand(seed);
        auto layer = TouchLayer::createLayer<GameScene>();
        // The build's own call already switched away from the drawn value.
        EXPECT_EQ(layer->requestType, 1 - drawn);
        EXPECT_EQ(layer->requestTimer, timer);
        EXPECT_EQ(layer->guide->getAnimation()->getCurrentMovementName(),
                  layer->requestType == GameScene::REQUEST_TAP ? "Tap" : "Slide");
        // Counts both requests over the twelve seeds; the checks after the loop fail if the start
        // were fixed to one of them.
        ++seen[layer->requestType];
    }
    EXPECT_GT(seen[0], 0);
    EXPECT_GT(seen[1], 0);
}

TEST_F(GameSceneTouch, EndlessRequestNeverSwitches) {
    start(1);
    const int request = play->requestType;
    // 400 frames are longer than the longest timer of 300, so a switch would have shown up within
    // the loop.
    for (int i = 0; i < 400; ++i) {
        driver.step();
        ASSERT_EQ(play->requestType, request);
    }
    EXPECT_FALSE(play->guide->isVisible());
}

}  // namespace
