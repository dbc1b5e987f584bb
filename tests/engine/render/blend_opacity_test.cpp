// A node's opacity fades it under every blend pair, also under those that never
// read the source's alpha (screen, exclusion, multiply): there it acts on the
// colour, so a screen-blended glow at opacity 0 leaves the picture untouched.
#include <gtest/gtest.h>

#include "engine/core/HeadlessDriver.h"
#include "engine/core/Scene.h"
#include "engine/nodes/Sprite.h"
#include "engine/render/Renderer.h"

using namespace engine;
using namespace engine::render;

namespace {

struct Case {
    const char* name;
    BlendFunc blend;
    uint8_t opacity;
    Color3B below;
    Color3B sprite;
    Color3B expected;
};

class BlendOpacity : public ::testing::TestWithParam<Case> {};

TEST_P(BlendOpacity, FadesThePictureTowardsWhatIsBelow) {
    const Case& c = GetParam();
    HeadlessDriver driver;
    RefPtr<Scene> scene = Scene::create();
    auto plain = [](Color3B color) {
        RefPtr<nodes::Sprite> s = nodes::Sprite::create();
        s->setTextureRect(Rect(0, 0, 20, 20));
        s->setAnchorPoint({0, 0});
        s->setColor(color);
        return s;
    };
    RefPtr<nodes::Sprite> under = plain(c.below), over = plain(c.sprite);
    over->setBlendFunc(c.blend);
    over->setOpacity(c.opacity);
    scene->addChild(under.get());
    scene->addChild(over.get());
    Renderer& r = driver.context().get<Renderer>();
    r.drawFrame(scene.get(), Color4B(0, 0, 0, 0));
    Color4B got = r.pixelAt(10, Renderer::kHeight - 1 - 10);
    EXPECT_NEAR(got.r, c.expected.r, 1);
    EXPECT_NEAR(got.g, c.expected.g, 1);
    EXPECT_NEAR(got.b, c.expected.b, 1);
}

const BlendFunc kScreen{gl::ONE_MINUS_DST_COLOR, gl::ONE};
const BlendFunc kMultiply{gl::ZERO, gl::SRC_COLOR};
const BlendFunc kAdd{gl::SRC_ALPHA, gl::ONE};

INSTANTIATE_TEST_SUITE_P(Render, BlendOpacity,
                         ::testing::Values(
                             // screen: d + s (1 - d); at opacity 0 nothing, at 255 the whole glow
                             Case{"screen_hidden", kScreen, 0, {100, 100, 100}, {200, 0, 0}, {100, 100, 100}},
                             Case{"screen_full", kScreen, 255, {100, 100, 100}, {200, 0, 0}, {222, 100, 100}},
                             Case{"screen_half", kScreen, 128, {100, 100, 100}, {200, 0, 0}, {161, 100, 100}},
                             // multiply: d * s; a faded multiply leans to white, so it darkens less
                             Case{"multiply_hidden", kMultiply, 0, {200, 200, 200}, {0, 0, 0}, {200, 200, 200}},
                             Case{"multiply_full", kMultiply, 255, {200, 200, 200}, {128, 128, 128}, {100, 100, 100}},
                             // additive reads alpha: unchanged behaviour
                             Case{"add_half", kAdd, 128, {100, 100, 100}, {100, 0, 0}, {150, 100, 100}}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
