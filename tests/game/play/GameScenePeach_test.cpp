// The peach on stage: its size and wobble, the pink tint and sparkle behind it,
// the frame-by-frame movements, the slide axis and pose.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "engine/armature/Armature.h"
#include "PlayFixture.h"

namespace {

using playtest::PlayTest;

// Checks how the peach and its background respond to growth, taps and slides by setting the play's
// state, stepping the driver a counted number of frames and reading the result from bones, sprites
// and the armature's animation. Expected values are recomputed here from state saved before the
// step. Where a choice is random, the test seeds std::rand, takes the draw itself, then seeds
// again before the play draws. The growth rate lives in g_GameStatus, so tests that need a certain
// look set it there first.
class GameScenePeach : public PlayTest {
protected:
    int frameShown() { return play->momo->getAnimation()->getCurrentFrameIndex(); }
    const std::string& movementShown() { return play->momo->getAnimation()->getCurrentMovementName(); }
};

TEST_F(GameScenePeach, EachFrameEasesTheSizeTowardTheRateWobblesAndTintsTheBackground) {
    struct Case {
        float rate;
        float smoothBefore;
        int pink;
    };
    const Case cases[] = {
        {0, 0, 0},
        {75, 0.1f, 191},   // trunc(0.75 * 255)
        {150, 0.2f, 255},  // above 100 % the tint is full
        {150, 0.9f, 255},  // the size stops at 1.3
    };
    start();
    engine::armature::Bone* base = play->momo->getBone("momoBase");
    ASSERT_NE(base, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rate);
        setRate(c.rate);
        // Overwriting the eased value makes one step enough: 0.1 at rate 75 moves a twentieth of
        // the way to 0.5, giving 0.12 and a size of 0.72.
        play->smoothGrowth = c.smoothBefore;
        // Saved before the step, because the sines below use the count as it stood before this
        // frame advanced it.
        const int fc = play->frameCount;
        const float turn = play->pika->getRotation();
        driver.step();

        const float rate = g_GameStatus.getGrowthRate();
        const float smooth = c.smoothBefore + (rate / 150.0f - c.smoothBefore) * 0.05f;
        const float size = std::min(0.6f + smooth, 1.3f);
        EXPECT_FLOAT_EQ(play->smoothGrowth, smooth);
        EXPECT_FLOAT_EQ(play->momoScale, size);
        // The wobble changes the width alone, by at most 2 %; the height stays exactly at the
        // size.
        EXPECT_NEAR(base->getScaleX(), size * (1 + 0.02 * std::sin(0.06 * fc)), 1e-5);
        EXPECT_FLOAT_EQ(base->getScaleY(), size);
        EXPECT_EQ(play->frameCount, fc + 1);

        EXPECT_EQ(play->bgPink->getOpacity(), c.pink);
        const float f = std::min(rate / 100.0f, 1.0f);
        // The absolute value matters at low rates: with f at 0 the difference is negative, yet the
        // sparkle still reaches 0.3 * 255 = 76.5.
        const double sparkle = std::fabs((f - 0.3 * std::fabs(std::sin(0.03 * fc))) * 255.0);
        EXPECT_NEAR(play->pika->getOpacity(), sparkle, 1.0);
        EXPECT_FLOAT_EQ(play->pika->getRotation(), turn + 1.5f);
    }
}

TEST_F(GameScenePeach, MovementAdvancesOneFramePerGameFrameAndHoldsItsLast) {
    start();
    holdRequest(GameScene::REQUEST_TAP);
    down(0, 320, 300);
    up(0, 320, 300);
    ASSERT_TRUE(play->currentAnim == GameScene::ANIM_PURU00 || play->currentAnim == GameScene::ANIM_PURU01);
    EXPECT_EQ(play->animFrame, 0);
    const int last = play->momo->getAnimation()->getMovementFrameCount(movementShown()) - 1;
    ASSERT_GT(last, 10);
    // The first step shows frame 0, so step k + 1 shows frame k; the ten steps past the end must
    // repeat the last frame instead of looping.
    for (int k = 0; k <= last + 10; ++k) {
        driver.step();
        ASSERT_EQ(frameShown(), std::min(k, last)) << k;
    }
    EXPECT_EQ(play->animFrame, last);
}

