/*
 * Sends touches and keys through the headless driver, or straight into the dispatcher, and checks
 * which listeners hear them and in what order. Listeners are tied to nodes, so the scene graph
 * sets the order: the front node is asked first, and a listener that claims a touch can swallow it
 * from those behind. Handlers write to a log shared through the fixture, which is then compared
 * with the expected lines. SetUp gets the scene running before the first touch, since nodes
 * outside it hear nothing.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Director.h"
#include "engine/core/HeadlessDriver.h"
#include "engine/core/Scene.h"
#include "engine/input/EventDispatcher.h"

using namespace engine;
using namespace engine::input;

namespace {

struct DispatcherTest : ::testing::Test {
    // Declared first and so destroyed last: the handlers write here, and their listeners go with
    // the members below.
    std::vector<std::string> log;
    HeadlessDriver driver;
    // This only refers to the dispatcher in the driver's context. Members are initialised in order
    // of declaration, so driver has to stand above it.
    EventDispatcher& dispatcher = driver.context().get<EventDispatcher>();
    RefPtr<Scene> scene = Scene::create();

    void SetUp() override {
        driver.director().runWithScene(scene);
        driver.step();
    }

    // A node at z with a one-by-one listener that logs "<name>.<phase><touch id>".
    RefPtr<EventListenerTouchOneByOne> listenOn(Node* parent, const std::string& name, int z, bool claims,
                                                bool swallow) {
        // The parent's reference keeps the node once this function returns; tests find it again by
        // its name.
        auto node = Node::create();
        parent->addChild(node.get(), z, name);
        auto l = EventListenerTouchOneByOne::create();
        l->setSwallowTouches(swallow);
        // name and claims are copied, because the handler runs long after this call has ended.
        l->onTouchBegan = [this, name, claims](Touch* t, Event*) {
            log.push_back(name + ".began" + std::to_string(t->getId()));
            // The answer decides whether this listener hears the later phases of the same touch.
            return claims;
        };
        l->onTouchMoved = [this, name](Touch* t, Event*) {
            log.push_back(name + ".moved" + std::to_string(t->getId()));
        };
        l->onTouchEnded = [this, name](Touch* t, Event*) {
            log.push_back(name + ".ended" + std::to_string(t->getId()));
        };
        l->onTouchCancelled = [this, name](Touch* t, Event*) {
            log.push_back(name + ".cancelled" + std::to_string(t->getId()));
        };
        dispatcher.addEventListenerWithSceneGraphPriority(l, node.get());
        return l;
    }
};

TEST_F(DispatcherTest, FrontMostFirstClaimersHearTheRestSwallowStops) {
    struct Case {
        const char* what;
        bool backClaims, frontClaims, frontSwallows;
        std::vector<std::string> expected;
    };
    // A listener that returns false from began hears nothing more of that touch. Swallowing needs
    // a claim as well: in the last case front is set to swallow but returns false, so back still
    // gets the began, claims it and hears the rest.
    const std::vector<Case> cases = {
        {"nobody claims", false, false, false, {"front.began0", "back.began0"}},
        {"front claims, passes on",
         true,
         true,
         false,
         {"front.began0", "back.began0", "front.moved0", "back.moved0", "front.ended0", "back.ended0"}},
        {"front claims and swallows", true, true, true, {"front.began0", "front.moved0", "front.ended0"}},
        {"front swallows but does not claim",
         true,
         false,
         true,
         {"front.began0", "back.began0", "back.moved0", "back.ended0"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto holder = Node::create();
        scene->addChild(holder.get());
        // The back one is added later, yet z puts it behind.
        listenOn(holder.get(), "front", 5, c.frontClaims, c.frontSwallows);
        listenOn(holder.get(), "back", 1, c.backClaims, false);
        log.clear();
        // Finger 7 appears in the log as touch 0: the dispatcher gives out ids of its own.
        driver.touchDown(7, {10, 10});
        driver.touchMove(7, {12, 10});
        driver.touchUp(7, {12, 10});
        EXPECT_EQ(log, c.expected);
        holder->removeFromParent();
        // Removal alone is not enough, since a detached node that is still alive keeps its
        // listener. This drops the last reference held here, and the listeners go with the nodes,
        // so none is left to log in the next case.
        holder.reset();
        // Nodes gone: their listeners went with them.
        EXPECT_EQ(dispatcher.getListenerCount(), 0u);
    }
}

TEST_F(DispatcherTest, ChildIsInFrontOfItsParentUnlessItsZIsNegative) {
    auto parent = Node::create();
    scene->addChild(parent.get());
    auto pl = EventListenerTouchOneByOne::create();
    pl->onTouchBegan = [this](Touch*, Event*) {
        log.push_back("parent");
        // Not claiming lets the touch travel on, so that the full order can be seen.
        return false;
    };
    dispatcher.addEventListenerWithSceneGraphPriority(pl, parent.get());
    listenOn(parent.get(), "above", 0, false, false);
    listenOn(parent.get(), "below", -1, false, false);
    driver.touchDown(0, {1, 1});
    // Touches go the opposite way to drawing: a child at z 0 is drawn after its parent and asked
    // before it, a child at -1 the other way round.
    EXPECT_EQ(log, (std::vector<std::string>{"above.began0", "parent", "below.began0"}));
}

TEST_F(DispatcherTest, TouchIdsAreLowestFreeAndReused) {
    auto l = listenOn(scene.get(), "n", 0, true, false);
    std::vector<int> ids;
    // This replaces the logging handler but goes on claiming, so that the touches stay with the
    // listener.
    l->onTouchBegan = [&](Touch* t, Event*) {
        ids.push_back(t->getId());
        return true;
    };
    driver.touchDown(100, {0, 0});
    driver.touchDown(200, {0, 0});
    driver.touchDown(300, {0, 0});
    driver.touchUp(200, {0, 0});  // frees id 1
    driver.touchDown(400, {0, 0});
    driver.touchUp(100, {0, 0});  // frees id 0
    driver.touchDown(500, {0, 0});
    driver.touchDown(600, {0, 0});
    // Fingers 100, 200 and 300 get 0, 1 and 2. Lifting 200 frees 1 for 400, and lifting 100 frees
    // 0 for 500. Finger 600 then finds 0 to 2 in use and gets 3.
    EXPECT_EQ(ids, (std::vector<int>{0, 1, 2, 1, 0, 3}));
    // Locations: current, previous and start.
    driver.touchMove(300, {5, 5});
    // A second move is needed to tell the previous location, (5, 5), from the start, (0, 0).
    driver.touchMove(300, {9, 7});
    // The lookup goes by the finger's number, not by the id the dispatcher gave it, which is 2
    // here.
    Touch* t = dispatcher.findTouch(300);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->getLocation(), Vec2(9, 7));
    EXPECT_EQ(t->getPreviousLocation(), Vec2(5, 5));
    EXPECT_EQ(t->getStartLocation(), Vec2(0, 0));
}

TEST_F(DispatcherTest, OddSequencesAreIgnoredSafely) {
    listenOn(scene.get(), "n", 0, true, false);
    driver.touchUp(9, {0, 0});  // never went down
    driver.touchMove(9, {0, 0});
    driver.touchDown(1, {0, 0});
    driver.touchDown(1, {3, 3});  // down twice
    driver.touchCancel(1, {4, 4});
    driver.touchUp(1, {4, 4});                        // after its cancel
    // The whole call is dropped: not even finger 1, which does have a location, begins a touch.
    dispatcher.handleTouchesBegin({1, 2}, {{0, 0}});  // mismatched arrays
    EXPECT_EQ(log, (std::vector<std::string>{"n.began0", "n.cancelled0"}));
    EXPECT_EQ(dispatcher.getActiveTouchCount(), 0u);
}

TEST_F(DispatcherTest, ListenersChangedInAHandlerTakeEffectSafely) {
    auto a = listenOn(scene.get(), "a", 2, false, false);
    auto b = listenOn(scene.get(), "b", 1, false, false);
    // a removes b and adds c: b hears nothing more, c hears the next touch.
    a->onTouchBegan = [&](Touch*, Event*) {
        log.push_back("a");
        // b is registered only at the first touch, so the swap happens once and later touches do
        // not add another c. The reference in b keeps the listener itself alive for this question.
        if (b->isRegistered()) {
            dispatcher.removeEventListener(b.get());
            listenOn(scene.get(), "c", 0, false, false);
        }
        return false;
    };
    driver.touchDown(0, {0, 0});
    EXPECT_EQ(log, (std::vector<std::string>{"a"}));
    driver.touchDown(1, {0, 0});
    // The first finger is still down and holds id 0 although nobody claimed it, so this touch is
    // number 1.
    EXPECT_EQ(log, (std::vector<std::string>{"a", "a", "c.began1"}));
    // A listener removing itself while handling.
    log.clear();
    a->onTouchBegan = [&](Touch*, Event*) {
        dispatcher.removeEventListener(a.get());
        log.push_back("a-gone");
        // The claim of a listener that has just removed itself must not count: otherwise the lift
        // would add "a.ended2" to the log.
        return true;
    };
    driver.touchDown(2, {0, 0});
    driver.touchUp(2, {0, 0});
    EXPECT_EQ(log, (std::vector<std::string>{"a-gone", "c.began2"}));
}

TEST_F(DispatcherTest, HandlerRemovingItsOwnNodeIsSafe) {
    struct SelfClosing : Node {
        int touches = 0;
    };
    auto node = make<SelfClosing>();
    // The handler gets a plain pointer on purpose. A counted reference in the listener would keep
    // the node alive by itself and the test would show nothing.
    SelfClosing* raw = node.get();
    scene->addChild(node.get());
    auto l = EventListenerTouchOneByOne::create();
    l->onTouchBegan = [](Touch*, Event*) { return true; };
    l->onTouchEnded = [raw](Touch*, Event*) {
        raw->removeFromParent();
        ++raw->touches;  // still alive until the handler returns
    };
    dispatcher.addEventListenerWithSceneGraphPriority(l, node.get());
    // From here the test holds no reference, so once the handler has removed the node from the
    // scene, only the engine can keep it alive until the handler returns.
    node.reset();
    driver.tap({0, 0});
    EXPECT_EQ(scene->getChildrenCount(), 0u);
    EXPECT_EQ(dispatcher.getListenerCount(), 0u);
}

TEST_F(DispatcherTest, PausedOrDetachedNodesHearNothing) {
    auto l = listenOn(scene.get(), "n", 0, true, false);
    Node* n = scene->getChildByName("n");
    n->pause();
    driver.tap({0, 0});
    n->resume();
    // Held across the removal, so that the node survives with its listener and can be added again
    // below.
    RefPtr<Node> keep(n);
    n->removeFromParent();
    driver.tap({0, 0});
    EXPECT_TRUE(log.empty());
    scene->addChild(n);
    driver.tap({0, 0});
    // One tap makes a began and an ended: the listener came back with its node, and only once.
    EXPECT_EQ(log.size(), 2u);
}

TEST_F(DispatcherTest, MultiTouchGetsWhatOneByOneDidNotSwallow) {
    listenOn(scene.get(), "one", 1, true, true);
    auto node = Node::create();
    scene->addChild(node.get(), 0);
    auto all = EventListenerTouchAllAtOnce::create();
    std::vector<size_t> sizes;
    all->onTouchesBegan = [&](const std::vector<Touch*>& ts, Event*) { sizes.push_back(ts.size()); };
    dispatcher.addEventListenerWithSceneGraphPriority(all, node.get());
    dispatcher.handleTouchesBegin({1, 2}, {{0, 0}, {1, 1}});
    EXPECT_TRUE(sizes.empty());  // both swallowed
    scene->getChildByName("one")->pause();
    dispatcher.handleTouchesBegin({3, 4}, {{0, 0}, {1, 1}});
    // Both touches arrive in a single call, a vector of 2, not in two calls with one each.
    EXPECT_EQ(sizes, (std::vector<size_t>{2}));
}

TEST_F(DispatcherTest, PixelEntryGoesThroughTheView) {
    auto view = View::create("fuwarika", Size(1080, 1920));
    view->setDesignResolutionSize(640, 960, ResolutionPolicy::SHOW_ALL);
    driver.director().setOpenGLView(view);
    auto l = listenOn(scene.get(), "n", 0, true, false);
    Vec2 got;
    l->onTouchBegan = [&](Touch* t, Event*) {
        got = t->getLocation();
        return true;
    };
    // The view's scale is the smaller of 1080 / 640 = 1.6875 and 1920 / 960 = 2. The picture is
    // then 1080 x 1620 with bars of 150 pixels above and below, so 540 / 1.6875 = 320 and (960 -
    // 150) / 1.6875 = 480.
    dispatcher.handleTouchesBeginPixels({1}, {{540, 960}});
    EXPECT_NEAR(got.x, 320, 1e-3f);
    EXPECT_NEAR(got.y, 480, 1e-3f);
}

TEST_F(DispatcherTest, KeysReachKeyListenersExceptDuringTransitions) {
    auto node = Node::create();
    scene->addChild(node.get());
    auto keys = EventListenerKeyboard::create();
    keys->onKeyReleased = [&](KeyCode k, Event*) { log.push_back(k == KeyCode::KEY_BACK ? "back" : "other"); };
    dispatcher.addEventListenerWithSceneGraphPriority(keys, node.get());
    dispatcher.handleKey(KeyCode::KEY_BACK, false);
    // The transition counts from this call on: no step is made before the next key, and that key
    // is already dropped.
    driver.director().replaceScene(Scene::create(), 0.3f, Color3B::black());
    dispatcher.handleKey(KeyCode::KEY_BACK, false);
    EXPECT_EQ(log, (std::vector<std::string>{"back"}));
}

// The app in the background (the director's loop stopped): what arrives is dropped,
// and at the return a finger still down from before is cancelled before anything new.
TEST_F(DispatcherTest, InputInTheBackgroundIsDroppedAndHeldFingersCancelledAtTheReturn) {
    struct Case {
        const char* what;
        bool downBefore;  // finger 3 went down before the app left
        std::vector<std::string> expected;
    };
    // The closing began and ended come from finger 7 in both cases. In the second, finger 3 logs
    // its began before the app leaves and its cancel at the return, while its move and lift in
    // between leave no line.
    const std::vector<Case> cases = {
        {"taps while away", false, {"n.began0", "n.ended0"}},
        {"held, lifted while away", true, {"n.began0", "n.cancelled0", "n.began0", "n.ended0"}},
    };
    auto keys = EventListenerKeyboard::create();
    keys->onKeyReleased = [&](KeyCode, Event*) { log.push_back("key"); };
    dispatcher.addEventListenerWithSceneGraphPriority(keys, scene.get());
    listenOn(scene.get(), "n", 0, true, false);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        log.clear();
        if (c.downBefore) driver.touchDown(3, {10, 10});
        driver.director().stopAnimation();
        driver.touchMove(3, {20, 10});
        driver.touchUp(3, {20, 10});
        // These come and go entirely while the loop is stopped, so they may leave neither a line
        // in the log nor an active touch.
        for (int finger : {4, 5}) {
            driver.touchDown(finger, {30, 30});
            driver.touchUp(finger, {30, 30});
        }
        driver.touchDown(6, {40, 40});  // still down at the return
        dispatcher.handleKey(KeyCode::KEY_BACK, false);
        driver.director().startAnimation();
        driver.touchMove(6, {41, 40});  // began while away: nothing to tell
        driver.touchUp(6, {41, 40});
        // This finger gets id 0 again, which shows that neither finger 3 nor finger 6 still
        // occupies one.
        driver.touchDown(7, {50, 50});
        driver.touchUp(7, {50, 50});
        EXPECT_EQ(log, c.expected);
        // The cases share one dispatcher and the same finger numbers, so a touch left over here
        // would disturb the next case.
        EXPECT_EQ(dispatcher.getActiveTouchCount(), 0u);
    }
}

}  // namespace
