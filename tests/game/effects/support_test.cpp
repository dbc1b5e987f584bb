// Support::setBlend: the factor pair of each mode, the fallback for values outside
// the table, null nodes, and what each mode does to a known background when drawn.
#include <gtest/gtest.h>

#include "engine/core/HeadlessDriver.h"
#include "engine/core/Scene.h"
#include "engine/render/Renderer.h"
#include "game/effects/Support.h"

using namespace engine;
using engine::nodes::Label;
using engine::nodes::Sprite;
namespace gl = engine::render::gl;

namespace {

struct ModeCase {
    const char* name;
    int mode;
    render::BlendFunc pair;
    // Source (100,150,250) at opacity 128 over an opaque (200,100,50), by hand:
    // normal 0.502*s + 0.498*d; add d + 0.502*s. The other pairs never read the
    // source alpha, so the opacity fades the colour instead: s' = 0.502*s
    // (multiply: s' = 1 - 0.502*(1-s), towards white). Then screen s'*(1-d) + d;
    // multiply s'*d; invert s'*(1-d); exclusion s'*(1-d) + d*(1-s').
    Color3B drawn;
};

const ModeCase kModes[] = {
    {"BLEND_NORMAL", 0, {gl::SRC_ALPHA, gl::ONE_MINUS_SRC_ALPHA}, {150, 125, 150}},
    {"BLEND_ADD", 1, {gl::SRC_ALPHA, gl::ONE}, {250, 175, 175}},
    {"BLEND_SCREEN", 2, {gl::ONE_MINUS_DST_COLOR, gl::ONE}, {211, 146, 150}},
    {"BLEND_MULTIPLY", 3, {gl::ZERO, gl::SRC_COLOR}, {139, 79, 49}},
    {"BLEND_INVERT", 4, {gl::ONE_MINUS_DST_COLOR, gl::ZERO}, {11, 46, 100}},
    {"BLEND_EXCLUSION", 5, {gl::ONE_MINUS_DST_COLOR, gl::ONE_MINUS_SRC_COLOR}, {172, 116, 126}},
};

}  // namespace

TEST(Support, EachModeSetsItsPairAndDrawsIt) {
    HeadlessDriver driver;
    render::Renderer& renderer = driver.context().get<render::Renderer>();
    for (const ModeCase& c : kModes) {
        SCOPED_TRACE(c.name);
        RefPtr<Scene> scene = Scene::create();
        RefPtr<Sprite> background = Sprite::create();
        background->setTextureRect(Rect(0, 0, 640, 960));
        background->setPosition(320, 480);
        background->setColor(Color3B(200, 100, 50));
        scene->addChild(background.get());
        RefPtr<Sprite> glow = Sprite::create();
        glow->setTextureRect(Rect(0, 0, 20, 20));
        glow->setPosition(100, 100);
        glow->setColor(Color3B(100, 150, 250));
        glow->setOpacity(128);
        Support::setBlend(glow.get(), static_cast<Support::BLEND>(c.mode));
        EXPECT_EQ(glow->getBlendFunc(), c.pair);
        scene->addChild(glow.get());
        renderer.drawFrame(scene.get(), Color4B(0, 0, 0, 0));
        const Color4B got = renderer.pixelAt(100, 959 - 100);
        EXPECT_NEAR(got.r, c.drawn.r, 1);
        EXPECT_NEAR(got.g, c.drawn.g, 1);
        EXPECT_NEAR(got.b, c.drawn.b, 1);
        EXPECT_EQ(renderer.pixelAt(50, 959 - 100), Color4B(200, 100, 50, 255)) << "outside the glow";
    }
}

TEST(Support, ValuesOutsideTheTableGiveTheNormalPair) {
    HeadlessDriver driver;
    RefPtr<Sprite> sprite = Sprite::create();
    for (int mode : {7, -1, 6, 1000}) {
        SCOPED_TRACE(mode);
        Support::setBlend(sprite.get(), Support::BLEND_ADD);
        Support::setBlend(sprite.get(), static_cast<Support::BLEND>(mode));
        EXPECT_EQ(sprite->getBlendFunc(), render::BlendFunc({gl::SRC_ALPHA, gl::ONE_MINUS_SRC_ALPHA}));
    }
}

TEST(Support, LabelsTakeTheSamePairsAndNullIsIgnored) {
    HeadlessDriver driver;
    // No font on disk is needed for the pair itself: a default-made label.
    RefPtr<Label> label = make<Label>();
    for (const ModeCase& c : kModes) {
        Support::setBlend(label.get(), static_cast<Support::BLEND>(c.mode));
        EXPECT_EQ(label->getBlendFunc(), c.pair) << c.name;
    }
    Support::setBlend(static_cast<Sprite*>(nullptr), Support::BLEND_ADD);
    Support::setBlend(static_cast<Label*>(nullptr), Support::BLEND_SCREEN);
}
