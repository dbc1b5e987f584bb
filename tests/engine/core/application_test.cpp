/*
 * Checks how an Application starts, goes to the background and returns, with a HeadlessDriver
 * stepping the frames. TestApp's hooks note their order and stop or start the Director's
 * animation. The attribute hook has to run before the launch hook, because a view takes the
 * context attributes in force when it is created. Entering the background also finishes the file
 * writes handed to the Worker.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/Application.h"
#include "engine/core/Director.h"
#include "engine/core/HeadlessDriver.h"
#include "engine/core/Layer.h"
#include "engine/core/Scene.h"
#include "engine/core/Worker.h"

using namespace engine;

namespace {

struct TestApp : Application {
    std::vector<std::string> calls;
    bool applicationDidFinishLaunching() override {
        calls.push_back("launched");
        auto* d = Director::getInstance();
        // With createView off there is no view yet, so the one created here picks up the depth of
        // 24 set in initGLContextAttrs().
        if (!d->getOpenGLView()) d->setOpenGLView(View::create("fuwarika"));
        calls.push_back("depth " + std::to_string(d->getOpenGLView()->getContextAttrs().depthBits));
        return true;
    }
    void applicationDidEnterBackground() override { Director::getInstance()->stopAnimation(); }
    void applicationWillEnterForeground() override { Director::getInstance()->startAnimation(); }
    void initGLContextAttrs() override {
        calls.push_back("attrs");
        GLContextAttrs a;
        a.depthBits = 24;
        a.stencilBits = 8;
        View::setGLContextAttrs(a);
    }
};

TEST(ApplicationTest, RunAsksForAttributesBeforeLaunching) {
    HeadlessDriver driver({.createView = false});
    // Starting from a depth of 0 makes the logged 24 proof that the attribute hook ran before the
    // view was created.
    GLContextAttrs odd;
    odd.depthBits = 0;
    View::setGLContextAttrs(odd);
    {
        TestApp app;
        EXPECT_EQ(Application::getInstance(), &app);
        EXPECT_TRUE(app.run());
        EXPECT_EQ(app.calls, (std::vector<std::string>{"attrs", "launched", "depth 24"}));
    }
    EXPECT_EQ(Application::getInstance(), nullptr);
}

TEST(ApplicationTest, BackgroundStopsTheWholeFrame) {
    HeadlessDriver driver;
    TestApp app;
    auto scene = Scene::create();
    driver.director().runWithScene(scene);
    driver.step();
    app.applicationDidEnterBackground();
    const auto frames = driver.director().getTotalFrames();
    driver.step(10);
    EXPECT_EQ(driver.director().getTotalFrames(), frames);
    app.applicationWillEnterForeground();
    driver.step();
    // One step adds one frame: the ten steps taken while stopped are not made up for.
    EXPECT_EQ(driver.director().getTotalFrames(), frames + 1);
}

// A phone may end the app once it is in the background: by then every write under
// way is finished and settled, one the hook itself began among them.
TEST(ApplicationTest, TheBackgroundFinishesEveryWriteUnderWay) {
    for (bool workers : {true, false}) {
        SCOPED_TRACE(workers ? "workers on" : "workers off");
        // Declared before the driver so that it outlives the worker, whose callbacks hold a
        // reference to it.
        std::vector<std::string> settled;
        HeadlessDriver driver;
        Worker& worker = driver.context().get<Worker>();
        worker.setEnabled(workers);
        auto write = [&](const std::string& name) {
            worker.writeFiles<int>(
                name, [] { return 0; }, [&settled, name](int&) { settled.push_back(name); });
        };
        struct SavingApp : TestApp {
            std::function<void()> save;
            void applicationDidEnterBackground() override {
                TestApp::applicationDidEnterBackground();
                // The animation is already stopped when this write begins, so it cannot count on a
                // later frame to settle it.
                save();
            }
        } app;
        app.save = [&] { write("saved by the hook"); };
        write("screenshot");
        // No step follows before the check, so both writes must have settled when this returns, in
        // the order they were begun, with workers on or off.
        app.enterBackground();
        EXPECT_FALSE(driver.director().isAnimating());
        EXPECT_EQ(settled, (std::vector<std::string>{"screenshot", "saved by the hook"}));
        app.enterForeground();
        EXPECT_TRUE(driver.director().isAnimating());
    }
}

}  // namespace
