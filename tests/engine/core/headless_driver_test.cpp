/*
 * Sets up a driver in an inner block, checks the paths, sizes and frame time it gives out, then
 * checks that the block's end makes the previous context current again.
 */
#include <gtest/gtest.h>

#include "engine/core/Director.h"
#include "engine/core/HeadlessDriver.h"
#include "engine/core/Scheduler.h"

using namespace engine;

namespace {

TEST(HeadlessDriverTest, BuildsAFreshContextAndTakesItAwayAgain) {
    Context* before = Context::currentOrNull();
    {
        HeadlessDriver::Options o;
        o.assetRoot = "/assets";
        o.writableDir = "/tmp/profile";
        o.frameSize = Size(1080, 1920);
        HeadlessDriver driver(o);
        EXPECT_EQ(Context::currentOrNull(), &driver.context());
        EXPECT_EQ(driver.context().paths().asset("Menu/Back.png"), "/assets/Menu/Back.png");
        EXPECT_EQ(driver.director().getWritablePath(), "/tmp/profile/");
        ASSERT_NE(driver.director().getOpenGLView(), nullptr);
        EXPECT_EQ(driver.director().getOpenGLView()->getFrameSize(), Size(1080, 1920));
        EXPECT_EQ(driver.director().getVisibleSize(), Size(640, 960));

        float seen = 0;
        // `seen` is both the key of the update and its target, and dies before the driver does, so
        // the entry has to be taken out at the end of the block.
        driver.context().get<Scheduler>().scheduleUpdate(&seen, 0, [&](float dt) { seen = dt; });
        driver.step(5);
        EXPECT_EQ(driver.frame(), 5u);
        EXPECT_EQ(seen, 0.016666668f);
        driver.context().get<Scheduler>().unscheduleUpdate(&seen);
    }
    EXPECT_EQ(Context::currentOrNull(), before);
}

}  // namespace
