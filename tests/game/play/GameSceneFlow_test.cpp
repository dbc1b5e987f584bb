// The play's build, its ready sequence, the countdown and the end of the play.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <utility>
#include <vector>

#include "engine/armature/Armature.h"
#include "engine/core/Worker.h"
#include "engine/nodes/Label.h"
#include "engine/nodes/Menu.h"
#include "game/effects/Support.h"
#include "PlayFixture.h"
#include "support/RenderTestKit.h"

namespace {

using engine::nodes::Label;
using engine::nodes::Sprite;
using playtest::PlayTest;

class GameSceneFlow : public PlayTest {};

// The state between build() and the start of play: the play is already counted, and the clock
// holds its full 1200 frames, shown as 20.00, which makes 60 frames a second.
TEST_F(GameSceneFlow, BuildPlacesTheNodesWithTheirLayersAndLooks) {
    g_GameStatus.playCount = 7;
    build();
    EXPECT_EQ(g_GameStatus.playCount, 8);
    EXPECT_EQ(play->timeLeft, 1200);
    EXPECT_FALSE(play->isStarted);

    struct Named {
        const char* name;
        int z;
    };
    for (const Named& n : {Named{"BG_EFF", 3}, Named{"GAGE", 7}, Named{"GAGE_EFF", 7}, Named{"READY", 7},
                           Named{"GROWTH_DISP", 7}, Named{"TIME", 7}}) {
        engine::Node* node = play->getChildByName(n.name);
        ASSERT_NE(node, nullptr) << n.name;
        EXPECT_EQ(node->getLocalZOrder(), n.z) << n.name;
    }
    auto* glow = play->getChildByName<Sprite>("BG_EFF");
    // Fully transparent at first; the entry fade raises the opacity and leaves the grey as it is.
    EXPECT_EQ(glow->getOpacity(), 0);
    EXPECT_EQ(glow->getColor(), engine::Color3B(128, 128, 128));

    ASSERT_NE(play->bgPink, nullptr);
    EXPECT_EQ(play->bgPink->getLocalZOrder(), 3);
    EXPECT_EQ(play->bgPink->getBlendFunc(), Support::blendFuncOf(Support::BLEND_SCREEN));
    ASSERT_NE(play->pika, nullptr);
    EXPECT_FLOAT_EQ(play->pika->getScale(), 2.2f);
    EXPECT_EQ(play->pika->getBlendFunc(), Support::blendFuncOf(Support::BLEND_ADD));

    ASSERT_NE(play->momo, nullptr);
    EXPECT_EQ(play->momo->getLocalZOrder(), 4);
    EXPECT_EQ(play->momo->getPosition(), engine::Vec2(320, 192));
    EXPECT_EQ(play->momo->getAnimation()->getCurrentMovementName(), "start");
    EXPECT_EQ(play->slideFrames, 21);

    // The fill is anchored at its left edge, half of 528 left of the centre, at 320 - 264 = 56. It
    // starts with a rect of zero width, so widening the rect extends it to the right while the
    // left edge stays put.
    auto* fill = play->getChildByName<Sprite>("GAGE");
    EXPECT_EQ(fill->getAnchorPoint(), engine::Vec2(0, 0.5f));
    EXPECT_FLOAT_EQ(fill->getPositionX(), 320 - 528 * 0.5f);
    EXPECT_FLOAT_EQ(fill->getTextureRect().size.width, 0);
    auto* gaugeGlow = play->getChildByName<Sprite>("GAGE_EFF");
    EXPECT_FALSE(gaugeGlow->isVisible());
    EXPECT_EQ(gaugeGlow->getBlendFunc(), Support::blendFuncOf(Support::BLEND_ADD));
    EXPECT_FALSE(play->getChildByName("READY")->isVisible());
    ASSERT_NE(play->guide, nullptr);
    EXPECT_FALSE(play->guide->isVisible());

    auto* growth = play->getChildByName<Label>("GROWTH_DISP");
    EXPECT_EQ(growth->getString(), "0.00%");
    EXPECT_FLOAT_EQ(growth->getScale(), 1.0f);
    EXPECT_EQ(growth->getPosition(), engine::Vec2(320, 893.8f));
    auto* time = play->getChildByName<Label>("TIME");
    EXPECT_EQ(time->getString(), "20.00");
    EXPECT_FLOAT_EQ(time->getScale(), 1.0f);
    EXPECT_EQ(time->getColor(), engine::Color3B(50, 255, 50));
    EXPECT_TRUE(time->isVisible());
}

TEST_F(GameSceneFlow, BuildRowsStandInTheirPlacesAndAreDrawnInTheirOrder) {
    build();
    struct Row {
        const char* what;
        engine::Node* node;
        engine::Vec2 pos;
        int z;
        float scale;
        bool visible;
    };
    // Gives null unless exactly one sprite uses the image, so a missing and a doubled sprite both
    // stop at the null check below.
    auto one = [&](const char* image) -> engine::Node* {
        auto found = spritesOf(image);
        return found.size() == 1 ? found.front() : nullptr;
    };
    // The order of the rows is itself an expectation, since it becomes expectedOrder. The final
    // comparison takes in every child of the play, so a node added to the build needs a row here
    // at its place in the drawing order. Heights are fractions of the 960 high screen, such as
    // 0.93 for 892.8 and 0.84 for 806.4.
    const Row rows[] = {
        {"background", one("BgMain.png"), {320, 480}, 0, 1, true},
        {"background glow", play->getChildByName("BG_EFF"), {320, 480}, 3, 1, true},
        {"pink", play->bgPink, {320, 480}, 3, 1, true},
        {"sparkle", play->pika, {320, 480}, 3, 2.2f, true},
        {"peach", play->momo, {320, 192}, 4, 1, true},
        {"gauge frame", one("GrowthGageWaku.png"), {320, 892.8f}, 7, 1, true},
        {"gauge fill", play->getChildByName("GAGE"), {320 - 528 * 0.5f, 892.8f}, 7, 1, true},
        {"gauge glow", play->getChildByName("GAGE_EFF"), {320, 892.8f}, 7, 1, false},
        {"ready sign", play->getChildByName("READY"), {320, 576}, 7, 1.3f, false},
        {"guide", play->guide, {320, 672}, 7, 0.8f, false},
        {"growth label", play->getChildByName("GROWTH_DISP"), {320, 893.8f}, 7, 1, true},
        {"time label", play->getChildByName("TIME"), {320, 806.4f}, 7, 1, true},
    };
    std::vector<engine::Node*> expectedOrder;
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        ASSERT_NE(r.node, nullptr);
        EXPECT_NEAR(r.node->getPositionX(), r.pos.x, 1e-3);
        EXPECT_NEAR(r.node->getPositionY(), r.pos.y, 1e-3);
        EXPECT_EQ(r.node->getLocalZOrder(), r.z);
        EXPECT_FLOAT_EQ(r.node->getScaleX(), r.scale);
        EXPECT_FLOAT_EQ(r.node->getScaleY(), r.scale);
        EXPECT_EQ(r.node->isVisible(), r.visible);
        expectedOrder.push_back(r.node);
    }
    EXPECT_EQ(play->bgPink->getOpacity(), 0);
    EXPECT_EQ(play->pika->getOpacity(), 0);
    // Among equal z the later row is drawn on top.
    play->sortAllChildren();
    std::vector<engine::Node*> drawn;
    for (const auto& c : play->getChildren()) drawn.push_back(c.get());
    EXPECT_EQ(drawn, expectedOrder);
}

