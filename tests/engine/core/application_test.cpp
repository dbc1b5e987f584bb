#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Application.h"
#include "engine/core/Director.h"
#include "engine/core/HeadlessDriver.h"
#include "engine/core/Layer.h"
#include "engine/core/Scene.h"

using namespace engine;

namespace {

struct TestApp : Application {
    std::vector<std::string> calls;
    bool applicationDidFinishLaunching() override {
        calls.push_back("launched");
        auto* d = Director::getInstance();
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
    EXPECT_EQ(driver.director().getTotalFrames(), frames + 1);
}

}  // namespace
