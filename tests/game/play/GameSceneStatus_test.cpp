// The head-up display, and how the play looks at about 60 % growth.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "engine/nodes/Label.h"
#include "engine/render/Renderer.h"
#include "PlayFixture.h"
#include "support/ScreenBounds.h"

namespace {

using engine::Color3B;
using engine::nodes::Label;
using engine::nodes::Sprite;
using playtest::PlayTest;

class GameSceneStatus : public PlayTest {
protected:
    Label* timeLabel() { return play->getChildByName<Label>("TIME"); }
};

TEST_F(GameSceneStatus, TimeLabelTextAndColourByTimeLeft) {
    struct Case {
        int t;
        const char* text;
        Color3B colour;
    };
    const Case cases[] = {
        {1200, "20.00", {50, 255, 50}},
        {600, "10.00", {50, 255, 50}},
        {599, "09.98", {255, 255, 50}},
        {300, "05.00", {255, 255, 50}},
        // 255 sin(29.9) truncates to -254, whose low 8 bits are 2.
        {299, "04.98", {255, 2, 2}},
        {1, "00.01", {255, 25, 25}},
        {0, "00.00", {255, 50, 50}},
    };
    build();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.t);
        play->timeLeft = c.t;
        play->timeDispPulse = 0;
        play->updateStatusDisp();
        EXPECT_EQ(timeLabel()->getString(), c.text);
        EXPECT_EQ(timeLabel()->getColor(), c.colour);
        EXPECT_FLOAT_EQ(timeLabel()->getScale(), 1 + 2 * (1 - c.t / 1200.0f));
    }
}

TEST_F(GameSceneStatus, GaugeGlowAndGrowthLabelByRate) {
    struct Case {
        float rate;
        float fillWidth;
        bool glow;
        const char* text;
        float scale;
    };
    const Case cases[] = {
        {0, 0, false, "0.00%", 1},      {50, 264, false, "50.00%", 2},  {99.99f, 527.94722f, false, "99.99%", 2.9998f},
        {100, 528, true, "100.00%", 3}, {150, 528, true, "150.00%", 3},
    };
    build();
    auto* fill = play->getChildByName<Sprite>("GAGE");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rate);
        setRate(c.rate);
        play->growthDispPulse = 0;
        play->updateStatusDisp();
        EXPECT_FLOAT_EQ(fill->getTextureRect().origin.x, 0);
        EXPECT_NEAR(fill->getTextureRect().size.width, c.fillWidth, 1e-3);
        EXPECT_FLOAT_EQ(fill->getTextureRect().size.height, 36);
        EXPECT_EQ(play->getChildByName("GAGE_EFF")->isVisible(), c.glow);
        auto* growth = play->getChildByName<Label>("GROWTH_DISP");
        EXPECT_EQ(growth->getString(), c.text);
        EXPECT_NEAR(growth->getScale(), c.scale, 1e-4);
        EXPECT_NEAR(play->growthDispScale, c.scale, 1e-4);
    }
}

// The growth label's largest look: the widest text, the rate at the cap, at the
// largest scale, 3 plus the pulse of the gain that reached it; and the time label at
// its largest, in the last frame with its tick's pulse. The growth label keeps a
// margin to the screen's edges and stays clear of the time label; at scale 1 it
// sits inside the gauge.
TEST_F(GameSceneStatus, TheLabelsFitTheScreenTheGaugeAndEachOther) {
    build();
    auto* growth = play->getChildByName<Label>("GROWTH_DISP");
    g_GameStatus.growth = 0;
    play->growthDispPulse = 0;
    play->updateStatusDisp();
    ASSERT_FLOAT_EQ(growth->getScale(), 1);
    const engine::Rect gauge = play->getChildByName("GAGE_EFF")->getBoundingBox();
    const engine::Rect small = testsupport::inkOnScreen(*growth);
    EXPECT_GE(small.minX(), gauge.minX());
    EXPECT_LE(small.maxX(), gauge.maxX());
    EXPECT_GE(small.minY(), gauge.minY());
    EXPECT_LE(small.maxY(), gauge.maxY());

    g_GameStatus.growth = 999999999;
    play->growthDispPulse = 1.5f;  // half the base scale of 3
    play->timeLeft = 1;
    play->timeDispPulse = 0.8f;
    play->updateStatusDisp();
    ASSERT_EQ(growth->getString(), "10000.00%");
    ASSERT_FLOAT_EQ(growth->getScale(), 4.5f);
    ASSERT_GT(timeLabel()->getScale(), 3.7f);
    const engine::Rect large = testsupport::inkOnScreen(*growth), time = testsupport::inkOnScreen(*timeLabel());
    constexpr float kMargin = 16;
    EXPECT_GE(large.minX(), kMargin);
    EXPECT_LE(large.maxX(), 640 - kMargin);
    EXPECT_GE(large.minY(), time.maxY());
}