TEST_F(GameSceneFlow, ReadySoundsPlayAndTouchesDuringTheReadySignAreNotReceived) {
    build();
    driver.step(10);
    EXPECT_TRUE(play->getChildByName("READY")->isVisible());
    EXPECT_EQ(effects("Sound/Se/Ready.ogg"), 1);

    // One complete tap under the sign, then a press that outlasts it; neither may leave growth,
    // experience or a tap sound.
    down(0, 320, 300);
    up(0, 320, 300);
    // Held through the end of the ready sign and released in play: never claimed.
    down(0, 320, 300);
    runUntilStarted();
    EXPECT_EQ(effects("Sound/Se/Go.ogg"), 1);
    up(0, 320, 300);
    EXPECT_EQ(g_GameStatus.growth, 0);
    EXPECT_EQ(g_GameStatus.expPoints, 0);
    EXPECT_EQ(puni(), 0);
    // The sign is removed from the play, not just hidden, so looking it up after the start gives
    // null.
    EXPECT_EQ(play->getChildByName("READY"), nullptr);
}

TEST_F(GameSceneFlow, EntryFadesTheGlowInOverASecondAndTheGaugeGlowPulsesForever) {
    build();
    auto* glow = play->getChildByName<Sprite>("BG_EFF");
    // One second is 60 frames: 30 frames of fading reach about 127, and the next 30 the full 255.
    driver.step(31);  // the first frame only starts the fade
    EXPECT_NEAR(glow->getOpacity(), 127, 3);
    driver.step(30);
    EXPECT_EQ(glow->getOpacity(), 255);
    EXPECT_EQ(glow->getColor(), engine::Color3B(128, 128, 128));

    // Every 0.15 s it widens to (1.3, 3.5) while fading out, then starts again whole.
    auto* pulse = play->getChildByName<Sprite>("GAGE_EFF");
    float maxX = 0, maxY = 0;
    int minOpacity = 255, restarts = 0;
    // A restart is counted when the height drops from above 2 to 2 or less. That limit lies
    // between the whole size of 1 and the widest 3.5, so each round crosses it upwards once and
    // falls back once.
    bool wasWide = false;
    for (int i = 0; i < 60; ++i) {
        driver.step();
        maxX = std::max(maxX, pulse->getScaleX());
        maxY = std::max(maxY, pulse->getScaleY());
        minOpacity = std::min(minOpacity, static_cast<int>(pulse->getOpacity()));
        const bool wide = pulse->getScaleY() > 2.0f;
        if (wasWide && !wide) {
            ++restarts;
            EXPECT_LT(pulse->getScaleX(), 1.1f);
            EXPECT_GT(pulse->getOpacity(), 200);
        }
        wasWide = wide;
    }
    // 0.15 s is 9 frames, and the peak itself may fall between two of them. The tolerances are a
    // little more than one frame's share: 0.3 / 9 = 0.033 across, 2.5 / 9 = 0.28 in height and 255
    // / 9 = 28 in opacity.
    EXPECT_NEAR(maxX, 1.3f, 0.04f);
    EXPECT_NEAR(maxY, 3.5f, 0.3f);
    EXPECT_LT(minOpacity, 40);
    // 60 frames hold between six and seven rounds of 9; asking for five leaves room for rounds cut
    // off at either end.
    EXPECT_GE(restarts, 5);
}

