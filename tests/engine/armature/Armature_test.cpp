// The armature node in a running scene: made by name, stepped by the scheduler one
// data frame per game frame, bone scales that compose with the animation, frame
// events, and bones drawn through the renderer with pivots, parents and z.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include "engine/armature/Armature.h"
#include "engine/armature/ArmatureDataCache.h"
#include "engine/core/Director.h"
#include "engine/core/HeadlessDriver.h"
#include "engine/core/Scene.h"
#include "engine/render/Renderer.h"
#include "support/Paths.h"
#include "support/RenderTestKit.h"

using namespace engine;
using namespace engine::armature;
using engine::render::Image;
using engine::render::Renderer;

namespace {

const char* kPath = "Anim/Rig/Rig.ExportJson";

// body (red, 10x10, pivot at its corner) at (100, 100); hat (blue) on it at (5, 5),
// drawn above it. "grow" scales body's x from 1 to 3 over five frames; "swap" puts
// body on top; "fade" hides hat; "ding" rings at frame 2 of 4.
const char* kRig = R"({
  "format": "fuwarika-armature", "version": 1, "armature": "Rig",
  "bones": [
    {"name": "body", "display": {"image": "red.png"}, "pivot": [0, 0], "x": 100, "y": 100},
    {"name": "hat", "parent": "body", "display": {"image": "blue.png"}, "pivot": [0, 0], "x": 5, "y": 5, "z": 1}
  ],
  "movements": [
    {"name": "grow", "frames": 5, "bones": {"body": [{"frame": 0, "scaleX": 1}, {"frame": 4, "scaleX": 3}]}},
    {"name": "turn", "frames": 1, "bones": {"body": [{"frame": 0, "rotation": 90}]}},
    {"name": "swap", "frames": 1, "bones": {"body": [{"frame": 0, "z": 2}]}},
    {"name": "fade", "frames": 1, "bones": {"hat": [{"frame": 0, "opacity": 0}]}},
    {"name": "ding", "frames": 4, "events": [{"frame": 2, "name": "se", "bone": "hat"}]}
  ]
})";

const Color4B kBlack(0, 0, 0, 255), kRed(255, 0, 0, 255), kBlue(0, 0, 255, 255);

class ArmatureNode : public ::testing::Test {
protected:
    ArmatureNode() : dir_(testsupport::makeTempDir("armature")), driver_(options(dir_)) {
        testsupport::writePng(dir_ + "/Anim/Rig/red.png", Image(10, 10, kRed));
        testsupport::writePng(dir_ + "/Anim/Rig/blue.png", Image(10, 10, kBlue));
        testsupport::writeText(dir_ + "/" + kPath, kRig);
        EXPECT_TRUE(cache().addArmatureFileInfo(kPath)) << cache().lastError();
        scene_ = Scene::create();
        driver_.director().runWithScene(scene_);
        driver_.step();
        rig_ = Armature::create("Rig");
        EXPECT_TRUE(rig_);
        scene_->addChild(rig_.get());
    }
    static HeadlessDriver::Options options(const std::string& dir) {
        std::filesystem::create_directories(dir + "/Anim/Rig");
        HeadlessDriver::Options o;
        o.assetRoot = dir;
        o.writableDir = dir;
        return o;
    }
    ArmatureDataCache& cache() { return driver_.context().get<ArmatureDataCache>(); }
    Color4B at(float x, float y) {
        Renderer& r = driver_.context().get<Renderer>();
        r.drawFrame(scene_.get(), Color4B(0, 0, 0, 0));
        return r.pixelAt(int(x), Renderer::kHeight - 1 - int(y));
    }
    // Lengths of a bone's x and y axes in armature space.
    std::pair<float, float> axes(const char* bone) {
        AffineTransform t = rig_->getBoneTransform(*rig_->getBone(bone));
        return {std::hypot(t.a, t.b), std::hypot(t.c, t.d)};
    }

    std::string dir_;
    HeadlessDriver driver_;
    RefPtr<Scene> scene_;
    RefPtr<Armature> rig_;
};

TEST_F(ArmatureNode, MadeByNameWithItsBonesAndFrameCounts) {
    testsupport::ErrorLog log;
    EXPECT_FALSE(Armature::create("Nobody"));
    EXPECT_EQ(log.count("Nobody"), 1);
    EXPECT_EQ(rig_->getArmatureName(), "Rig");
    ASSERT_TRUE(rig_->getBone("body"));
    EXPECT_TRUE(rig_->getBone("hat")->getDisplay());
    EXPECT_FALSE(rig_->getBone("tail"));
    EXPECT_EQ(rig_->getAnimation()->getMovementFrameCount("grow"), 5);
    EXPECT_EQ(rig_->getAnimation()->getMovementFrameCount("ding"), 4);
    EXPECT_EQ(rig_->getAnimation()->getCurrentMovementName(), "");
}

