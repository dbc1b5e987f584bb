/*
 * Taps and drags on menus and checks which item fires, how it looks while pressed and what falls
 * through to the node below. The fixture puts one button over a node that claims whatever reaches
 * it, so "pressed" in the log means that the menu took the touch and "under" that it let it pass.
 * Touches are given in world coordinates, while the items lie in the space of their menu.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Director.h"
#include "engine/core/HeadlessDriver.h"
#include "engine/core/Scene.h"
#include "engine/input/EventDispatcher.h"
#include "engine/nodes/Menu.h"
#include "engine/nodes/MenuItemSprite.h"
#include "engine/nodes/MenuItemToggle.h"

using namespace engine;
using namespace engine::nodes;

namespace {

// An empty node with a size, which is all an item needs from its image here: the size sets the
// area that can be hit.
RefPtr<Node> box(float w, float h) {
    auto n = Node::create();
    n->setContentSize({w, h});
    return n;
}

struct MenuTest : ::testing::Test {
    std::vector<std::string> log;
    HeadlessDriver driver;
    RefPtr<Scene> scene = Scene::create();
    // Counted references, so that a test can remove the menu and give up the fixture's hold on it
    // as well.
    RefPtr<Menu> menu;
    RefPtr<MenuItemSprite> button;

    void SetUp() override {
        // A 100x40 button at (576, 96), as a menu placed there with the item at its origin.
        button =
            MenuItemSprite::create(box(100, 40).get(), box(100, 40).get(), [this](Ref*) { log.push_back("pressed"); });
        menu = Menu::create(button.get());
        // The button is centred on this point and covers x 526 to 626 and y 76 to 116.
        menu->setPosition(576, 96);
        scene->addChild(menu.get(), 7, "RETURN_BTN");
        // Something under the menu that would take any touch.
        auto under = Node::create();
        scene->addChild(under.get(), 0);
        auto l = input::EventListenerTouchOneByOne::create();
        l->onTouchBegan = [this](input::Touch*, input::Event*) {
            log.push_back("under");
            return true;
        };
        driver.context().get<input::EventDispatcher>().addEventListenerWithSceneGraphPriority(l, under.get());
        driver.director().runWithScene(scene);
        driver.step();
    }
};

TEST_F(MenuTest, TapOnItemActivatesItAndIsSwallowed) {
    driver.touchDown(0, {600, 110});
    EXPECT_TRUE(button->isSelected());
    EXPECT_FALSE(button->getNormalImage()->isVisible());
    EXPECT_TRUE(button->getSelectedImage()->isVisible());
    driver.touchUp(0, {600, 110});
    // The absence of "under" shows that the touch was swallowed when it went down.
    EXPECT_EQ(log, (std::vector<std::string>{"pressed"}));
    EXPECT_FALSE(button->isSelected());
    EXPECT_TRUE(button->getNormalImage()->isVisible());
}

TEST_F(MenuTest, WhereTheTouchEndsDecides) {
    struct Case {
        const char* what;
        std::vector<Vec2> path;  // down, moves..., up
        std::vector<std::string> expected;
    };
    // (526, 76) is the button's lower left corner. In the third case the log stays empty, without
    // even "under", because the menu claimed the touch at its start and keeps it wherever it ends.
    const std::vector<Case> cases = {
        {"off the item: falls through", {{100, 100}, {100, 100}}, {"under"}},
        {"edge of the item counts", {{526, 76}, {526, 76}}, {"pressed"}},
        {"slides off and ends off", {{576, 96}, {700, 300}, {700, 300}}, {}},
        {"slides off and back on", {{576, 96}, {700, 300}, {580, 100}, {580, 100}}, {"pressed"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        log.clear();
        driver.touchDown(0, c.path.front());
        // The first point is the down and the last the up, so only the points between them are
        // moves; a path of two has none.
        for (size_t i = 1; i + 1 < c.path.size(); ++i) driver.touchMove(0, c.path[i]);
        driver.touchUp(0, c.path.back());
        EXPECT_EQ(log, c.expected);
    }
}

TEST_F(MenuTest, DisabledMenuOrItemClaimsNothing) {
    struct Case {
        const char* what;
        bool menuEnabled, itemEnabled, menuVisible, itemVisible;
    };
    const std::vector<Case> cases = {
        {"menu disabled", false, true, true, true},
        {"item disabled", true, false, true, true},
        {"menu hidden", true, true, false, true},
        {"item hidden", true, true, true, false},
    };
    // (A flattened item is covered below.)
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case sets all four switches, so nothing carries over from the one before.
        menu->setEnabled(c.menuEnabled);
        button->setEnabled(c.itemEnabled);
        menu->setVisible(c.menuVisible);
        button->setVisible(c.itemVisible);
        log.clear();
        driver.tap({576, 96});
        EXPECT_EQ(log, (std::vector<std::string>{"under"}));  // the touch went on to the node below
    }
}

TEST_F(MenuTest, ItemGrowingFromScaleZeroIsHitOnlyWhereItIs) {
    // A scale of 0 leaves a transform without an inverse, so a touch cannot be mapped into the
    // item's own space.
    button->setScaleY(0);
    driver.tap({576, 96});
    driver.tap({50, 20});  // the item's own corner in world space must not count
    EXPECT_EQ(log, (std::vector<std::string>{"under", "under"}));
    // The height is now 40 * 0.5 = 20 around y 96, that is 86 to 106: the tap at 110 misses and
    // the one at 100 hits.
    button->setScaleY(0.5f);  // 100 x 20 now
    log.clear();
    driver.tap({576, 110});
    driver.tap({576, 100});
    EXPECT_EQ(log, (std::vector<std::string>{"under", "pressed"}));
}

TEST_F(MenuTest, MenuDisabledWhileTheFingerIsDownDoesNotFire) {
    driver.touchDown(0, {576, 96});
    menu->setEnabled(false);
    driver.touchUp(0, {576, 96});
    EXPECT_TRUE(log.empty());
    // The highlight has to go even though nothing fires, or the button would stay pressed.
    EXPECT_FALSE(button->isSelected());
}

TEST_F(MenuTest, CallbackMayRemoveTheMenu) {
    button->setCallback([this](Ref*) {
        // These two lines give up the scene's and the fixture's references while the menu is still
        // handling the touch, so it must stay alive until the callback returns. The button is
        // still held by the fixture.
        menu->removeFromParent();
        menu.reset();
        log.push_back("removed");
    });
    driver.tap({576, 96});
    EXPECT_EQ(log, (std::vector<std::string>{"removed"}));
    EXPECT_EQ(scene->getChildByName("RETURN_BTN"), nullptr);
    driver.tap({576, 96});
    EXPECT_EQ(log, (std::vector<std::string>{"removed", "under"}));
}

TEST_F(MenuTest, FingerLiftedWhileTheSceneWasPushedDownLeavesTheMenuUsable) {
    driver.touchDown(0, {576, 96});
    driver.director().pushScene(Scene::create());
    driver.step();
    driver.touchUp(0, {576, 96});  // the menu is paused and never hears this
    driver.director().popScene();
    driver.step();
    EXPECT_TRUE(log.empty());
    // The menu never heard the first touch end. If it went on waiting for that, it would refuse
    // this tap.
    driver.tap({576, 96});
    EXPECT_EQ(log, (std::vector<std::string>{"pressed"}));
}

TEST_F(MenuTest, ToggleAdvancesItsStateBeforeTheCallback) {
    std::vector<unsigned> seen;
    auto on = MenuItemSprite::create(box(80, 40).get(), nullptr);
    auto off = MenuItemSprite::create(box(80, 40).get(), nullptr);
    auto toggle = MenuItemToggle::createWithCallback(
        [&](Ref* sender) { seen.push_back(static_cast<MenuItemToggle*>(sender)->getSelectedIndex()); }, on, off);
    toggle->setSelectedIndex(1);  // shown state from a saved flag, no callback
    EXPECT_TRUE(seen.empty());
    auto options = Menu::create(toggle.get());
    options->setPosition(0, 0);
    // Anchored at the middle of its right edge, the 80 x 40 toggle covers x 432 to 512 and y 580
    // to 620, so the taps at (500, 600) hit it.
    toggle->setAnchorPoint({1, 0.5f});
    toggle->setPosition(512, 600);
    scene->addChild(options.get(), 8);
    driver.tap({500, 600});
    driver.tap({500, 600});
    driver.tap({500, 600});
    // Starting from 1, each tap moves on by one and wraps after two items, and the callback
    // already reads the new index.
    EXPECT_EQ(seen, (std::vector<unsigned>{0, 1, 0}));
    EXPECT_EQ(toggle->getSelectedItem(), on.get());
    // Only the selected item is a child of the toggle; the other one is detached.
    EXPECT_EQ(on->getParent(), toggle.get());
    EXPECT_EQ(off->getParent(), nullptr);
}

TEST_F(MenuTest, FrontMostItemWins) {
    auto back = MenuItemSprite::create(box(200, 200).get(), nullptr, [this](Ref*) { log.push_back("back"); });
    auto front = MenuItemSprite::create(box(50, 50).get(), nullptr, [this](Ref*) { log.push_back("front"); });
    auto m = Menu::create(front.get(), back.get());
    // front is passed first and would lie behind back at equal z, so it is raised.
    front->setLocalZOrder(1);
    scene->addChild(m.get(), 9);
    driver.tap({320, 480});
    // front reaches 25 to each side of the centre and back reaches 100, so a tap 80 to the right
    // can only hit back.
    driver.tap({320 + 80, 480});
    EXPECT_EQ(log, (std::vector<std::string>{"front", "back"}));
}

}  // namespace