// A mode and what the play must show once it has started; clock tells both whether the time label
// is visible and whether time runs down.
struct ModeCase {
    int mode;
    const char* music;
    bool guide, returnButton, clock;
};

class GameSceneModes : public PlayTest, public ::testing::WithParamInterface<ModeCase> {};

TEST_P(GameSceneModes, ChooseMusicGuideReturnButtonAndClock) {
    const ModeCase& c = GetParam();
    build(c.mode);
    runUntilStarted();
    // Stays false when the track was never played as well as when it was played without looping,
    // so one check covers both.
    bool looped = false;
    for (const auto& call : audio->calls())
        if (call.op == "playMusic" && call.path == c.music) looped = call.loop;
    EXPECT_TRUE(looped);
    EXPECT_EQ(play->guide->isVisible(), c.guide);
    EXPECT_EQ(play->getChildByName("RETURN_BTN") != nullptr, c.returnButton);
    EXPECT_EQ(play->getChildByName("TIME")->isVisible(), c.clock);
    // Read after the start and not taken as 1200, because the frame that starts a normal play
    // already counts one down. In endless mode the clock stays at 1200 throughout.
    const int before = play->timeLeft;
    driver.step(120);
    EXPECT_EQ(play->timeLeft, c.clock ? before - 120 : 1200);
}

// The last argument names the cases. Every mode but 0 is called Endless, so a third mode needs a
// name of its own: googletest refuses duplicates.
INSTANTIATE_TEST_SUITE_P(Play, GameSceneModes,
                         ::testing::Values(ModeCase{0, "Sound/Bgm/GamePlay.ogg", true, false, true},
                                           ModeCase{1, "Sound/Bgm/Endless.ogg", false, true, false}),
                         [](const auto& info) { return info.param.mode == 0 ? "Normal" : "Endless"; });

