// Image menu items: the normal image shows, the pressed one while pressed, and an
// item whose normal image is missing is not made.
#include <gtest/gtest.h>

#include "engine/core/HeadlessDriver.h"
#include "engine/core/Scene.h"
#include "engine/nodes/MenuItemImage.h"
#include "engine/render/Renderer.h"
#include "support/Paths.h"
#include "support/RenderTestKit.h"

using namespace engine;
using namespace engine::render;

// Draws a one-item scene headlessly and reads back one pixel to tell which of the item's two
// images, solid red or solid blue, is on show before, during and after a press. It then counts the
// error reports when either image file is missing.
TEST(MenuItemImage, ShowsTheNormalImageAndThePressedOneWhilePressed) {
    const std::string dir = testsupport::makeTempDir("menuitem");
    testsupport::writePng(dir + "/normal.png", Image(10, 6, Color4B(255, 0, 0, 255)));
    testsupport::writePng(dir + "/pressed.png", Image(10, 6, Color4B(0, 0, 255, 255)));
    HeadlessDriver::Options options;
    options.assetRoot = dir;
    options.writableDir = dir;
    HeadlessDriver driver(options);
    Renderer& renderer = driver.context().get<Renderer>();

    int calls = 0;
    RefPtr<MenuItemImage> item = MenuItemImage::create("normal.png", "pressed.png", [&](Ref*) { ++calls; });
    ASSERT_TRUE(item);
    EXPECT_EQ(item->getContentSize(), Size(10, 6));
    item->setPosition(100, 100);
    RefPtr<Scene> scene = Scene::create();
    scene->addChild(item.get());

    // The item's y runs up from the bottom while pixel rows are read from the top, so y = 100 is
    // row kHeight - 1 - 100.
    auto centre = [&] { return renderer.pixelAt(100, Renderer::kHeight - 1 - 100); };
    renderer.drawFrame(scene.get(), Color4B(0, 0, 0, 0));
    EXPECT_EQ(centre(), Color4B(255, 0, 0, 255));
    item->selected();
    renderer.drawFrame(scene.get(), Color4B(0, 0, 0, 0));
    EXPECT_EQ(centre(), Color4B(0, 0, 255, 255));
    item->unselected();
    // The callback holds calls by reference, and this one activate must account for the whole
    // count: selected and unselected alone must not run it.
    item->activate();
    renderer.drawFrame(scene.get(), Color4B(0, 0, 0, 0));
    EXPECT_EQ(centre(), Color4B(255, 0, 0, 255));
    EXPECT_EQ(calls, 1);

    testsupport::ErrorLog log;
    EXPECT_FALSE(MenuItemImage::create("gone.png", "pressed.png"));
    RefPtr<MenuItemImage> noPressed = MenuItemImage::create("normal.png", "gone-too.png");
    ASSERT_TRUE(noPressed) << "a missing pressed look leaves the item usable";
    // Each missing file is reported once, though the second item is still made.
    EXPECT_EQ(log.count("gone.png"), 1);
    EXPECT_EQ(log.count("gone-too.png"), 1);
}