TEST_F(GameSceneStatus, PulsesAddToTheScaleAndDecay) {
    build();
    play->timeDispPulse = 0.8f;
    play->growthDispPulse = 0.5f;
    play->updateStatusDisp();
    EXPECT_FLOAT_EQ(timeLabel()->getScale(), 1.8f);
    EXPECT_FLOAT_EQ(play->getChildByName<Label>("GROWTH_DISP")->getScale(), 1.5f);
    for (int i = 1; i < 26; ++i) play->updateStatusDisp();
    EXPECT_GE(play->timeDispPulse, 0.01f);
    play->updateStatusDisp();
    EXPECT_LT(play->timeDispPulse, 0.01f);  // 27 calls

    // A noticeable gain pulses the growth label by half its base scale.
    start();
    holdRequest(GameScene::REQUEST_TAP);
    setRate(50);
    driver.step();
    down(0, 300, 300);
    up(0, 300, 300);
    EXPECT_NEAR(play->growthDispPulse, 0.5f * play->growthDispScale, 1e-5);
}

TEST_F(GameSceneStatus, EndlessLeavesTheTimeLabelHiddenAndUntouched) {
    build(1);
    EXPECT_FALSE(timeLabel()->isVisible());
    EXPECT_EQ(timeLabel()->getString(), "");
    play->timeLeft = 100;
    play->updateStatusDisp();
    EXPECT_EQ(timeLabel()->getString(), "");
}

TEST_F(GameSceneStatus, ScreenshotHoldsThePlayAsLastDrawn) {
    start();
    setRate(70);
    driver.step(60);
    auto& renderer = driver.context().get<engine::render::Renderer>();
    driver.director().setDrawingEnabled(true);
    driver.step();
    play->screenShot();
    ASSERT_TRUE(play->screenShotTexture);
    const engine::render::Image& shot = play->screenShotTexture->image();
    ASSERT_EQ(shot.width(), renderer.framebuffer().width());
    ASSERT_EQ(shot.height(), renderer.framebuffer().height());
    int differing = 0;
    for (int y = 0; y < shot.height(); y += 8)
        for (int x = 0; x < shot.width(); x += 8) {
            const engine::Color4B a = shot.pixel(x, y), b = renderer.pixelAt(x, y);
            differing += std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b) > 6;
        }
    EXPECT_EQ(differing, 0);
}

// Renders the play at about 60 % after a few taps and a slide; keeps the PNG in the
// test's scratch directory (and at $FUWARIKA_PLAY_SHOT when that is set).
TEST_F(GameSceneStatus, PlayAtSixtyPercentShowsAPartlyFilledGauge) {
    start(0, 9);
    holdRequest(GameScene::REQUEST_TAP);
    setRate(59.0f);
    driver.step(120);  // the peach grows into its size
    for (int i = 0; i < 5; ++i) {
        down(0, 260.0f + 30 * i, 330);
        up(0, 260.0f + 30 * i, 330);
        driver.step(10);
    }
    driver.step(4);
    auto& renderer = driver.context().get<engine::render::Renderer>();
    driver.director().setDrawingEnabled(true);
    driver.step();
    const std::string path = writable + "/play60.png";
    ASSERT_TRUE(renderer.savePng(path));
    if (const char* extra = std::getenv("FUWARIKA_PLAY_SHOT")) renderer.savePng(extra);

    EXPECT_NEAR(g_GameStatus.getGrowthRate(), 60.0f, 0.5f);
    // The gauge row (y 892.8 up is row 67 down), clear of the growth label at both
    // ends: the pink fill on the left, the darker bare track on the right.
    auto lum = [&](int x) {
        engine::Color4B p = renderer.pixelAt(x, 67);
        return p.r + p.g + p.b;
    };
    EXPECT_GT(lum(70), lum(560) + 100);
    EXPECT_GT(renderer.pixelAt(70, 67).r, 230);
}

}  // namespace
