/*
 * Steps a running scene frame by frame and checks what runs, and when, against an exact log or
 * frame count. Within one frame actions come first, then updates from the lowest priority up, then
 * timers. The fixture starts its scene before a test adds nodes, because a node's updates wait
 * until it enters. Delays are given in seconds but fall due on whole frames of 1/60 s, which the
 * expected counts rest on.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/actions/Actions.h"
#include "engine/core/Director.h"
#include "engine/core/HeadlessDriver.h"
#include "engine/core/Scene.h"
#include "engine/core/Scheduler.h"

using namespace engine;

namespace {

struct SchedulerTest : ::testing::Test {
    HeadlessDriver driver;
    // Reads `driver`, so it has to stay declared below it: members are built in this order.
    Scheduler& scheduler = driver.context().get<Scheduler>();
    RefPtr<Scene> scene = Scene::create();
    std::vector<std::string> log;

    void SetUp() override {
        driver.director().runWithScene(scene);
        driver.step();
    }
};

struct Ticker : Node {
    std::vector<std::string>* log;
    explicit Ticker(std::vector<std::string>* l) : log(l) {}
    void update(float) override { log->push_back(getName()); }
};

// Like the sound manager: not a node, has update(float).
struct PlainObject {
    std::vector<std::string>* log;
    void update(float) { log->push_back("plain"); }
};

TEST_F(SchedulerTest, ActionsThenUpdatesByPriorityThenTimers) {
    auto make_ = [&](const char* name, int priority) {
        auto t = make<Ticker>(&log);
        t->setName(name);
        scene->addChild(t.get());
        t->scheduleUpdateWithPriority(priority);
        return t;
    };
    auto late = make_("late", 5);
    auto first = make_("zero-a", 0);
    PlainObject plain{&log};
    scheduler.scheduleObjectUpdate(&plain, 0);
    auto second = make_("zero-b", 0);
    auto early = make_("early", -5);
    first->scheduleOnce([&](float) { log.push_back("timer"); }, 0, "t");
    first->runAction(actions::CallFunc::create([&] { log.push_back("action"); }));
    driver.step();
    // The calls came as late, zero-a, plain, zero-b, early. Priority sorts them first, and the
    // three at 0 keep the order they were scheduled in, node or not. The timer comes last despite
    // its zero delay.
    EXPECT_EQ(log, (std::vector<std::string>{"action", "early", "zero-a", "plain", "zero-b", "late", "timer"}));
    // A plain object has no node removal to end its schedule, and it goes out of scope before the
    // fixture's scheduler does.
    scheduler.unscheduleUpdate(&plain);
}

TEST_F(SchedulerTest, OneShotTimerFiresOnItsFrameAndIsPendingUntilThen) {
    auto node = Node::create();
    scene->addChild(node.get());
    int firedAt = -1;
    const auto start = driver.frame();
    // 0.14 s * 60 is 8.4 frames, so the ninth is the first to reach it. During that step frame()
    // has counted just the eight before, hence the + 1.
    node->scheduleOnce([&](float) { firedAt = static_cast<int>(driver.frame() - start) + 1; }, 0.14f, "mojiWait");
    EXPECT_TRUE(node->isScheduled("mojiWait"));
    EXPECT_FALSE(node->isScheduled("mojiWaitSlide"));
    driver.step(8);
    EXPECT_TRUE(node->isScheduled("mojiWait"));
    driver.step();
    EXPECT_EQ(firedAt, 9);
    EXPECT_FALSE(node->isScheduled("mojiWait"));

    // Unscheduled before it is due: never fires.
    firedAt = -1;
    node->scheduleOnce([&](float) { firedAt = 0; }, 0.1f, "k");
    driver.step(3);
    node->unschedule("k");
    EXPECT_FALSE(node->isScheduled("k"));
    driver.step(10);
    EXPECT_EQ(firedAt, -1);
}

TEST_F(SchedulerTest, TimerCanScheduleItselfAgainFromItsCallback) {
    auto node = Node::create();
    scene->addChild(node.get());
    int fired = 0;
    std::function<void(float)> again = [&](float) {
        // Takes the same name its callback is running under. Three waits of 0.5 s are 3 * 30 = 90
        // frames, the count stepped below.
        if (++fired < 3) node->scheduleOnce(again, 0.5f, "again");
    };
    node->scheduleOnce(again, 0.5f, "again");
    driver.step(90);
    EXPECT_EQ(fired, 3);
    EXPECT_FALSE(node->isScheduled("again"));
}

TEST_F(SchedulerTest, ChangesDuringAFrameAreSafeAndStartNextFrame) {
    auto a = make<Ticker>(&log);
    a->setName("a");
    auto b = make<Ticker>(&log);
    b->setName("b");
    scene->addChild(a.get());
    scene->addChild(b.get());
    // `a` removes `b` (with cleanup) and schedules a new one from inside its frame.
    struct Meddler : Node {
        std::function<void()> fn;
        void update(float) override { fn(); }
    };
    auto meddler = make<Meddler>();
    auto c = make<Ticker>(&log);
    c->setName("c");
    meddler->fn = [&] {
        if (b->getParent()) b->removeFromParent();
        if (!c->getParent()) {
            scene->addChild(c.get());
            c->scheduleUpdateWithPriority(-100);
        }
        meddler->unscheduleUpdate();  // itself, while running
    };
    scene->addChild(meddler.get());
    meddler->scheduleUpdateWithPriority(-1);
    a->scheduleUpdate();
    b->scheduleUpdate();
    driver.step();
    // The meddler at -1 runs before a and b at 0, so b is gone before its turn. c at -100 would
    // sort ahead of the meddler, yet first runs on the next frame.
    EXPECT_EQ(log, (std::vector<std::string>{"a"}));
    log.clear();
    driver.step();
    EXPECT_EQ(log, (std::vector<std::string>{"c", "a"}));
}

TEST_F(SchedulerTest, PausedAndDetachedNodesDoNotUpdate) {
    auto t = make<Ticker>(&log);
    t->setName("t");
    t->scheduleUpdate();  // not running yet: held until it enters
    driver.step();
    EXPECT_TRUE(log.empty());
    scene->addChild(t.get());
    driver.step();
    EXPECT_EQ(log.size(), 1u);
    t->pause();
    driver.step(2);
    EXPECT_EQ(log.size(), 1u);
    t->resume();
    // The two paused frames are not made up for: one step, one entry.
    driver.step();
    EXPECT_EQ(log.size(), 2u);
    // Removal with cleanup ends the schedule for good, even when added again.
    t->removeFromParent();
    scene->addChild(t.get());
    driver.step();
    EXPECT_EQ(log.size(), 2u);
    EXPECT_FALSE(scheduler.isUpdateScheduled(t.get()));
}

TEST_F(SchedulerTest, StoppedAnimationRunsNothingAndLetsNoTimePass) {
    auto t = make<Ticker>(&log);
    t->setName("t");
    scene->addChild(t.get());
    t->scheduleUpdate();
    t->setOpacity(0);
    t->runAction(actions::FadeIn::create(0.5f));
    driver.step(15);
    driver.director().stopAnimation();
    driver.step(100);
    EXPECT_EQ(log.size(), 15u);
    driver.director().startAnimation();
    // The fade takes 0.5 s, or 30 frames: 15 before the stop and 15 after. The 100 stopped frames
    // add nothing, so after 14 more it is one frame short.
    driver.step(14);
    EXPECT_LT(t->getOpacity(), 255);
    driver.step(1);
    EXPECT_EQ(t->getOpacity(), 255);
}

}  // namespace