TEST_F(ArmatureNode, BoneScaleComposesWithTheKeysAndSurvivesThem) {
    Bone* body = rig_->getBone("body");
    body->setScale(0.5f, 2.0f);
    rig_->getAnimation()->play("grow");
    // Each game frame shows the next data frame; the game's factor stays on top of
    // every key, and the child bone inherits both.
    const float animatedX[] = {1.0f, 1.5f, 2.0f, 2.5f, 3.0f, 3.0f};
    for (float ax : animatedX) {
        driver_.step();
        auto [x, y] = axes("body");
        EXPECT_NEAR(x, ax * 0.5f, 1e-5) << "animated " << ax;
        EXPECT_NEAR(y, 2.0f, 1e-5) << "animated " << ax;
        auto [hx, hy] = axes("hat");
        EXPECT_NEAR(hx, ax * 0.5f, 1e-5);
        EXPECT_NEAR(hy, 2.0f, 1e-5);
    }
    EXPECT_TRUE(rig_->getAnimation()->isComplete());
    // Setting it again (as the game does every frame) replaces it, not multiplies.
    body->setScale(1.0f, 1.0f);
    EXPECT_NEAR(axes("body").first, 3.0f, 1e-5);
}

TEST_F(ArmatureNode, FrameEventReachesTheGameOnceAndMayRemoveTheNode) {
    std::vector<std::pair<std::string, uint64_t>> heard;
    rig_->getAnimation()->setFrameEventCallFunc([&](Bone* bone, const std::string& name, int, int) {
        heard.push_back({name + "@" + (bone ? bone->getName() : "-"), driver_.frame()});
        rig_->removeFromParent();  // the node must survive its own callback
    });
    const uint64_t start = driver_.frame();
    rig_->getAnimation()->play("ding");
    driver_.step(10);
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_EQ(heard[0].first, "se@hat");
    EXPECT_EQ(heard[0].second, start + 2);  // frame 2 is shown on the third game frame (counted from 0)
    EXPECT_FALSE(rig_->getParent());
}

TEST_F(ArmatureNode, StopsStepsWhileOffStageAndGoesOnWhenAddedAgain) {
    rig_->getAnimation()->play("grow");
    driver_.step(2);
    EXPECT_EQ(rig_->getAnimation()->getCurrentFrameIndex(), 1);
    rig_->removeFromParent();
    driver_.step(5);
    EXPECT_EQ(rig_->getAnimation()->getCurrentFrameIndex(), 1);
    scene_->addChild(rig_.get());
    driver_.step(2);
    EXPECT_EQ(rig_->getAnimation()->getCurrentFrameIndex(), 3);
}

TEST_F(ArmatureNode, BonesAreDrawnThroughPivotsParentsAndDrawOrder) {
    struct Case {
        const char* movement;
        Vec2 point;
        Color4B expected;
    };
    const Case cases[] = {
        {"", {102, 102}, kRed},   // body alone
        {"", {107, 107}, kBlue},  // hat above body where they overlap
        {"", {112, 112}, kBlue},
        {"", {117, 117}, kBlack},
        {"swap", {107, 107}, kRed},  // body keyed above hat
        {"fade", {107, 107}, kRed},  // hat at opacity 0
        {"fade", {112, 112}, kBlack},
        // body turned a quarter clockwise about its corner: it now covers
        // x 100..110, y 90..100, and carries hat to x 105..115, y 85..95.
        {"turn", {102, 98}, kRed},
        {"turn", {112, 88}, kBlue},
        {"turn", {112, 112}, kBlack},
    };
    for (const Case& c : cases) {
        if (*c.movement) {
            rig_->getAnimation()->play(c.movement);
        } else {
            rig_->getAnimation()->stop();
        }
        driver_.step();
        EXPECT_EQ(at(c.point.x, c.point.y), c.expected)
            << (*c.movement ? c.movement : "rest") << " at " << c.point.x << "," << c.point.y;
    }
    // The node's own opacity cascades into the bones.
    rig_->getAnimation()->stop();
    rig_->setOpacity(128);
    Color4B half = at(102, 102);
    EXPECT_NEAR(half.r, 128, 1);
    EXPECT_EQ(half.b, 0);
}

}  // namespace
