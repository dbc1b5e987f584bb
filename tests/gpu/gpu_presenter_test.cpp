// The GPU's presenter: while it lives the renderer only gathers, and it draws the
// game's frame and the layers over it (a service screen, the banner, the pause
// sign) as the CPU composes them, at the view's placement; gone, the CPU draws
// again from the last frame. The textures the game has loaded go to the GPU one
// a frame ahead of the frame that first shows them.
#include <gtest/gtest.h>

#include "frontends/common/GpuPresenter.h"
#include "PictureDiff.h"
#include "SurfacelessGl.h"
#include "engine/core/HeadlessDriver.h"
#include "engine/core/Scene.h"
#include "engine/core/View.h"
#include "engine/nodes/Sprite.h"
#include "engine/render/Renderer.h"
#include "engine/render/TextureCache.h"
#include "engine/render/gl/GlOffscreen.h"
#include "support/Paths.h"

using namespace engine;
using namespace engine::render;

namespace {

RefPtr<nodes::Sprite> plain(Color3B color, Rect at, uint8_t opacity = 255) {
    RefPtr<nodes::Sprite> s = nodes::Sprite::create();
    s->setTextureRect(Rect(0, 0, at.size.width, at.size.height));
    s->setAnchorPoint({0, 0});
    s->setPosition(at.origin);
    s->setColor(color);
    s->setOpacity(opacity);
    return s;
}

}  // namespace

TEST(GpuPresenter, DrawsTheFrameAndTheLayersOverItAsTheCpuComposesThem) {
    gputest::SurfacelessGl context;
    ASSERT_TRUE(context.ok()) << context.why();
    HeadlessDriver driver;
    Renderer& renderer = driver.context().get<Renderer>();
    RefPtr<Scene> scene = Scene::create();
    scene->addChild(plain(Color3B(40, 80, 120), Rect(0, 0, 640, 960)).get());
    scene->addChild(plain(Color3B(250, 200, 0), Rect(100, 100, 200, 300)).get());
    RefPtr<Node> banner = plain(Color3B(255, 255, 255), Rect(0, 800, 640, 100), 180);
    RefPtr<View> view = View::create("fuwarika", Size(640, 960));
    view->setDesignResolutionSize(640, 960, ResolutionPolicy::SHOW_ALL);
    frontend::Frame frame{&renderer, {banner.get()}, view.get()};

    renderer.drawFrame(scene.get(), Color4B(0, 0, 0, 0));
    frontend::SoftwareFrame software;
    const Image cpu = software.compose(frame);

    int shown = 0;
    Image gpu(640, 960);
    {
        GlOffscreen target(640, 960);
        frontend::GpuPresenter presenter(renderer, [&] { ++shown; });
        ASSERT_TRUE(presenter.ready()) << presenter.why();
        EXPECT_TRUE(renderer.gatherOnly());
        renderer.drawFrame(scene.get(), Color4B(0, 0, 0, 0));
        target.bind();
        presenter.present(frame);
        EXPECT_EQ(shown, 1);
        GlRenderer reader;
        reader.readPixels(gpu);
    }
    // The presenter leaves the alpha opaque, as a window shows it; the CPU's is the blend's.
    Image opaque = cpu;
    for (size_t i = 3; i < opaque.byteSize(); i += 4) opaque.data()[i] = 255;
    const gputest::PictureDiff diff = gputest::compare(gpu, opaque);
    EXPECT_TRUE(diff.withinTolerance()) << diff.describe();
    EXPECT_EQ(gpu.pixel(320, 100), opaque.pixel(320, 100));  // the banner is there
    EXPECT_FALSE(renderer.gatherOnly());
}

TEST(GpuPresenter, SendsLoadedTexturesAheadOneAFrame) {
    gputest::SurfacelessGl context;
    ASSERT_TRUE(context.ok()) << context.why();
    HeadlessDriver::Options options;
    options.assetRoot = testsupport::resourcesDir();
    HeadlessDriver driver(options);
    Renderer& renderer = driver.context().get<Renderer>();
    RefPtr<Scene> scene = Scene::create();
    scene->addChild(plain(Color3B(40, 80, 120), Rect(0, 0, 640, 960)).get());
    RefPtr<View> view = View::create("fuwarika", Size(640, 960));
    view->setDesignResolutionSize(640, 960, ResolutionPolicy::SHOW_ALL);
    GlOffscreen target(640, 960);
    frontend::GpuPresenter presenter(renderer, nullptr);
    ASSERT_TRUE(presenter.ready()) << presenter.why();
    auto& cache = driver.context().get<TextureCache>();
    // Loaded by a scene that shows them later (a heart at the first tap).
    ASSERT_TRUE(cache.addImage("Heart.png"));
    ASSERT_TRUE(cache.addImage("Pika.png"));
    std::vector<int> uploads;
    for (int frame = 0; frame < 4; ++frame) {
        renderer.drawFrame(scene.get(), Color4B(0, 0, 0, 0));
        target.bind();
        presenter.present({&renderer, {}, view.get()});
        uploads.push_back(presenter.lastFrame().uploads);
    }
    EXPECT_EQ(uploads, (std::vector<int>{1, 1, 0, 0}));
    // Shown now, they are on the GPU already.
    RefPtr<nodes::Sprite> heart = nodes::Sprite::create("Heart.png");
    ASSERT_TRUE(heart);
    heart->setPosition(320, 480);
    scene->addChild(heart.get());
    renderer.drawFrame(scene.get(), Color4B(0, 0, 0, 0));
    presenter.present({&renderer, {}, view.get()});
    EXPECT_EQ(presenter.lastFrame().uploads, 0);
}
