/*
 * Checks the two forms in which the help pictures appear: the guide, a layer over the main menu
 * that turns through its pages, and HelpScene, pushed on the scene stack to show one picture
 * chosen by type. Touches and frames go through the headless driver, and results are read from the
 * picture's file name, the event list and the depth of the stack. The last test follows the path
 * from the Start button, through the help of a first play, to the scene named GAME.
 */
#include "game/scenes/menu/HelpScene.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "MenuFixture.h"
#include "engine/core/Director.h"
#include "engine/nodes/Sprite.h"

namespace {

using namespace menutest;
using Strings = std::vector<std::string>;

// The text GameFixture records when this effect is played: "se " and then its path.
constexpr const char* kPuni = "se Sound/Se/Puni.ogg";

class HelpTest : public GameFixture {
protected:
    // The picture a help layer shows now, by its file, or "" without one.
    static std::string picture(engine::Node* help) {
        auto* img = help ? help->getChildByName<engine::nodes::Sprite>("HELP_IMG") : nullptr;
        if (!img || !img->getTexture()) return "";
        const std::string& path = img->getTexture()->path();
        // Keeps what follows the last slash. Without one, rfind gives npos, and npos + 1 wraps to
        // 0, so the whole path is returned.
        return path.substr(path.rfind('/') + 1);
    }
    // Null once the guide has closed, which the tests use to see that it is gone. The main menu
    // must be running, as menu() is dereferenced.
    engine::Node* guide() { return menu()->getChildByName("NODE_HELP_LAYER"); }
};

TEST_F(HelpTest, TheGuideTurnsThreePagesThenClosesClickingEachTime) {
    runMenu();
    tapButton(HELP);
    ASSERT_NE(guide(), nullptr);
    // One above NODE_MENU, which stands at 7.
    EXPECT_EQ(guide()->getLocalZOrder(), 8);
    EXPECT_EQ(picture(guide()), "Help_00.png");
    driver->step(20);
    EXPECT_EQ(guide()->getChildByName("BG_BLACK")->getOpacity(), 200);

    const Strings pages = {"Help_01.png", "Help_02.png", "Help_03.png"};
    for (const auto& next : pages) {
        events.clear();
        driver->tap({320, 480});
        // Comparing the whole list shows one click for the touch and no other recorded call.
        EXPECT_EQ(events, Strings{kPuni});
        EXPECT_EQ(picture(guide()), next);
        driver->step(15);
    }
    events.clear();
    driver->tap({320, 480});
    EXPECT_EQ(events, Strings{kPuni});
    // The guide is still there after these 17 frames, and the single step after the ignored touch
    // removes it.
    driver->step(17);
    ASSERT_NE(guide(), nullptr);  // still fading out
    driver->tap({100, 100});      // a touch while it closes changes nothing
    EXPECT_EQ(events, Strings{kPuni});
    driver->step(1);
    EXPECT_EQ(guide(), nullptr);
}

TEST_F(HelpTest, TheMenuUnderTheGuideTakesNoTouch) {
    runMenu();
    tapButton(HELP);
    driver->step(20);
    events.clear();
    tapButton(START);
    EXPECT_FALSE(director().isInTransition());
    EXPECT_EQ(SceneChangeScene::pendingNext, SceneChangeScene::NEXT_NONE);
    EXPECT_EQ(picture(guide()), "Help_01.png");  // the touch turned the page instead
    // From Help_01 the touches lead to Help_02, then to Help_03, and the third closes the guide.
    for (int i = 0; i < 3; ++i) driver->tap({320, 480});
    driver->step(18);
    ASSERT_EQ(guide(), nullptr);
    tapButton(START);  // the guide gone, the menu answers again
    EXPECT_TRUE(director().isInTransition());
}

TEST_F(HelpTest, APushedPictureClosesOnTheFirstReleaseWhereverItIs) {
    const struct {
        int type;
        const char* picture;
        engine::Vec2 at;
    } cases[] = {
        {0, "Help_00.png", {320, 480}},
        {1, "Help_01.png", {2, 2}},
        {2, "Help_02.png", {638, 958}},
        {3, "Help_03.png", {20, 900}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        start();
        // A scene underneath gives the help something to return to: the stack goes from two scenes
        // back to one.
        director().runWithScene(standIn("BELOW"));
        driver->step();
        director().pushScene(HelpScene::createScene(c.type));
        driver->step();
        auto* help = director().getRunningScene()->getChildren().front().get();
        EXPECT_EQ(picture(help), c.picture);
        // start() deleted the sound manager, and making it records volume events. Making it here,
        // before the list is cleared, keeps them out of the comparison with a single click.
        SoundManager::getInstance();  // made before, by the logo
        events.clear();
        driver->touchDown(0, c.at);
        driver->step(5);
        EXPECT_TRUE(events.empty());  // pressing does nothing yet
        driver->touchUp(0, c.at);
        EXPECT_EQ(events, Strings{kPuni});
        driver->step(3);
        driver->tap(c.at);  // a second touch while it folds is ignored
        EXPECT_EQ(events, Strings{kPuni});
        driver->step(9);
        EXPECT_EQ(director().getSceneStackSize(), 1u);
        EXPECT_EQ(running(), "BELOW");
        // These extra frames would reveal a late second pop caused by the ignored touch.
        driver->step(30);
        EXPECT_EQ(director().getSceneStackSize(), 1u);
    }
}

TEST_F(HelpTest, AnUnknownTypeShowsNothing) {
    // These lie on either side of types 0 to 3, which have pictures. The layer is still made and
    // keeps the type it was given, but has no children.
    for (int type : {-1, 5}) {
        auto scene = HelpScene::createScene(type);
        ASSERT_NE(scene, nullptr);
        auto* help = dynamic_cast<HelpScene*>(scene->getChildren().front().get());
        EXPECT_EQ(help->helpType, type);
        EXPECT_EQ(help->getChildrenCount(), 0u);
    }
}

TEST_F(HelpTest, TheFirstPlayShowsItsPictureAndGoesOnOnceItIsClosed) {
    runMenu();
    tapButton(START);
    HelpScene* help = nullptr;
    // The help comes up some frames after the tap, so the loop looks after each step until the
    // first child is a HelpScene. The empty check comes first because front() needs a child.
    for (int i = 0; i < 60 && !help; ++i) {
        driver->step();
        auto* scene = director().getRunningScene();
        help = scene && !scene->getChildren().empty() ? dynamic_cast<HelpScene*>(scene->getChildren().front().get())
                                                      : nullptr;
    }
    ASSERT_NE(help, nullptr);
    EXPECT_EQ(help->helpType, 0);
    // The flag is already set while the picture is still up, not on closing.
    EXPECT_TRUE(g_GameData.helpShown[0]);
    driver->step(5);
    driver->tap({320, 480});
    for (int i = 0; i < 60 && running() != "GAME"; ++i) driver->step();
    EXPECT_EQ(running(), "GAME");
    // One scene on the stack means the help is not left beneath the game.
    EXPECT_EQ(director().getSceneStackSize(), 1u);
}

}  // namespace
