// The letters with their cooldowns and odds, the idle twitch with its bubble,
// the hearts and the water drops.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <numbers>
#include <set>
#include <string>
#include <vector>

#include "game/effects/Support.h"
#include "PlayFixture.h"

namespace {

using engine::nodes::Sprite;
using playtest::PlayTest;

// Exercises what the play throws up in response to gestures and idling, either by calling setMoji,
// setHikuHiku and setHeartMark directly or by stepping frames until a reaction comes by itself.
// Random outcomes are predicted by seeding std::rand, drawing in the play's order, and seeding
// again before the call, so adding, removing or reordering a draw in the play breaks these tests.
// Letters are held back by scheduled cooldowns; loops that spawn many without stepping frames
// therefore unschedule the timers first. Sprites that remove themselves are held by a RefPtr while
// they are inspected.
class GameSceneReactions : public PlayTest {
protected:
    // Bubbles shown over `frames` frames, each once, by image name.
    std::vector<std::string> bubblesOver(int frames, bool* twitched = nullptr) {
        // Holding references keeps removed bubbles alive, so a later bubble cannot be created at
        // the same address and be mistaken for one already counted.
        std::vector<engine::RefPtr<Sprite>> seen;
        std::vector<std::string> names;
        for (int i = 0; i < frames; ++i) {
            driver.step();
            // The flag is raised but not cleared here, so the caller has to pass it in as false; a
            // null pointer skips the check.
            if (twitched &&
                (play->currentAnim == GameScene::ANIM_HIKU00 || play->currentAnim == GameScene::ANIM_HIKU01))
                *twitched = true;
            for (Sprite* s : spritesOf("Hukidasi_")) {
                bool known = false;
                for (auto& k : seen) known = known || k.get() == s;
                if (known) continue;
                seen.emplace_back(s);
                names.push_back(s->getTexture()->path());
            }
        }
        return names;
    }
};

// In these calls the first argument selects slide letters over tap letters, the second tells a
// slide's start from its end, and the third says whether the gesture matches the request. Taps,
// slide starts and slide ends each have a cooldown of their own, which is why three letters can
// appear within one tap cooldown.
TEST_F(GameSceneReactions, LetterCooldownsArePerFamilyWithASharedTapTimer) {
    start();
    play->setMoji(false, false, true);
    EXPECT_EQ(letters(), 1);
    driver.step(6);  // 0.1 s
    play->setMoji(false, false, true);
    EXPECT_EQ(letters(), 1);
    play->setMoji(true, true, true);
    EXPECT_EQ(letters(), 2);
    play->setMoji(true, false, true);
    EXPECT_EQ(letters(), 3);
    EXPECT_EQ(play->mojiCount, 3);
    // The slide letters left the running tap timer alone: it ends 0.14 s after the tap.
    driver.step(2);
    // Eight frames after the tap are 0.133 s, still short of the cooldown; the ninth makes 0.15 s
    // and ends it.
    EXPECT_TRUE(play->isScheduled(GameScene::kMojiWait));
    driver.step(1);
    EXPECT_FALSE(play->isScheduled(GameScene::kMojiWait));
    play->setMoji(false, false, true);
    EXPECT_EQ(letters(), 4);

    // A slide letter starts the tap timer when it is not running.
    driver.step(30);
    ASSERT_FALSE(play->isScheduled(GameScene::kMojiWait));
    play->setMoji(true, true, false);
    EXPECT_TRUE(play->isScheduled(GameScene::kMojiWaitSlideOn));
    EXPECT_TRUE(play->isScheduled(GameScene::kMojiWait));
    const int before = play->mojiCount;
    // Both calls are blocked: the slide letter above armed the tap timer along with its own, so
    // neither may add to the count.
    play->setMoji(false, false, true);
    play->setMoji(true, true, false);
    EXPECT_EQ(play->mojiCount, before);
    // A letter holds the idle twitch back for 55 frames.
    EXPECT_EQ(play->hikuCounter, 55);
}

TEST_F(GameSceneReactions, LettersAlternateSidesFirstOnTheRight) {
    start();
    for (int i = 1; i <= 4; ++i) {
        SCOPED_TRACE(i);
        play->setMoji(false, false, true);
        Moji* moji = childrenOf<Moji>().back();
        const bool right = i % 2 == 1;
        EXPECT_EQ(moji->getPositionX() > 320, right);
        // The lowest place a letter can take is the shortest distance, 150, at 45 degrees: about
        // 106 above the centre at 192. The 1 taken off absorbs rounding.
        EXPECT_GT(moji->getPositionY(), 192 + 150 * std::sin(45 / 180.0 * std::numbers::pi) - 1);
        EXPECT_EQ(moji->getRotation() > 0, right);
        EXPECT_EQ(moji->getLocalZOrder(), 6);
        // Nine frames outlast the 0.14 s tap cooldown; with fewer the next call would spawn
        // nothing and back() would return the old letter.
        driver.step(9);
    }
}

TEST_F(GameSceneReactions, LetterDrawsItsRandomNumbersInOrder) {
    start();
    play->mojiCount = 1;  // the next letter is the second: left side
    const float scale = play->momoScale;
    for (unsigned seed : {3u, 11u, 42u}) {
        SCOPED_TRACE(seed);
        std::srand(seed);
        // These five draws have to stay in this sequence: look, variant, distance, angle, shape.
        // Two more for the drift follow in the play but do not affect the values checked here.
        const int r = std::rand() % 100;
        const int variant = std::rand() % 4;
        const float d = 150.0f + static_cast<float>(std::rand() % 300) * scale;
        const int r2 = std::rand() % 40;
        const bool wide = std::rand() % 2 != 0;
        std::srand(seed);
        // Spawning raises the count, so it is set back for each seed; otherwise every second
        // letter would land on the right.
        play->mojiCount = 1;
        // The previous seed's letter left its cooldown running, and no frames pass in this loop to
        // end it.
        play->unschedule(GameScene::kMojiWaitSlide);
        play->unschedule(GameScene::kMojiWait);
        play->setMoji(true, false, false);  // slide end against the request
        Moji* moji = childrenOf<Moji>().back();
        char name[40];
        // Against the request the chance is 0, but the comparison includes equality, so a draw of
        // exactly 0 still gives the C look, one time in a hundred.
        std::snprintf(name, sizeof name, r == 0 ? "Moji_Slide_C_%02d.png" : "Moji_Slide_%02d.png", variant);
        EXPECT_EQ(frameOf(moji), name);
        // The left side covers 95 to 134 degrees, just past straight up, and the tilt grows with
        // it from -5 to -16.7.
        const double angle = (95.0 + r2) / 180.0 * std::numbers::pi;
        EXPECT_NEAR(moji->getPositionX(), 320 + d * std::cos(angle), 1e-3);
        EXPECT_NEAR(moji->getPositionY(), 192 + d * std::sin(angle), 1e-3);
        EXPECT_FLOAT_EQ(moji->getRotation(), -5.0f - 0.3f * static_cast<float>(r2));
        // A letter is born flat, stretched along one axis and zero on the other, and takes its
        // real proportions while it grows.
        EXPECT_FLOAT_EQ(moji->getScaleX(), wide ? 8.0f : 0.0f);
        EXPECT_FLOAT_EQ(moji->getScaleY(), wide ? 0.0f : 6.0f);
    }
    // Grown to size x momoScale, then gone after 0.7 s.
    Moji* last = childrenOf<Moji>().back();
    engine::RefPtr<Moji> hold(last);
    // 41 frames are 0.683 s, just before the end; the 42nd reaches 0.7 s and removes the letter.
    driver.step(41);
    EXPECT_NEAR(last->getScaleX(), 0.8f * scale, 0.05f);
    EXPECT_EQ(last->getParent(), play);
    driver.step(1);
    EXPECT_EQ(last->getParent(), nullptr);
}

TEST_F(GameSceneReactions, EndlessRewardLetterOddsFollowTheRate) {
    struct Case {
        float rate;
        int chance;  // r <= chance picks the C look
        int minPercent, maxPercent;
    };
    const int draws = 400;
    // Draws run from 0 to 99 and equality counts, so a chance of 50 wins 51 of 100 and 99 already
    // wins every time.
    for (const Case& c : {Case{0, 0, 0, 4}, Case{50, 50, 43, 59}, Case{99, 99, 100, 100}, Case{150, 100, 100, 100}}) {
        SCOPED_TRACE(c.rate);
        start(1, 5);
        setRate(c.rate);
        const unsigned seed = 1234u + static_cast<unsigned>(c.rate);
        std::srand(seed);
        int expected = 0;
        // Replays the sequence for the whole run: one deciding draw per letter, then six that must
        // be skipped to stay in step with the play.
        for (int i = 0; i < draws; ++i) {
            expected += std::rand() % 100 <= c.chance;
            for (int k = 0; k < 6; ++k) std::rand();  // variant, distance, side, shape, drift x2
        }
        std::srand(seed);
        int reward = 0;
        for (int i = 0; i < draws; ++i) {
            play->unschedule(GameScene::kMojiWait);
            play->setMoji(false, false, false);  // endless ignores the request
            reward += frameOf(childrenOf<Moji>().back()).rfind("Moji_C_", 0) == 0;
        }
        EXPECT_EQ(reward, expected);
        // Compared as whole numbers: at rate 50 the reward count has to lie between 172 and 236 of
        // the 400 letters. This guards the odds themselves, apart from the exact replay above.
        EXPECT_GE(reward * 100, c.minPercent * draws);
        EXPECT_LE(reward * 100, c.maxPercent * draws);
        // No frame was stepped, so no letter has expired and the count shows that each call really
        // spawned one.
        EXPECT_EQ(letters(), draws);
    }
}

TEST_F(GameSceneReactions, NormalModeRewardLetterOnlyForTheRequest) {
    start();
    int reward[2] = {0, 0};
    for (int i = 0; i < 200; ++i) {
        for (int matches = 0; matches < 2; ++matches) {
            play->unschedule(GameScene::kMojiWait);
            play->setMoji(false, false, matches == 1);
            reward[matches] += frameOf(childrenOf<Moji>().back()).rfind("Moji_C_", 0) == 0;
        }
    }
    EXPECT_EQ(reward[1], 200);
    // Without a match the look still comes up on a draw of 0, about 2 times in 200; 10 leaves room
    // for chance.
    EXPECT_LE(reward[0], 10);
}

TEST_F(GameSceneReactions, OnomatopoeiaOffSpawnsNoLetterAndNoTwitch) {
    g_GameData.optOnomatope = false;
    start();
    holdRequest(GameScene::REQUEST_TAP);
    play->setMoji(false, false, true);
    play->setMoji(true, true, true);
    down(0, 300, 300);
    up(0, 300, 300);
    EXPECT_EQ(letters(), 0);
    EXPECT_EQ(play->mojiCount, 0);
    EXPECT_EQ(hearts(), 1);  // hearts are not letters
    // A high rate would make twitches frequent, so their absence over 300 frames comes from the
    // option.
    setRate(90);
    bool twitched = false;
    EXPECT_TRUE(bubblesOver(300, &twitched).empty());
    EXPECT_FALSE(twitched);
}

TEST_F(GameSceneReactions, TwitchNeedsARateAbove30AndAbove80AlwaysShowsTheHappyBubble) {
    struct Case {
        float rate;
        bool twitches;
        bool allHappy;
    };
    // The limits are exclusive: 30 does not twitch and 31 does. Between them and the happy range
    // the happy bubble stays a rare draw, under a tenth of those seen.
    for (const Case& c : {Case{0, false, false}, Case{30, false, false}, Case{31, true, false}, Case{81, true, true}}) {
        SCOPED_TRACE(c.rate);
        setRate(c.rate);  // from the build on
        start();
        bool twitched = false;
        const std::vector<std::string> bubbles = bubblesOver(600, &twitched);
        EXPECT_EQ(twitched, c.twitches);
        EXPECT_EQ(!bubbles.empty(), c.twitches);
        int happy = 0;
        for (const std::string& b : bubbles) happy += b.rfind("Hukidasi_1", 0) == 0;
        if (c.allHappy) {
            EXPECT_EQ(happy, static_cast<int>(bubbles.size()));
        } else if (c.twitches) {
            EXPECT_LT(happy * 10, static_cast<int>(bubbles.size()));
        }
    }
}

TEST_F(GameSceneReactions, BubbleDigitAndPlaceFollowTheirDraws) {
    start();
    const float scale = play->momoScale;
    int happy = 0;
    for (unsigned seed = 1; seed <= 300; ++seed) {
        SCOPED_TRACE(seed);
        std::srand(seed);
        // The draws are the bubble's kind, its picture, x, y and the movement. The place is an
        // offset of -100..99 across and 150..249 up, scaled with the peach.
        const int a = std::rand() % 100;
        const int b = std::rand() % 3;
        const int x = std::rand() % 200 - 100;
        const int y = std::rand() % 100 + 150;
        const bool second = std::rand() % 100 > 49;
        std::srand(seed);
        play->setHikuHiku(0);
        std::vector<Sprite*> bubbles = spritesOf("Hukidasi_");
        ASSERT_EQ(bubbles.size(), 1u);
        char name[32];
        // The first digit is the kind and the second the picture: a = 0 and b = 2 give
        // Hukidasi_12.png, a = 37 and b = 2 give Hukidasi_02.png.
        std::snprintf(name, sizeof name, "Hukidasi_%d%d.png", a == 0 ? 1 : 0, b);
        EXPECT_EQ(bubbles[0]->getTexture()->path(), name);
        happy += a == 0;
        EXPECT_FLOAT_EQ(bubbles[0]->getPositionX(), 320 + static_cast<float>(x) * scale);
        EXPECT_FLOAT_EQ(bubbles[0]->getPositionY(), 192 + static_cast<float>(y) * scale);
        EXPECT_EQ(bubbles[0]->getLocalZOrder(), 6);
        EXPECT_EQ(play->currentAnim, second ? GameScene::ANIM_HIKU01 : GameScene::ANIM_HIKU00);
        // Without this the next seed would find two bubbles and fail the size check, since no
        // frames pass to expire the old one.
        bubbles[0]->removeFromParent();
    }
    EXPECT_GT(happy, 0);  // chance 0 still shows it when the draw is 0
}

TEST_F(GameSceneReactions, TwitchesAndDropsGoOnAfterTimeOver) {
    start();
    setRate(90);
    play->timeOver();
    ASSERT_TRUE(play->isTimeOver);
    engine::armature::Bone* drop = play->momo->getBone("waterTop00");
    ASSERT_NE(drop, nullptr);
    bool twitched = false;
    EXPECT_FALSE(bubblesOver(150, &twitched).empty());
    EXPECT_TRUE(twitched);
    std::set<float> sizes;
    for (int i = 0; i < 10; ++i) {
        driver.step();
        sizes.insert(drop->getScaleX());
    }
    // Ten frames with at least three different widths show that the size is drawn anew while the
    // play is over, not frozen at its last value.
    EXPECT_GE(sizes.size(), 3u);  // still jittering
    EXPECT_EQ(letters(), 0);
}

TEST_F(GameSceneReactions, HeldSlideNeverTwitches) {
    start();
    setRate(90);
    down(0, 300, 300);
    move(0, 340, 300);
    ASSERT_EQ(play->slideAxis, GameScene::AXIS_HORIZONTAL);
    bool twitched = false;
    EXPECT_TRUE(bubblesOver(400, &twitched).empty());
    EXPECT_FALSE(twitched);
    EXPECT_EQ(play->currentAnim, GameScene::ANIM_PURU_H_SLIDE);
}

TEST_F(GameSceneReactions, HeartSizeFollowsTheRate) {
    struct Case {
        float rate, scale;
    };
    // The scale runs linearly from 0.75 to 1.5 and stops growing at 100 %, so 250 looks the same
    // as 100.
    for (const Case& c : {Case{0, 0.75f}, Case{100, 1.5f}, Case{250, 1.5f}}) {
        SCOPED_TRACE(c.rate);
        start();
        setRate(c.rate);
        play->setHeartMark({200, 400});
        Sprite* heart = spritesOf("Heart.png").back();
        EXPECT_EQ(heart->getLocalZOrder(), 5);
        EXPECT_EQ(heart->getBlendFunc(), Support::blendFuncOf(Support::BLEND_SCREEN));
        engine::RefPtr<Sprite> hold(heart);
        driver.step(29);  // of 30
        EXPECT_NEAR(heart->getScale(), c.scale, 0.02f);
        // The shortest rise is 150 at full size and shrinks with the heart: at rate 0 it is 75, of
        // which 95 % must be covered one frame before the end.
        EXPECT_GE(heart->getPositionY(), 400 + 0.95f * 150 * c.scale / 1.5f);
        EXPECT_LE(heart->getOpacity(), 20);
        driver.step(1);
        EXPECT_EQ(heart->getParent(), nullptr);
    }
}

TEST_F(GameSceneReactions, HeartAndLetterDriftByTheirLastTwoDrawsInOrder) {
    start();
    setRate(40);
    // The drift factor at a rate of 40 is 0.7; it scales the heart's path but not the letter's.
    const float m = 0.5f + 0.5f * 0.4f;
    for (unsigned seed : {5u, 17u, 23u}) {
        SCOPED_TRACE(seed);
        std::srand(seed);
        const int ra = std::rand();
        const int rb = std::rand();
        std::srand(seed);
        play->setHeartMark({200, 400});
        engine::RefPtr<Sprite> heart(spritesOf("Heart.png").back());

        std::srand(seed);
        for (int k = 0; k < 5; ++k) std::rand();  // r, variant, distance, side, shape
        const int la = std::rand();
        const int lb = std::rand();
        std::srand(seed);
        play->unschedule(GameScene::kMojiWait);
        play->setMoji(false, false, true);
        engine::RefPtr<Moji> letter(childrenOf<Moji>().back());
        // Read before stepping, because the letter starts to drift from here and its starting
        // place is random.
        const engine::Vec2 from = letter->getPosition();

        driver.step(42);  // both have run their course and removed themselves
        ASSERT_EQ(heart->getParent(), nullptr);
        ASSERT_EQ(letter->getParent(), nullptr);
        EXPECT_NEAR(heart->getPositionX(), 200 + static_cast<float>(ra % 400 - 200) * m, 1e-3);
        // The rise has five possible values, 150 to 270 in steps of 30, so at 0.7 it lies between
        // 105 and 189.
        EXPECT_NEAR(heart->getPositionY(), 400 + static_cast<float>((rb % 5 + 5) * 30) * m, 1e-3);
        EXPECT_NEAR(letter->getPositionX(), from.x + static_cast<float>(la % 80 - 40), 1e-3);
        EXPECT_NEAR(letter->getPositionY(), from.y + static_cast<float>((lb % 3 + 3) * 10), 1e-3);
    }
}

TEST_F(GameSceneReactions, WaterDropsGrowWithTheRate) {
    struct Case {
        float rate;
        float lo, hi;  // factor k times (momoScale .. momoScale + 0.25)
    };
    start();
    // The factor is the rate divided by 50, held at 1: 25 gives half-size drops, 50 and 200 full
    // ones, and 0 makes them vanish.
    for (const Case& c : {Case{0, 0, 0}, Case{25, 0.5f, 0.5f}, Case{50, 1, 1}, Case{200, 1, 1}}) {
        SCOPED_TRACE(c.rate);
        setRate(c.rate);
        driver.step();
        // Read after the step, since that frame both eased the peach's size and used it for the
        // drops.
        const float m = play->momoScale;
        for (const char* bone : {"waterTop00", "waterTop04", "waterBot02"}) {
            auto* b = play->momo->getBone(bone);
            ASSERT_NE(b, nullptr);
            EXPECT_GE(b->getScaleX(), c.lo * m - 1e-4f);
            EXPECT_LE(b->getScaleX(), c.hi * (m + 0.25f) + 1e-4f);
            EXPECT_GE(b->getScaleY(), c.lo * m - 1e-4f);
        }
    }
}

}  // namespace
