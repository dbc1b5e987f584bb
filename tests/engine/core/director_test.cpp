/*
 * Checks how the Director moves between scenes, frame by frame, and how a View maps window pixels
 * to design points. Scene changes are requested first and take effect when the driver steps a
 * frame; a fade then runs for its own number of frames, with the outgoing scene leaving fully only
 * at the end. LoggingLayer, Drawn and the scene observer record what happens, so the tests compare
 * exact orders and frame counts. The counts rest on 60 frames a second: a 0.3 s fade takes one
 * start frame and 18 more.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Director.h"
#include "engine/core/FrameDrawer.h"
#include "engine/core/HeadlessDriver.h"
#include "engine/core/Layer.h"
#include "engine/core/Scene.h"
#include "engine/input/EventDispatcher.h"

using namespace engine;

namespace {

// A scene whose layer logs its running callbacks, updates and touches.
struct LoggingLayer : Layer {
    // Borrowed, not owned: the vector must outlive the layer, which still writes to it from
    // onExit() during teardown.
    std::vector<std::string>* log;
    RefPtr<input::EventListenerTouchOneByOne> listener;
    explicit LoggingLayer(std::vector<std::string>* l) : log(l) {}
    void onEnter() override {
        Layer::onEnter();
        say("enter");
    }
    void onEnterTransitionDidFinish() override {
        Layer::onEnterTransitionDidFinish();
        say("finish");
    }
    void onExitTransitionDidStart() override {
        Layer::onExitTransitionDidStart();
        say("exitStart");
    }
    void onExit() override {
        Layer::onExit();
        say("exit");
    }
    void update(float) override { ++updates; }
    void listen() {
        listener = input::EventListenerTouchOneByOne::create();
        // Returning true claims the touch; without that claim onTouchEnded would not be called for
        // it.
        listener->onTouchBegan = [this](input::Touch*, input::Event*) {
            say("touch");
            return true;
        };
        listener->onTouchEnded = [this](input::Touch*, input::Event*) { say("touchEnd"); };
        // Tied to this layer in the scene graph, so the listener follows the layer's state: it
        // hears nothing while its scene is paused or not yet on stage.
        Context::current().get<input::EventDispatcher>().addEventListenerWithSceneGraphPriority(listener, this);
    }
    void say(const std::string& what) { log->push_back(getName() + "." + what); }
    int updates = 0;
};

// Keeps the scene and the fade colour's alpha for each frame drawn. The node pointers are only
// compared, so a recorded scene must stay alive for its entry to mean anything.
struct Drawn : FrameDrawer {
    std::vector<std::pair<Node*, uint8_t>> frames;
    void drawFrame(Node* scene, Color4B fade, Node*) override { frames.push_back({scene, fade.a}); }
};

struct DirectorTest : ::testing::Test {
    std::vector<std::string> log;  // outlives the driver: scenes log while it tears down
    HeadlessDriver driver;
    Director& director = driver.director();

    // The returned reference is the caller's only hold on the scene, and the scene holds the
    // layer. `*out` is a plain pointer, valid only while something keeps that scene alive.
    RefPtr<Scene> sceneWith(const char* name, LoggingLayer** out) {
        auto scene = Scene::create();
        auto layer = make<LoggingLayer>(&log);
        layer->setName(name);
        scene->addChild(layer.get());
        // Without this update() would not be called, and the tests that count updates would see 0.
        layer->scheduleUpdate();
        *out = layer.get();
        return scene;
    }
};

TEST_F(DirectorTest, FadeRunsCallbacksInOrderAndBothScenesUpdate) {
    LoggingLayer *a, *b;
    auto first = sceneWith("a", &a);
    director.runWithScene(first);
    driver.step();
    EXPECT_EQ(log, (std::vector<std::string>{"a.enter", "a.finish"}));
    log.clear();

    // Keeps the layer readable after its scene is gone. With `first` reset below, a reference
    // count of 1 at the end proves that nothing else still holds it.
    RefPtr<LoggingLayer> holdA(a);
    director.replaceScene(sceneWith("b", &b), 0.3f, Color3B::black());
    first.reset();
    EXPECT_TRUE(director.isInTransition());
    const int aBefore = a->updates;
    driver.step();  // the fade starts in this frame
    EXPECT_EQ(log, (std::vector<std::string>{"a.exitStart", "b.enter"}));
    log.clear();
    driver.step(17);
    EXPECT_TRUE(log.empty());
    EXPECT_TRUE(director.isInTransition());
    driver.step();  // 0.3 s after the start
    EXPECT_EQ(log, (std::vector<std::string>{"a.exit", "b.finish"}));
    EXPECT_FALSE(director.isInTransition());
    EXPECT_EQ(a->updates - aBefore, 19);  // the start frame and the 18 of the fade
    // One fewer than the outgoing layer: b enters during the start frame but gets its first update
    // in the next one.
    EXPECT_EQ(b->updates, 18);
    EXPECT_EQ(holdA->referenceCount(), 1u);  // released by the director
    EXPECT_EQ(director.getRunningScene(), b->getParent());
}

TEST_F(DirectorTest, FadeShowsOutgoingThenIncomingThroughTheColour) {
    Drawn drawn;
    director.setFrameDrawer(&drawn);
    LoggingLayer *a, *b;
    director.runWithScene(sceneWith("a", &a));
    driver.step();
    Node* sa = a->getParent();
    auto next = sceneWith("b", &b);
    director.replaceScene(next, 0.3f, Color3B(0, 0, 0));
    // Frame 0 was drawn before the request, so these are frames 1 to 19 and frame n lies n - 1
    // steps into the fade. Each half lasts 9 steps: frame 5 is 4 steps in, 255 * 4 / 9 = 113.3,
    // stored as 113. At frame 10 the colour is opaque, which hides the change to the incoming
    // scene.
    driver.step(19);
    ASSERT_EQ(drawn.frames.size(), 20u);
    EXPECT_EQ(drawn.frames[1], std::make_pair(sa, uint8_t(0)));                    // fade starts
    EXPECT_EQ(drawn.frames[5].first, sa);                                          // darkening
    EXPECT_EQ(drawn.frames[5].second, 113);                                        // 4/9 of the way
    EXPECT_EQ(drawn.frames[10], std::make_pair<Node*>(next.get(), uint8_t(255)));  // half way: all colour
    EXPECT_EQ(drawn.frames[15].first, next.get());
    EXPECT_EQ(drawn.frames[19], std::make_pair<Node*>(next.get(), uint8_t(0)));  // done
    // `drawn` is a local and dies before the fixture's director, which must not be left pointing
    // at it.
    director.setFrameDrawer(nullptr);
}

TEST_F(DirectorTest, NoTouchReachesAnyoneDuringAFadeAndNoneIsKept) {
    LoggingLayer *a, *b;
    director.runWithScene(sceneWith("a", &a));
    driver.step();
    a->listen();
    auto next = sceneWith("b", &b);
    // b listens before it is on stage, so the silence below covers the incoming scene as well as
    // the outgoing one.
    b->listen();
    log.clear();
    director.replaceScene(next, 0.3f, Color3B::black());
    driver.tap({100, 100});  // asked for, not yet started: already blocked
    driver.step();
    driver.tap({100, 100});
    driver.step(10);
    driver.touchDown(0, {100, 100});
    driver.step(7);
    // Scene callbacks are logged during the fade too; only touch entries matter here, and the
    // search text matches both "touch" and "touchEnd".
    std::erase_if(log, [](const std::string& s) { return s.find("touch") == std::string::npos; });
    EXPECT_TRUE(log.empty());
    EXPECT_TRUE(director.isInTransition());
    driver.step();  // the fade's 18th frame: over
    EXPECT_FALSE(director.isInTransition());
    log.clear();
    driver.touchUp(0, {100, 100});  // began during the fade: nobody claimed it
    driver.tap({100, 100});
    EXPECT_EQ(log, (std::vector<std::string>{"b.touch", "b.touchEnd"}));
}

TEST_F(DirectorTest, PushPausesTheSceneBelowAndPopResumesIt) {
    LoggingLayer *a, *h;
    director.runWithScene(sceneWith("a", &a));
    driver.step();
    a->listen();
    auto help = sceneWith("h", &h);
    director.pushScene(help);
    driver.step();
    log.clear();
    // Read after the frame that applied the push, so that any update a had in that frame does not
    // count against the pause.
    const int aUpdates = a->updates;
    driver.step(10);
    driver.tap({50, 50});
    EXPECT_EQ(a->updates, aUpdates);
    EXPECT_TRUE(a->isPaused());
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(director.getRunningScene(), help.get());
    EXPECT_EQ(director.getSceneStackSize(), 2u);

    director.popScene();
    driver.step();
    // There is no a.enter here: the scene below was paused but never left the stage, so uncovering
    // it does not enter it again.
    EXPECT_EQ(log, (std::vector<std::string>{"h.exitStart", "h.exit"}));
    log.clear();
    driver.step();
    // Two frames have passed since popScene(), but a gains one update: the frame that applies the
    // pop does not update it.
    EXPECT_EQ(a->updates, aUpdates + 1);
    driver.tap({50, 50});
    EXPECT_EQ(log, (std::vector<std::string>{"a.touch", "a.touchEnd"}));
    // Popping the last scene is refused.
    director.popScene();
    driver.step();
    EXPECT_EQ(director.getRunningScene(), a->getParent());
}

TEST_F(DirectorTest, ReplaceWithoutFadeIsImmediateAtTheFrame) {
    LoggingLayer *a, *b;
    director.runWithScene(sceneWith("a", &a));
    driver.step();
    log.clear();
    director.replaceScene(sceneWith("b", &b));
    // Unlike a fade, which counts as a transition from the moment it is asked for, a plain
    // replacement never reports one.
    EXPECT_FALSE(director.isInTransition());
    driver.step();
    // The old scene is completely out before the new one enters. In a fade b.enter comes before
    // a.exit, because both are on stage together.
    EXPECT_EQ(log, (std::vector<std::string>{"a.exitStart", "a.exit", "b.enter", "b.finish"}));
}

TEST_F(DirectorTest, ShowAllViewMapsPixelsToDesignPointsWithBorders) {
    struct Case {
        const char* what;
        Size frame;
        Vec2 pixel, design;
    };
    // Pixel y runs down from the top and design y runs up from the bottom. On the tall phone the
    // design area covers 960 * 1.6875 = 1620 px below a 150 px bar, so its bottom edge is pixel
    // 1770, which maps to design y 0.
    const std::vector<Case> cases = {
        {"exact size, top left pixel", {640, 960}, {0, 0}, {0, 960}},
        {"double size", {1280, 1920}, {640, 960}, {320, 480}},
        // 1080x1920 is taller: scale 1.6875, 150 px bars at top and bottom.
        {"tall phone, centre", {1080, 1920}, {540, 960}, {320, 480}},
        {"tall phone, design bottom left", {1080, 1920}, {0, 1770}, {0, 0}},
        // 1536x2048 is wider: scale 2.1333, 85.33 px bars left and right, the
        // design area from the whole pixel 85.
        {"tablet, design top left", {1536, 2048}, {85, 0}, {0, 960}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto view = View::create("fuwarika", c.frame);
        view->setDesignResolutionSize(640, 960, ResolutionPolicy::SHOW_ALL);
        Vec2 d = view->pixelToDesign(c.pixel);
        // The tolerance is tight enough to see the border's rounding: a third of a pixel at scale
        // 2.1333 is about 0.16 design points.
        EXPECT_NEAR(d.x, c.design.x, 1e-2f);
        EXPECT_NEAR(d.y, c.design.y, 1e-2f);
        Vec2 back = view->designToPixel(d);
        EXPECT_NEAR(back.x, c.pixel.x, 1e-2f);
        EXPECT_NEAR(back.y, c.pixel.y, 1e-2f);
        EXPECT_EQ(view->getVisibleSize(), Size(640, 960));
    }
}

TEST_F(DirectorTest, ContextAttributesApplyToViewsCreatedAfterwards) {
    auto before = View::create("before");
    GLContextAttrs attrs;
    attrs.depthBits = 16;
    View::setGLContextAttrs(attrs);
    auto after = View::create("after");
    // The attributes are copied at creation, so the later change does not reach the view that
    // already exists.
    EXPECT_EQ(before->getContextAttrs().depthBits, 24);
    EXPECT_EQ(after->getContextAttrs().depthBits, 16);
    EXPECT_EQ(director.getWritablePath().back(), '/');
}

TEST_F(DirectorTest, RequestsDuringAFadeWaitForItsEnd) {
    Director& d = director;
    auto a = Scene::create(), b = Scene::create(), c = Scene::create();
    d.runWithScene(a);
    driver.step();
    d.replaceScene(b, 0.3f, Color3B::black());
    driver.step();
    d.replaceScene(c);  // asked for while fading
    driver.step(17);
    // During the fade the incoming scene already counts as the running one, while c still waits.
    EXPECT_EQ(d.getRunningScene(), b.get());
    driver.step();  // the fade ends, then the waiting request applies
    EXPECT_EQ(d.getRunningScene(), c.get());
    EXPECT_FALSE(b->isRunning());
    // A zero-length fade is a plain switch within the frame.
    auto e = Scene::create();
    d.replaceScene(e, 0, Color3B::black());
    driver.step();
    EXPECT_EQ(d.getRunningScene(), e.get());
    EXPECT_FALSE(d.isInTransition());
    EXPECT_FALSE(c->isRunning());
}

TEST_F(DirectorTest, SceneObserverFollowsEveryChange) {
    std::vector<std::pair<SceneEvent, Scene*>> seen;
    // The callback refers to the local `seen`, so it has to be removed before the test ends;
    // teardown would otherwise report scene exits into a dead vector.
    director.setSceneObserver([&](SceneEvent e, Scene* s) { seen.push_back({e, s}); });
    auto a = Scene::create(), b = Scene::create(), h = Scene::create();
    director.runWithScene(a);
    director.pushScene(h);
    director.popScene();
    director.replaceScene(b, 0.1f, Color3B::black());
    // A 0.1 s fade is a start frame plus 6. Seven steps are therefore enough only because the
    // requests before it are applied in order without using up frames of their own.
    driver.step(7);
    using E = SceneEvent;
    // Pushing h and popping it again gives no event for a, which stays entered underneath until
    // the fade replaces it.
    const std::vector<std::pair<SceneEvent, Scene*>> expected = {
        {E::Enter, a.get()},
        {E::EnterTransitionDidFinish, a.get()},
        {E::Enter, h.get()},
        {E::EnterTransitionDidFinish, h.get()},
        {E::ExitTransitionDidStart, h.get()},
        {E::Exit, h.get()},
        {E::ExitTransitionDidStart, a.get()},
        {E::Enter, b.get()},
        {E::Exit, a.get()},
        {E::EnterTransitionDidFinish, b.get()},
    };
    EXPECT_EQ(seen, expected);
    director.setSceneObserver(nullptr);
}

}  // namespace
