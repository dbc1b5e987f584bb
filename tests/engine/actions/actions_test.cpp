/*
 * Runs actions on a node inside a live scene and checks, frame by frame, what they have done to
 * it. The fixture enters the scene first; a test then hands actions to the node with `runAction`
 * and moves time on with `driver.step`, so nothing depends on the real clock. Expected frame
 * numbers follow from 60 frames to the second. The tests cover timing and easing, the order of
 * actions on one target, cloning, looping, pausing, and nodes that are removed while their own
 * actions are running.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/actions/Actions.h"
#include "engine/core/Director.h"
#include "engine/core/HeadlessDriver.h"
#include "engine/core/ImageFileDisplay.h"
#include "engine/core/Scene.h"

using namespace engine;
using namespace engine::actions;

namespace {

struct ActionsTest : ::testing::Test {
    HeadlessDriver driver;
    RefPtr<Scene> scene = Scene::create();
    RefPtr<Node> node = Node::create();

    // The step at the end uses up the frame in which the scene is entered, so the first step a
    // test makes is frame 1 of its action.
    void SetUp() override {
        scene->addChild(node.get());
        driver.director().runWithScene(scene);
        driver.step();  // the scene is entered in this frame
    }

    // Frames (1 = the first frame after runAction) until the action is gone.
    int framesUntilDone(RefPtr<Action> a, int limit = 1000) {
        // The count of running actions covers the whole node, so the node must be idle before the
        // call, or an older action would delay the result.
        node->runAction(a);
        for (int f = 1; f <= limit; ++f) {
            driver.step();
            if (node->getNumberOfRunningActions() == 0) return f;
        }
        // No case expects -1, so an action that does not end fails its check instead of hanging
        // the test.
        return -1;
    }
};

// The expected frame is seconds times 60, rounded up when it falls between frames: 0.3 s gives 18,
// and 0.14 s gives 8.4 and so 9. A sequence adds its parts (1.1 + 0.3 s is 84 frames), while a
// spawn lasts as long as its longest part (0.5 s, 30 frames).
TEST_F(ActionsTest, IntervalActionsEndOnTheFrameTheirSecondsGive) {
    struct Case {
        const char* name;
        // A factory rather than an action, so that each action is made only when its own case
        // runs.
        std::function<RefPtr<Action>()> make;
        int frame;
    };
    const std::vector<Case> cases = {
        {"fade in 0.3 s", [] { return FadeIn::create(0.3f); }, 18},
        {"delay 0.14 s", [] { return DelayTime::create(0.14f); }, 9},
        {"move 2.0 s",
         [] {
             return MoveBy::create(2.0f, {10, 0});
         },
         120},
        {"delay 3.0 s", [] { return DelayTime::create(3.0f); }, 180},
        {"delay 0.5 s", [] { return DelayTime::create(0.5f); }, 30},
        {"0.1 + 0.25*4 + 0.3 in a sequence",
         [] { return Sequence::create(DelayTime::create(0.1f + 0.25f * 4), FadeIn::create(0.3f)); }, 84},
        {"three 0.1 s delays",
         [] { return Sequence::create(DelayTime::create(0.1f), DelayTime::create(0.1f), DelayTime::create(0.1f)); },
         18},
        {"spawn of 0.3 and 0.5", [] { return Spawn::create(FadeIn::create(0.3f), ScaleTo::create(0.5f, 2)); }, 30},
        {"instant alone", [] { return Show::create(); }, 1},
        {"eased 0.6 s",
         [] {
             return EaseBackOut::create(MoveTo::create(0.6f, {0, 0}));
         },
         36},
        {"negative length acts at once", [] { return FadeTo::create(-1, 10); }, 1},
        {"NaN length acts at once", [] { return ScaleTo::create(std::nanf(""), 2); }, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(framesUntilDone(c.make()), c.frame);
    }
}

// After 17 of 18 frames the opacity is about 255 * 17 / 18 = 241, hence the bounds 230 and 255.
// Reaching 255 already there would mean the fade ends a frame early.
TEST_F(ActionsTest, ValueReachesItsEndExactlyOnTheLastFrameOnly) {
    node->setOpacity(0);
    node->runAction(FadeIn::create(0.3f));
    driver.step(17);
    EXPECT_LT(node->getOpacity(), 255);
    EXPECT_GT(node->getOpacity(), 230);
    driver.step();
    EXPECT_EQ(node->getOpacity(), 255);
}

// Calls `ease` directly with a fraction of the time, so no node or frame is involved until the
// last part. Ease out raises t to 1 / rate: 0.25 to the power 1/2 and 0.125 to the power 1/3 are
// both 0.5.
TEST_F(ActionsTest, EasesBendTimeAtChosenFractions) {
    struct Case {
        const char* name;
        RefPtr<ActionEase> ease;
        float t, expected;
    };
    // Gives each ease an inner action of its own, so no two cases share one.
    auto inner = [] { return MoveBy::create(1, {1, 0}); };
    const std::vector<Case> cases = {
        {"ease out rate 2 at 0.25", EaseOut::create(inner(), 2), 0.25f, 0.5f},
        {"ease out rate 3 at 0.125", EaseOut::create(inner(), 3), 0.125f, 0.5f},
        {"ease out rate 0.3 at 0.5", EaseOut::create(inner(), 0.3f), 0.5f, std::pow(0.5f, 1 / 0.3f)},
        {"back in pulls back early", EaseBackIn::create(inner()), 0.25f, 0.0625f * (2.70158f * 0.25f - 1.70158f)},
        {"back in ends at 1", EaseBackIn::create(inner()), 1, 1},
        {"back out overshoots", EaseBackOut::create(inner()), 0.75f, 1.0641366f},
        {"back out starts at 0", EaseBackOut::create(inner()), 0, 0},
        {"elastic 0.3 at 0", EaseElasticOut::create(inner(), 0.3f), 0, 0},
        {"elastic 0.3 at 0.1", EaseElasticOut::create(inner(), 0.3f), 0.1f, 1.25f},
        {"elastic 0.4 at 0.1", EaseElasticOut::create(inner(), 0.4f), 0.1f, 1.0f + 0.5f * std::sin(0.0f)},
        {"elastic 0.3 at 1", EaseElasticOut::create(inner(), 0.3f), 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Results may leave the range 0 to 1. Back in at 0.25 gives about -0.064, and back out at
        // 0.75 mirrors it as 1.064. Elastic 0.3 at 0.1 gives 1 + 0.5 * sin(30 degrees) = 1.25.
        EXPECT_NEAR(c.ease->ease(c.t), c.expected, 1e-4f);
    }
    // And an eased action drives its target by the eased fraction.
    node->setPosition(0, 0);
    // With rate 2, 15 of 60 frames is t = 0.25, which eases to 0.5 and puts x at 50 of 100.
    node->runAction(EaseOut::create(MoveTo::create(1, {100, 0}), 2));
    driver.step(15);  // a quarter of the time
    EXPECT_NEAR(node->getPositionX(), 50, 0.01f);
}

TEST_F(ActionsTest, SequenceThatRemovesItsOwnNodeEndsSafely) {
    bool called = false;
    // A plain pointer, because a captured `RefPtr` would itself keep the node alive and defeat the
    // test.
    Node* raw = node.get();
    node->runAction(Sequence::create(DelayTime::create(0.1f), CallFunc::create([&] {
                                         // The node is still alive here although nothing else holds it.
                                         called = raw->getParent() == nullptr && raw->getNumberOfRunningActions() == 0;
                                     }),
                                     FadeOut::create(0.1f)));
    // Fires on frame 3 (0.05 s), before the other sequence's callback is due on frame 6.
    node->runAction(Sequence::create(DelayTime::create(0.05f), RemoveSelf::create()));
    Node::create();  // unrelated
    node.reset();    // only the scene and the action manager hold it now
    driver.step(3);
    EXPECT_EQ(scene->getChildrenCount(), 0u);
    // Brings the total to 13 frames, past the 12 that the first sequence would have needed, so its
    // callback had every chance to run.
    driver.step(10);
    EXPECT_FALSE(called);  // the removal cleaned up the other sequence too
}

// The sequence is stopped from inside its own first step. The second callback must then not run,
// although it was queued right behind the first.
TEST_F(ActionsTest, CallbackRemovingItsNodeFromInsideTheCallbackIsSafe) {
    int after = 0;
    node->runAction(Sequence::create(CallFunc::createWithNode([](Node* n) { n->removeFromParent(); }),
                                     CallFunc::create([&] { ++after; })));
    node.reset();
    driver.step(2);
    EXPECT_EQ(scene->getChildrenCount(), 0u);
    EXPECT_EQ(after, 0);
}

TEST_F(ActionsTest, ActionsOfOneTargetStepInTheOrderAdded) {
    std::string order;
    // `c` is captured by value, since the loop variable is gone when the callbacks run; `order`
    // outlives them and is captured by reference.
    for (char c : std::string("abc")) node->runAction(CallFunc::create([&order, c] { order += c; }));
    driver.step();
    EXPECT_EQ(order, "abc");
    // Two moves at once add up.
    node->setPosition(0, 0);
    // Each `MoveBy` must add its own share per frame to the current position. If one wrote an
    // absolute position instead, it would wipe out the other's axis.
    node->runAction(MoveBy::create(0.5f, {30, 0}));
    node->runAction(MoveBy::create(0.5f, {0, 60}));
    driver.step(30);
    EXPECT_NEAR(node->getPositionX(), 30, 1e-3f);
    EXPECT_NEAR(node->getPositionY(), 60, 1e-3f);
}

TEST_F(ActionsTest, ActionRunInsideTheActionPassStartsNextFrame) {
    int frameOfInner = -1;
    // The outer callback runs in the first step, while `frame()` still equals `start`. The inner
    // action is added during that pass and so has to wait for the second step, at `start + 1`.
    node->runAction(CallFunc::create(
        [&] { node->runAction(CallFunc::create([&] { frameOfInner = static_cast<int>(driver.frame()); })); }));
    const int start = static_cast<int>(driver.frame());
    driver.step(3);
    EXPECT_EQ(frameOfInner, start + 1);  // stepping inside step() counts the frame after
}

// The clone is taken 6 frames into the original's 24. It still has to play both parts from the
// beginning on its own target, which takes it exactly the 24 frames stepped afterwards.
TEST_F(ActionsTest, CloneIsADeepUnstartedCopy) {
    auto original = Sequence::create(FadeTo::create(0.2f, 100), ScaleTo::create(0.2f, 3));
    node->setOpacity(255);
    node->runAction(original);
    driver.step(6);
    auto other = Node::create();
    scene->addChild(other.get());
    other->runAction(original->clone());
    driver.step(24);
    EXPECT_EQ(node->getOpacity(), 100);
    EXPECT_FLOAT_EQ(node->getScale(), 3);
    EXPECT_EQ(other->getOpacity(), 100);
    EXPECT_FLOAT_EQ(other->getScale(), 3);
    EXPECT_EQ(other->getNumberOfRunningActions(), 0u);
}

// A loop that dropped or rounded its leftover time would drift a little on each pass, and over 100
// passes that would show as a wrong count.
TEST_F(ActionsTest, RepeatForeverKeepsExactTimeOverManyLoops) {
    int calls = 0;
    node->runAction(
        RepeatForever::create(Sequence::create(DelayTime::create(0.1f), CallFunc::create([&] { ++calls; }))));
    driver.step(600);  // 10 s: exactly 100 loops of 6 frames
    EXPECT_EQ(calls, 100);
    EXPECT_EQ(node->getNumberOfRunningActions(), 1u);
}

// From 350 to 10 is +20 degrees one way and -340 the other, so halfway lies at 360.
TEST_F(ActionsTest, RotateToTakesTheShorterWay) {
    node->setRotation(350);
    node->runAction(RotateTo::create(0.5f, 10));
    driver.step(15);
    EXPECT_NEAR(node->getRotation(), 360, 1e-3f);
    driver.step(15);
    // The remainder accepts the end angle stored either as 370 or as 10.
    EXPECT_NEAR(std::fmod(node->getRotation(), 360.0f), 10, 1e-3f);
}

// A node that can also show images. It logs every call, so setting the same image again on each
// frame would show up as extra entries.
struct FakeSprite : Node, ImageFileDisplay {
    std::vector<std::string> shown;
    bool setImageFile(const std::string& path) override {
        shown.push_back(path);
        return true;
    }
};

// At 0.5 s an image stays for 30 frames: "a.png" comes up at the start, "b.png" on frame 30, and
// the loop shows "a.png" again on frame 60, the third entry.
TEST_F(ActionsTest, FrameAnimationShowsEachImageForItsDelay) {
    auto sprite = make<FakeSprite>();
    scene->addChild(sprite.get());
    sprite->runAction(RepeatForever::create(Animate::create({"a.png", "b.png"}, 0.5f)));
    driver.step(29);
    EXPECT_EQ(sprite->shown, (std::vector<std::string>{"a.png"}));
    driver.step(1);  // 0.5 s in
    EXPECT_EQ(sprite->shown, (std::vector<std::string>{"a.png", "b.png"}));
    driver.step(30);
    EXPECT_EQ(sprite->shown.size(), 3u);
    EXPECT_EQ(sprite->shown.back(), "a.png");
    // A plain node only records the frame.
    auto anim = Animate::create({"x", "y", "z"}, 0.1f);
    node->runAction(anim);
    // At 6 frames an image, frame 13 falls within the third one, index 2.
    driver.step(13);
    EXPECT_EQ(anim->getCurrentFrameIndex(), 2);
}

// The move covers 60 units in 60 frames, so x equals the number of frames that really ran: 30
// before the pause, still 30 after it, and 60 once resumed.
TEST_F(ActionsTest, PausedOrCleanedNodeHoldsItsActions) {
    node->setPosition(0, 0);
    node->runAction(MoveTo::create(1, {60, 0}));
    driver.step(30);
    node->pause();
    driver.step(30);
    EXPECT_NEAR(node->getPositionX(), 30, 1e-3f);
    node->resume();
    driver.step(30);
    EXPECT_NEAR(node->getPositionX(), 60, 1e-3f);
    node->runAction(MoveTo::create(1, {0, 0}));
    // The fixture's `node` still holds a reference, so the position can be read after the removal.
    // It stays at 60 because the move back to 0 was dropped before its first frame.
    node->removeFromParent();  // with cleanup
    driver.step(60);
    EXPECT_NEAR(node->getPositionX(), 60, 1e-3f);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

}  // namespace