// Time is used up in frames 1 to 1200, and frame 1201 finds none left and ends the play. A tick
// sounds on frame 1 and every 60 frames after it, up to 1141; the red ones begin at 901, with five
// seconds to go.
TEST_F(GameSceneFlow, PlayLastsExactly1201PlayingFramesWithFifteenNormalAndFiveRedTicks) {
    build();
    std::vector<std::pair<int, bool>> ticks;  // playing frame, red
    int playingFrame = 0;
    audio->setObserver([&](const engine::audio::AudioCall& c) {
        if (c.op != "playEffect") return;
        if (c.path == "Sound/Se/TimeCount.ogg") ticks.push_back({playingFrame, false});
        if (c.path == "Sound/Se/TimeCountRed.ogg") ticks.push_back({playingFrame, true});
    });
    while (!play->isStarted) {
        // Set before the step, because the observer reads it while the step runs. A tick during
        // the ready sign would also be noted as frame 1 and show up as an extra entry.
        playingFrame = 1;
        driver.step();
    }
    // The frame that ended the ready sign already ticked and pulsed.
    EXPECT_EQ(play->timeLeft, 1199);
    EXPECT_FLOAT_EQ(play->timeDispPulse, 0.8f);
    driver.step();
    // Playing frame 2 scales the label from the values frame 1 left behind: 1 + 2 * (1 / 1200) +
    // 0.8, about 1.8017. The first part grows towards 3 as time runs out, and the pulse comes on
    // top.
    EXPECT_NEAR(play->getChildByName<Label>("TIME")->getScale(), 1 + 2 * (1 - 1199 / 1200.0) + 0.8, 1e-4);

    playingFrame = 2;
    // The limit of 2000 ends the loop if the play never does, and the frame count below then
    // fails.
    while (!play->isTimeOver && playingFrame < 2000) {
        ++playingFrame;
        driver.step();
    }
    EXPECT_EQ(playingFrame, 1201);
    // The observer refers to local variables of this test, so it is detached before they go out of
    // scope.
    audio->setObserver({});

    std::vector<std::pair<int, bool>> expected;
    for (int k = 0; k < 20; ++k) expected.push_back({1 + 60 * k, k >= 15});
    EXPECT_EQ(ticks, expected);
}

TEST_F(GameSceneFlow, TimeOverEndsThePlayWritesTheScreenshotAndAsksForTheResultThreeSecondsLater) {
    start();
    // Skips the countdown: the next frame uses up the last unit, and the one after that finds zero
    // and ends the play.
    play->timeLeft = 1;
    setRate(12.5f);
    driver.step();  // the last tick frame
    EXPECT_FALSE(play->isTimeOver);
    driver.step();  // the frame after it ends the play
    ASSERT_TRUE(play->isTimeOver);

    EXPECT_FALSE(play->guide->isVisible());
    EXPECT_EQ(play->slideAxis, GameScene::AXIS_NONE);
    EXPECT_EQ(effects("Sound/Se/End.ogg"), 1);
    EXPECT_EQ(SoundManager::getInstance()->fadeFrames, 20);
    auto* time = play->getChildByName<Label>("TIME");
    EXPECT_EQ(time->getString(), "00.00");
    EXPECT_EQ(time->getColor(), engine::Color3B(255, 50, 50));
    // The peach is an armature too, so the end sign is picked out by its name; the flag stays
    // false when there is none.
    bool endShown = false;
    for (auto* a : childrenOf<engine::armature::Armature>())
        if (a->getArmatureName() == "End") {
            endShown =
                a->getAnimation()->getCurrentMovementName() == "End" && a->getPosition() == engine::Vec2(320, 768);
            EXPECT_EQ(a->getLocalZOrder(), 7);
        }
    EXPECT_TRUE(endShown);

    // Encoded in the background: whole once the worker says so.
    driver.context().get<engine::Worker>().awaitFile(writable + "/screenshot.jpg");
    std::ifstream shot(writable + "/screenshot.jpg", std::ios::binary);
    ASSERT_TRUE(shot.good());
    std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(shot)), {});
    ASSERT_GT(bytes.size(), 1000u);
    // FF D8 opens every JPEG file. The bytes are kept as unsigned char, since a signed char would
    // compare as negative.
    EXPECT_EQ(bytes[0], 0xFF);
    EXPECT_EQ(bytes[1], 0xD8);
    ASSERT_TRUE(play->screenShotTexture);
    EXPECT_EQ(play->screenShotTexture->image().width(), 640);
    EXPECT_EQ(play->screenShotTexture->image().height(), 960);

    // Touches are off and growth is final.
    const int growth = g_GameStatus.growth;
    down(0, 320, 300);
    up(0, 320, 300);
    // Called directly, past the touch handling, to show that the growth methods themselves refuse
    // once time is over.
    play->addTouchGrowth(20000);
    play->addSlideGrowth(20000);
    EXPECT_EQ(g_GameStatus.growth, growth);
    EXPECT_EQ(puni(), 0);

    // Three seconds are 180 frames from the end of the play: nothing is asked for after 179, and
    // the next frame asks for the result.
    driver.step(179);
    EXPECT_EQ(SceneChangeScene::pendingNext, SceneChangeScene::NEXT_NONE);
    driver.step();
    EXPECT_EQ(SceneChangeScene::pendingNext, SceneChangeScene::NEXT_RESULT);
    EXPECT_TRUE(driver.director().isInTransition());
}

