/*
 * Exercises how a layer registers for touches and keys and how it fades to another scene, using
 * real event dispatch on a headless driver. A probe layer writes down the handlers that run, so
 * input is checked from the dispatcher to the override. Setting a touch type replaces the layer's
 * touch listener, and a fade removes it, which is why the tests look at both the listener and the
 * log. The driver must step once after a scene is set before the probe can count as running.
 */
#include "game/scenes/common/TouchLayer.h"

#include <gtest/gtest.h>

#include "engine/core/Director.h"
#include "engine/core/HeadlessDriver.h"
#include "engine/input/EventDispatcher.h"
#include "FrameProbe.h"

namespace {

using engine::input::EventListener;
using frametest::Probe;

class TouchLayerTest : public ::testing::Test {
protected:
    // The helper fills in `layer` while building the scene. The pointer owns nothing, so it stays
    // valid just as long as something holds that scene.
    void SetUp() override {
        driver.director().runWithScene(frametest::probeScene(layer));
        driver.step();
    }
    size_t listeners() { return dispatcher().getListenerCountForTarget(layer); }
    engine::input::EventDispatcher& dispatcher() { return driver.director().getEventDispatcher(); }

    engine::HeadlessDriver driver;
    Probe* layer = nullptr;
};

TEST_F(TouchLayerTest, StartsWithNoListener) {
    EXPECT_EQ(listeners(), 0u);
    driver.tap({100, 100});
    EXPECT_TRUE(layer->log.empty());
}

TEST_F(TouchLayerTest, EachTypeRegistersItsOneListenerAndReplacesThePrevious) {
    // The order of the rows matters: each one starts with the listener the row above left. "single
    // again" thus shows that even an unchanged type gets a new listener, and "single after none"
    // that the layer recovers.
    const struct {
        const char* name;
        int type;
        int want; /* -1: none */
    } cases[] = {
        {"single", TouchLayer::TOUCH_SINGLE, int(EventListener::Type::TouchOneByOne)},
        {"single again", TouchLayer::TOUCH_SINGLE, int(EventListener::Type::TouchOneByOne)},
        {"multi", TouchLayer::TOUCH_MULTI, int(EventListener::Type::TouchAllAtOnce)},
        {"none", TouchLayer::TOUCH_NONE, -1},
        {"single after none", TouchLayer::TOUCH_SINGLE, int(EventListener::Type::TouchOneByOne)},
        {"unknown 5", 5, -1},
        {"unknown -1", -1, -1},
    };
    for (const auto& c : cases) {
        // Without this reference the old listener could be freed and a new one placed at the same
        // address, which would make the comparison of pointers below meaningless.
        engine::RefPtr<EventListener> before(layer->getTouchListener());  // kept alive to compare
        // The cast lets the table pass 5 and -1, which must remove the listener just as the none
        // type does.
        layer->setTouchType(static_cast<TouchLayer::TOUCH_TYPE>(c.type), true);
        EventListener* now = layer->getTouchListener();
        if (before) {
            EXPECT_FALSE(before->isRegistered()) << c.name << ": the old listener is gone";
        }
        if (c.want < 0) {
            EXPECT_EQ(now, nullptr) << c.name;
            EXPECT_EQ(listeners(), 0u) << c.name;
        } else {
            ASSERT_NE(now, nullptr) << c.name;
            EXPECT_NE(now, before.get()) << c.name << ": a fresh listener";
            EXPECT_EQ(int(now->getType()), c.want) << c.name;
            EXPECT_EQ(listeners(), 1u) << c.name;
        }
    }
}

// The log has three entries for five inputs. The move and the cancel leave none, and the cancelled
// touch must not be reported as ended.
TEST_F(TouchLayerTest, SingleTouchReachesTheOverridesAndTheBaseNoOps) {
    layer->setTouchType(TouchLayer::TOUCH_SINGLE, false);
    driver.touchDown(0, {10, 10});
    driver.touchMove(0, {20, 20});  // moved: the base's no-op
    driver.touchUp(0, {20, 20});
    driver.touchDown(1, {30, 30});
    driver.touchCancel(1, {30, 30});  // cancelled: the base's no-op
    EXPECT_EQ(layer->log, (std::vector<std::string>{"probe began", "probe ended", "probe began"}));
}

TEST_F(TouchLayerTest, MultiTouchHearsEveryFingerOfAnEventTogether) {
    layer->setTouchType(TouchLayer::TOUCH_MULTI, true);  // swallow is ignored here
    // Both fingers come in one event, so one entry with a count of 2 is expected, not two entries
    // with 1.
    dispatcher().handleTouchesBegin({0, 1}, {{10, 10}, {50, 50}});
    EXPECT_EQ(layer->log, std::vector<std::string>{"probe touches began 2"});
}

// Two layers in one scene: the one added later is in front and hears first.
TEST_F(TouchLayerTest, SwallowKeepsAClaimedTouchFromTheLayerBelow) {
    // A touch is kept from the layer below when the front one both swallows and claims it.
    // Dropping either, as the second and third rows do, lets it through.
    const struct {
        bool swallow;
        bool claim;
        bool belowHears;
    } cases[] = {
        {true, true, false},
        {false, true, true},
        {true, false, true},
    };
    for (const auto& c : cases) {
        auto front = TouchLayer::createLayer<Probe>();
        front->name = "front";
        front->claim = c.claim;
        // The higher order puts the new layer in front of the fixture's own.
        layer->getScene()->addChild(front.get(), 1);
        layer->setTouchType(TouchLayer::TOUCH_SINGLE, false);
        front->setTouchType(TouchLayer::TOUCH_SINGLE, c.swallow);
        layer->log.clear();

        driver.tap({5, 5});
        EXPECT_EQ(front->log.front(), "front began");
        EXPECT_EQ(!layer->log.empty(), c.belowHears) << "swallow " << c.swallow << " claim " << c.claim;
        // Takes the front layer out again, so the next row does not meet two of them.
        front->removeFromParent();
    }
}

TEST_F(TouchLayerTest, KeyInputIsOffUntilAskedAndGoesOffAgain) {
    dispatcher().handleKey(engine::input::KeyCode::KEY_BACK, true);
    layer->setKeyInput(true);
    // The repeated call must not add a second listener: one key press would then be logged twice.
    layer->setKeyInput(true);
    EXPECT_EQ(listeners(), 1u);
    dispatcher().handleKey(engine::input::KeyCode::KEY_BACK, true);
    layer->setKeyInput(false);
    dispatcher().handleKey(engine::input::KeyCode::KEY_BACK, true);
    EXPECT_EQ(layer->log, std::vector<std::string>{"probe key"});
    EXPECT_EQ(listeners(), 0u);
}

// A null target has to be noticed before touches are turned off, or the layer would stay on screen
// and be deaf.
TEST_F(TouchLayerTest, FadeToNothingChangesNothing) {
    layer->setTouchType(TouchLayer::TOUCH_SINGLE, false);
    engine::Scene* running = driver.director().getRunningScene();
    layer->TransitionFade(nullptr);
    driver.step(30);
    EXPECT_EQ(driver.director().getRunningScene(), running);
    EXPECT_FALSE(driver.director().isInTransition());
    EXPECT_NE(layer->getTouchListener(), nullptr);
    driver.tap({1, 1});
    EXPECT_EQ(layer->log.front(), "probe began");
}

TEST_F(TouchLayerTest, FadeTurnsTouchesOffAndReplacesTheSceneInPointThreeSeconds) {
    layer->setTouchType(TouchLayer::TOUCH_SINGLE, false);
    engine::RefPtr<Probe> leaving(layer);  // to look at it after the director lets go
    Probe* next = nullptr;
    auto nextScene = frametest::probeScene(next, "next");
    next->setTouchType(TouchLayer::TOUCH_SINGLE, false);
    // This reference is the reason the count below is 1 and not 0 once the director has let go of
    // the scene.
    engine::RefPtr<engine::Scene> oldScene(driver.director().getRunningScene());

    layer->TransitionFade(nextScene);
    EXPECT_EQ(layer->getTouchListener(), nullptr);
    EXPECT_TRUE(driver.director().isInTransition());
    driver.step(1);
    EXPECT_EQ(driver.director().getRunningScene(), nextScene.get());
    driver.tap({1, 1});  // no touch reaches anybody during the fade
    // With the step above, 18 frames have passed and the fade still runs: the first applies the
    // change and 18 more make up the 0.3 s.
    driver.step(17);
    EXPECT_TRUE(driver.director().isInTransition());
    driver.step(1);
    EXPECT_FALSE(driver.director().isInTransition());
    EXPECT_FALSE(oldScene->isRunning());
    EXPECT_EQ(oldScene->referenceCount(), 1u) << "released by the director";
    // Read after the tap made during the fade. The new layer already had a listener then, so its
    // empty log shows that the dispatcher held the touch back.
    EXPECT_TRUE(next->log.empty());
    EXPECT_TRUE(leaving->log.empty());
    driver.tap({1, 1});
    EXPECT_EQ(next->log.front(), "next began");
}

}  // namespace
