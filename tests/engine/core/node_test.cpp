/*
 * Checks the scene graph's nodes against small results worked out by hand: draw order, name
 * lookup, transforms, the cascade of colour and opacity, and the enter and exit callbacks. The
 * ordering tests give children one-letter names, so that drawOrder turns a whole ordering into one
 * string. Tests that need a running scene hand one to the fixture's director and step the driver;
 * the others work on nodes outside any scene.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Director.h"
#include "engine/core/HeadlessDriver.h"
#include "engine/core/Scene.h"

using namespace engine;

namespace {

// Joins the names of the direct children in the order they are drawn, so "dbac" means that d is
// drawn first and c ends up in front.
std::string drawOrder(Node* parent) {
    std::string s;
    for (const auto& c : parent->childrenInDrawOrder()) s += c->getName();
    return s;
}

struct NodeTest : ::testing::Test {
    HeadlessDriver driver;
};

TEST_F(NodeTest, DrawOrderIsZThenArrival) {
    struct Add {
        const char* name;
        int z;
    };
    struct Case {
        const char* what;
        std::vector<Add> adds;
        const char* expected;
    };
    // In the second case the z values -3, -1, 0 and 5 belong to d, b, a and c, hence "dbac". In
    // the third b and d share 1 while a and c share 7, and each pair keeps its order of adding.
    const std::vector<Case> cases = {
        {"arrival breaks ties", {{"a", 0}, {"b", 0}, {"c", 0}}, "abc"},
        {"negative z first", {{"a", 0}, {"b", -1}, {"c", 5}, {"d", -3}}, "dbac"},
        {"same z after others", {{"a", 7}, {"b", 1}, {"c", 7}, {"d", 1}}, "bdac"},
        // Confetti pieces of equal scale: the later one in front.
        {"many equal", {{"p", 42}, {"q", 41}, {"r", 42}, {"s", 42}}, "qprs"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto parent = Node::create();
        for (const Add& a : c.adds) {
            auto n = Node::create();
            // The parent has to hold its own reference: n goes at the end of each turn, and
            // drawOrder reads the child afterwards.
            parent->addChild(n.get(), a.z, a.name);
        }
        EXPECT_EQ(drawOrder(parent.get()), c.expected);
    }
}

TEST_F(NodeTest, ReorderedChildGoesBehindNothingOfItsNewZ) {
    auto parent = Node::create();
    for (const char* n : {"a", "b", "c"}) parent->addChild(Node::create().get(), 0, n);
    // b alone stays at z 0 and is drawn first; a and c meet at z 1, where a was both added and
    // moved before c.
    parent->getChildByName("a")->setLocalZOrder(1);
    parent->getChildByName("c")->setLocalZOrder(1);
    EXPECT_EQ(drawOrder(parent.get()), "bac");
}

TEST_F(NodeTest, NameLookupFindsDirectChildrenOnly) {
    auto parent = Node::create();
    auto child = Node::create();
    auto grandchild = Node::create();
    parent->addChild(child.get(), 0, "NODE_MENU");
    child->addChild(grandchild.get(), 0, "LEVEL_BTN");
    EXPECT_EQ(parent->getChildByName("NODE_MENU"), child.get());
    EXPECT_EQ(parent->getChildByName("LEVEL_BTN"), nullptr);
    EXPECT_EQ(parent->getChildByName("MISSING"), nullptr);
    // A node cannot have two parents.
    auto other = Node::create();
    // The second addChild is refused without effect: child keeps its first parent and other stays
    // empty.
    other->addChild(child.get());
    EXPECT_EQ(child->getParent(), parent.get());
    EXPECT_EQ(other->getChildrenCount(), 0u);
    // Nor its own ancestor.
    grandchild->addChild(parent.get());
    // This link and the one above would each close a loop in the tree, and a walk along parents or
    // children would never leave it.
    child->addChild(child.get());
    EXPECT_EQ(parent->getParent(), nullptr);
    EXPECT_EQ(grandchild->getChildrenCount(), 0u);
}

TEST_F(NodeTest, BoundingBoxOfRotatedScaledNode) {
    struct Case {
        const char* what;
        Size size;
        Vec2 anchor, position;
        float scaleX, scaleY, rotation;
        Rect expected;
    };
    // The expected box encloses the transformed corners in the parent's space. Plain: x = 320 -
    // 0.5 * 100 = 270 and y = 480 - 0.5 * 50 = 455. At 45 degrees the scaled square has side 20
    // and diagonal 28.2843, half of it on each side of the origin. About the corner, (100, 0)
    // turns to (0, -100) and (0, 50) to (50, 0).
    const std::vector<Case> cases = {
        {"plain, anchor centre", {100, 50}, {0.5f, 0.5f}, {320, 480}, 1, 1, 0, {270, 455, 100, 50}},
        {"anchor bottom left", {100, 50}, {0, 0}, {10, 20}, 1, 1, 0, {10, 20, 100, 50}},
        {"scaled 2 x 0.5", {100, 50}, {0.5f, 0.5f}, {0, 0}, 2, 0.5f, 0, {-100, -12.5f, 200, 25}},
        {"rotated 90", {100, 50}, {0.5f, 0.5f}, {0, 0}, 1, 1, 90, {-25, -50, 50, 100}},
        {"rotated 45, scaled 2", {10, 10}, {0.5f, 0.5f}, {0, 0}, 2, 2, 45, {-14.1421f, -14.1421f, 28.2843f, 28.2843f}},
        {"rotated 90 about its corner", {100, 50}, {0, 0}, {0, 0}, 1, 1, 90, {0, -100, 50, 100}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto n = Node::create();
        n->setContentSize(c.size);
        n->setAnchorPoint(c.anchor);
        n->setPosition(c.position);
        n->setScaleX(c.scaleX);
        n->setScaleY(c.scaleY);
        n->setRotation(c.rotation);
        Rect r = n->getBoundingBox();
        EXPECT_NEAR(r.minX(), c.expected.minX(), 1e-3f);
        EXPECT_NEAR(r.minY(), c.expected.minY(), 1e-3f);
        EXPECT_NEAR(r.size.width, c.expected.size.width, 1e-3f);
        EXPECT_NEAR(r.size.height, c.expected.size.height, 1e-3f);
    }
}

TEST_F(NodeTest, RotationIsClockwiseAndSkewsTurnSeparateAxes) {
    auto n = Node::create();
    n->setRotation(90);
    Vec2 p = n->getNodeToParentTransform().apply({1, 0});
    EXPECT_NEAR(p.x, 0, 1e-6f);
    EXPECT_NEAR(p.y, -1, 1e-6f);  // clockwise with y up: right turns to down
    // The rotation goes back to 0 first, so that the X skew acts alone. At 90 degrees it lays the
    // vertical axis onto (1, 0), where the horizontal one already is.
    n->setRotation(0);
    n->setRotationSkewX(90);
    Vec2 x = n->getNodeToParentTransform().apply({1, 0});
    Vec2 y = n->getNodeToParentTransform().apply({0, 1});
    EXPECT_NEAR(x.x, 1, 1e-6f);  // the horizontal axis stays
    EXPECT_NEAR(y.x, 1, 1e-6f);  // the vertical one leans right
    EXPECT_NEAR(y.y, 0, 1e-6f);
}

TEST_F(NodeTest, WorldTransformChainsParents) {
    auto parent = Node::create();
    parent->setPosition(100, 100);
    parent->setScale(2);
    auto child = Node::create();
    child->setPosition(10, 0);
    parent->addChild(child.get());
    // The child's position makes (1, 1) into (11, 1) in the parent; times 2 plus 100 that is (122,
    // 102). These values are exact in floats, so plain equality will do.
    EXPECT_EQ(child->convertToWorldSpace({1, 1}), Vec2(122, 102));
    EXPECT_EQ(child->convertToNodeSpace({122, 102}), Vec2(1, 1));
}

TEST_F(NodeTest, ColourAndOpacityCascade) {
    auto a = Node::create();
    auto b = Node::create();
    auto c = Node::create();
    a->addChild(b.get());
    b->addChild(c.get());
    a->setOpacity(128);
    b->setOpacity(128);
    a->setColor({64, 64, 64});
    c->setColor({255, 0, 128});
    // Opacities multiply as fractions of 255: 128 * 128 / 255 is 64. Colour works per channel, so
    // c's blue of 128 under a's 64 shows as 32.
    EXPECT_EQ(b->getDisplayedOpacity(), 64);
    EXPECT_EQ(c->getDisplayedOpacity(), 64);
    EXPECT_EQ(c->getDisplayedColor(), Color3B(64, 0, 32));
    EXPECT_EQ(c->getOpacity(), 255);  // its own value is untouched
    a->setOpacity(0);
    EXPECT_EQ(c->getDisplayedOpacity(), 0);
    // With b's opacity cascade off nothing from above gets past b, so c shows its own 255 although
    // a is at 0.
    b->setCascadeOpacityEnabled(false);
    EXPECT_EQ(c->getDisplayedOpacity(), 255);
}

// Logs each callback after handing it to Node, whose version passes it on to the children; without
// the base call the subtree would not hear it. The log belongs to the test and has to last as long
// as callbacks can come.
struct Recorder : Node {
    std::vector<std::string>* log;
    explicit Recorder(std::vector<std::string>* l) : log(l) {}
    void onEnter() override {
        Node::onEnter();
        log->push_back(getName() + ".enter");
    }
    void onEnterTransitionDidFinish() override {
        Node::onEnterTransitionDidFinish();
        log->push_back(getName() + ".finish");
    }
    void onExitTransitionDidStart() override {
        Node::onExitTransitionDidStart();
        log->push_back(getName() + ".exitStart");
    }
    void onExit() override {
        Node::onExit();
        log->push_back(getName() + ".exit");
    }
};

TEST_F(NodeTest, RunningCallbacksReachChildrenAndLateArrivals) {
    std::vector<std::string> log;
    auto scene = Scene::create();
    auto child = make<Recorder>(&log);
    scene->addChild(child.get(), 0, "child");
    driver.director().runWithScene(scene);
    driver.step();
    EXPECT_EQ(log, (std::vector<std::string>{"child.enter", "child.finish"}));
    EXPECT_TRUE(child->isRunning());
    log.clear();
    auto late = make<Recorder>(&log);
    late->setName("late");
    // child is already running, so late gets both callbacks inside addChild, with no step in
    // between.
    child->addChild(late.get());
    EXPECT_EQ(log, (std::vector<std::string>{"late.enter", "late.finish"}));
    log.clear();
    // exitStart goes through the whole subtree before the first exit, so late.exit comes after
    // child.exitStart.
    child->removeFromParent();
    // (Each recorder logs after its base call, so children show up first.)
    EXPECT_EQ(log, (std::vector<std::string>{"late.exitStart", "child.exitStart", "late.exit", "child.exit"}));
    EXPECT_FALSE(late->isRunning());
}

TEST_F(NodeTest, NodeRemovedInItsOwnUpdateLivesUntilItReturns) {
    // removeFromParent gives up the scene's reference in the middle of update, so something else
    // must hold the node until update returns, or the next line would read freed memory.
    struct SelfRemover : Node {
        bool* survived;
        explicit SelfRemover(bool* s) : survived(s) {}
        void update(float) override {
            removeFromParent();
            *survived = getParent() == nullptr && referenceCount() >= 1;
        }
    };
    bool survived = false;
    auto scene = Scene::create();
    {
        // This reference has to end with the block: if the test kept one, the node would survive
        // whatever the engine did.
        auto n = make<SelfRemover>(&survived);
        scene->addChild(n.get());
        n->scheduleUpdate();
    }
    driver.director().runWithScene(scene);
    driver.step(3);
    // The flag starts out false, so true also proves that update ran.
    EXPECT_TRUE(survived);
    EXPECT_EQ(scene->getChildrenCount(), 0u);
}

}  // namespace