TEST_F(GameSceneFlow, EndlessReturnButtonEndsThePlayOnceAndHidesItself) {
    start(1);
    auto* back = play->getChildByName<engine::Menu>("RETURN_BTN");
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->getPosition(), engine::Vec2(576, 96));
    EXPECT_EQ(back->getLocalZOrder(), 7);

    down(0, 576, 96);
    up(0, 576, 96);
    EXPECT_TRUE(play->isTimeOver);
    EXPECT_FALSE(back->isVisible());
    EXPECT_EQ(puni(), 1);
    EXPECT_EQ(g_GameStatus.growth, 0);  // the button took the touch, not the peach

    // A second tap on the hidden button must not end the play again, so the end sound still counts
    // one.
    down(0, 576, 96);
    up(0, 576, 96);
    EXPECT_EQ(effects("Sound/Se/End.ogg"), 1);
    driver.step(180);
    EXPECT_EQ(SceneChangeScene::pendingNext, SceneChangeScene::NEXT_RESULT);
}

// Growth is kept in units of which 100000 make one percent, so rate 10 is 1000000 and the tap's
// 2000 are 0.02 %. Draining takes 10000 a frame, a tenth of a percent: after 55 quiet frames
// 1002000 becomes 992000, then 982000.
TEST_F(GameSceneFlow, EndlessGrowthDrainsFromThe56thIdleFrameDownToZero) {
    start(1);
    setRate(10);
    down(0, 320, 300);
    up(0, 320, 300);
    const int afterTap = g_GameStatus.growth;
    EXPECT_EQ(afterTap, 1000000 + 2000);
    driver.step(55);
    EXPECT_EQ(g_GameStatus.growth, afterTap);
    driver.step();
    EXPECT_EQ(g_GameStatus.growth, afterTap - 10000);
    driver.step();
    EXPECT_EQ(g_GameStatus.growth, afterTap - 20000);

    // Less than one frame's drain is left, so the loss has to stop at zero and not reach -5000.
    // The quiet spell goes on, so the very next frame drains.
    g_GameStatus.growth = 5000;
    driver.step();
    EXPECT_EQ(g_GameStatus.growth, 0);
}

TEST_F(GameSceneFlow, WholePlayOnTheRealAssetsReportsNothingMissing) {
    // Set up before start(), so that errors reported while the play is being built are collected
    // as well.
    testsupport::ErrorLog log;
    start();
    for (int i = 0; i < 3; ++i) {
        down(0, 300, 300);
        up(0, 300, 300);
        driver.step(20);
    }
    // A slide that turns round: 60 up, then 110 down, which takes the play through its slide
    // handling in both directions.
    down(0, 300, 300);
    move(0, 300, 360);
    move(0, 300, 250);
    up(0, 300, 250);
    setRate(90);  // twitches with bubbles, full drops
    // More than the 1201 frames of a whole normal play, so it is over no matter how many the taps
    // have used.
    driver.step(1300);
    EXPECT_TRUE(play->isTimeOver);
    // The message after the check is evaluated only on failure, so front() is not called on an
    // empty list.
    EXPECT_TRUE(log.errors().empty()) << log.errors().front();
}

// The counterpart of the endless drain: 200 quiet frames are well past the 55 that endless mode
// allows, and growth stays exactly where it was set.
TEST_F(GameSceneFlow, NormalModeNeverDrains) {
    start();
    setRate(10);
    driver.step(200);
    EXPECT_EQ(g_GameStatus.growth, 1000000);
}

}  // namespace