TEST_F(GameScenePeach, TapMovementFollowsTheRateAfterTheTapAndOneDraw) {
    struct Case {
        const char* name;
        int growthBefore;
        unsigned seed;
    };
    const Case cases[] = {
        {"low", 1000000, 1},
        {"low", 1000000, 2},
        {"just below half", 4970000, 3},
        {"half reached by this tap", 4980000, 4},
        {"high", 8000000, 5},
        {"high", 8000000, 6},
    };
    start();
    holdRequest(GameScene::REQUEST_TAP);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.name << " seed " << c.seed);
        g_GameStatus.growth = c.growthBefore;
        down(0, 320, 300);
        // Seeded after the press, so the release has to take this draw first; an earlier draw
        // would shift the sequence and pick the wrong variant.
        std::srand(c.seed);
        const bool second = std::rand() % 2 != 0;
        std::srand(c.seed);
        up(0, 320, 300);
        // The tap's own 20000 counts before the choice: 4980000 becomes 5000000 and is big,
        // 4970000 becomes 4990000 and is not.
        const bool big = c.growthBefore + 20000 >= 5000000;
        const int expected = big ? (second ? GameScene::ANIM_PURU11 : GameScene::ANIM_PURU10)
                                 : (second ? GameScene::ANIM_PURU01 : GameScene::ANIM_PURU00);
        EXPECT_EQ(play->currentAnim, expected);
        driver.step(12);  // the letter cooldown
    }
}

TEST_F(GameScenePeach, SlideAxisIsDecidedAgainNearRestAndThePoseFollowsTheDisplacement) {
    start();
    holdRequest(GameScene::REQUEST_SLIDE);
    down(0, 300, 300);
    move(0, 331, 300);
    ASSERT_EQ(play->slideAxis, GameScene::AXIS_HORIZONTAL);
    EXPECT_GT(play->slidePos, 0.3f);
    move(0, 300, 300);  // the same way back: at rest again
    ASSERT_FLOAT_EQ(play->slidePos, 0);

    move(0, 310, 305);  // within 15 points of the start: the axis stays
    EXPECT_EQ(play->slideAxis, GameScene::AXIS_HORIZONTAL);
    move(0, 300, 300);
    move(0, 300, 340);  // upwards from rest: now vertical, and up is negative
    EXPECT_EQ(play->slideAxis, GameScene::AXIS_VERTICAL);
    EXPECT_EQ(play->currentAnim, GameScene::ANIM_PURU_V_SLIDE);
    EXPECT_EQ(movementShown(), "puruVSlide");
    EXPECT_LT(play->slidePos, -0.3f);
    const int half = play->slideFrames / 2;
    // Maps positions -1..1 onto frames 0..2 * half with rest in the middle; with 40 frames half is
    // 20, so -0.5 shows frame 10.
    EXPECT_EQ(frameShown(), static_cast<int>(static_cast<float>(half) * play->slidePos + static_cast<float>(half)));

    move(0, 400, 340);  // far from rest the axis holds, and a sideways move does not shift it
    EXPECT_EQ(play->slideAxis, GameScene::AXIS_VERTICAL);
    EXPECT_LT(play->slidePos, -0.3f);
    move(0, 400, 250);  // downwards is positive
    EXPECT_GT(play->slidePos, 0.0f);
    EXPECT_EQ(frameShown(), static_cast<int>(static_cast<float>(half) * play->slidePos + static_cast<float>(half)));
    up(0, 400, 250);
}

TEST_F(GameScenePeach, TwitchReplacesASwingingSlideAndEndsItsGrowth) {
    start();
    holdRequest(GameScene::REQUEST_SLIDE);
    setRate(50);
    down(0, 300, 300);
    move(0, 340, 300);
    up(0, 340, 300);
    play->slidePos = 0.9f;
    play->slideVel = 0;
    // A counter at zero makes the twitch due in the next frame, and the rate of 50 set above
    // clears the limit of 30 it needs.
    play->hikuCounter = 0;
    int growth = g_GameStatus.growth;
    driver.step();  // the swing grows first, then the twitch takes over
    EXPECT_GT(g_GameStatus.growth, growth);
    ASSERT_TRUE(play->currentAnim == GameScene::ANIM_HIKU00 || play->currentAnim == GameScene::ANIM_HIKU01);
    growth = g_GameStatus.growth;
    driver.step(3);
    EXPECT_NE(play->slidePos, 0.0f);  // still swinging, but no longer growing
    EXPECT_EQ(g_GameStatus.growth, growth);
}

}  // namespace
