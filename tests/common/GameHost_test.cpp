// The front-end core as a front end drives it: the background switch and who is
// told first, the time away not caught up, touches routed (the border, a service
// screen, the lowest free numbers, cancels, coordinates that are not finite), and
// what is shown over the game without touching the game's own frame.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <cmath>
#include <string>
#include <vector>

#include "GameHost.h"
#include "Services.h"
#include "engine/core/Director.h"
#include "engine/core/View.h"
#include "engine/input/Touch.h"
#include "engine/render/Renderer.h"
#include "game/scenes/SceneFactories.h"
#include "game/scenes/common/TouchLayer.h"
#include "support/GameHarness.h"
#include "support/Paths.h"
#include "support/RenderTestKit.h"

namespace {

using frontend::Phase;

// A first scene that writes down every touch it hears: "down 0 320,480".
class TouchLog : public TouchLayer {
public:
    static inline std::vector<std::string> heard;
    bool init() override {
        if (!TouchLayer::init()) return false;
        setTouchType(TOUCH_MULTI, true);
        return true;
    }
    void note(const char* what, const std::vector<engine::input::Touch*>& touches) {
        for (auto* t : touches) {
            const engine::Vec2 p = t->getLocation();
            heard.push_back(std::string(what) + " " + std::to_string(t->getId()) + " " +
                            std::to_string(std::lround(p.x)) + "," + std::to_string(std::lround(p.y)));
        }
    }
    void onTouchesBegan(const std::vector<engine::input::Touch*>& t, engine::input::Event*) override {
        note("down", t);
    }
    void onTouchesMoved(const std::vector<engine::input::Touch*>& t, engine::input::Event*) override {
        note("move", t);
    }
    void onTouchesEnded(const std::vector<engine::input::Touch*>& t, engine::input::Event*) override { note("up", t); }
    void onTouchesCancelled(const std::vector<engine::input::Touch*>& t, engine::input::Event*) override {
        note("cancel", t);
    }
};

class GameHostTest : public ::testing::Test {
protected:
    GameHostTest() {
        scenes::factories().logo = [] { return TouchLayer::createSceneWith<TouchLog>(); };
        TouchLog::heard.clear();
        frontend::GameStart start;
        start.seed = 1;
        // 1080 x 1920 shows 640 x 960 at 1.6875 pixels a point, 150 px bands above and below.
        start.surface = engine::Size(1080, 1920);
        host.onBackground = [this](bool background) {
            told.push_back(std::string(background ? "background" : "foreground") +
                           (host.director().isAnimating() ? " (game running)" : " (game stopped)"));
        };
        host.start(std::move(start));
        host.runFrame();
    }

    testsupport::GameGlobals globals;
    frontend::GameHost host{{.resources = testsupport::resourcesDir(),
                             .dataDir = testsupport::makeTempDir("frontend-host"),
                             .localServices = true,
                             .pauseSign = true}};
    std::vector<std::string> told;
};

TEST_F(GameHostTest, TheGameIsInTheBackgroundWhileAwayOrUnderAServiceScreenAndHearsEachSwitchOnce) {
    host.setAway(true);
    host.setAway(true);
    const uint64_t frames = host.director().getTotalFrames();
    host.runFrame();
    EXPECT_EQ(host.director().getTotalFrames(), frames) << "the game ran in the background";
    host.setAway(false);

    host.services()->openRanking();  // as the game's button does, during a frame
    EXPECT_FALSE(host.background()) << "the switch waits for the end of the frame";
    host.runFrame();
    EXPECT_TRUE(host.background());
    host.setAway(true);  // away under the screen: still one trip
    host.setAway(false);
    host.touch(Phase::Down, 1, {540, 960});  // the screen's tap closes it
    EXPECT_FALSE(host.background());
    EXPECT_EQ(told, (std::vector<std::string>{"background (game running)", "foreground (game stopped)",
                                              "background (game running)", "foreground (game stopped)"}))
        << "each switch is told once, before the game hears it";
}

TEST_F(GameHostTest, TheTimeAwayIsNotCaughtUp) {
    EXPECT_EQ(host.framesDue(0), 1);
    EXPECT_EQ(host.framesDue(50'000'000), 3);
    host.setAway(true);
    host.setAway(false);
    EXPECT_EQ(host.framesDue(60'000'000'000), 1) << "a minute away is one frame, not a catch-up";
}

TEST_F(GameHostTest, TouchesReachTheGameByTheirLowestFreeNumberInDesignPoints) {
    host.touch(Phase::Down, 77, {540, 100});  // in the band above the design area
    host.touch(Phase::Move, 77, {540, 960});  // follows a press nobody took
    host.touch(Phase::Down, 501, {0, 150});   // the top left corner
    host.touches(Phase::Down, {900, 7}, {{540, 960}, {1080, 1770}});
    host.touch(Phase::Up, 501, {540, 960});
    host.touch(Phase::Down, 8, {540, 960});  // takes the number 501 left
    host.touch(Phase::Down, 8, {540, 960});  // a second press of a pointer down: nothing
    host.touch(Phase::Move, 7, {NAN, 960});  // not finite: dropped
    host.touches(Phase::Move, {900, 7}, {{540, 1770}, {1080, 150}});
    EXPECT_EQ(TouchLog::heard,
              (std::vector<std::string>{"down 0 0,960", "down 1 320,480", "down 2 640,0", "up 0 320,480",
                                        "down 0 320,480", "move 1 320,0", "move 2 640,960"}));
}

TEST_F(GameHostTest, ACancelEndsThePointersDownAndNothingOfThemFollows) {
    std::vector<std::string> before;
    host.onTouch = [&](const frontend::Touch& t) {
        before.push_back(std::to_string(int(t.phase)) + std::to_string(t.id));
    };
    host.touch(Phase::Down, 3, {540, 960});
    host.touch(Phase::Down, 4, {540, 960});
    host.cancelTouches();
    host.touch(Phase::Move, 3, {540, 960});
    host.touch(Phase::Up, 4, {540, 960});
    host.touch(Phase::Down, 4, {540, 960});  // a new press after the cancel is a touch again
    EXPECT_EQ(TouchLog::heard, (std::vector<std::string>{"down 0 320,480", "down 1 320,480", "cancel 0 320,480",
                                                         "cancel 1 320,480", "down 0 320,480"}));
    EXPECT_EQ(before, (std::vector<std::string>{"00", "01", "30", "31", "00"})) << "onTouch hears what the game hears";
}

TEST_F(GameHostTest, APressOnAServiceScreenIsTheScreensAndItsPointerNeverReachesTheGame) {
    host.services()->openRanking();
    host.runFrame();
    host.touch(Phase::Down, 5, {540, 960});
    EXPECT_FALSE(host.services()->screenOpen());
    host.touch(Phase::Move, 5, {540, 900});
    host.touch(Phase::Up, 5, {540, 900});
    EXPECT_TRUE(TouchLog::heard.empty());
    host.touch(Phase::Down, 5, {540, 960});
    EXPECT_EQ(TouchLog::heard, std::vector<std::string>{"down 0 320,480"});
}

TEST_F(GameHostTest, WhatIsShownOverTheGameLeavesItsFrameAlone) {
    EXPECT_TRUE(host.frame().overlays.empty());
    frontend::SoftwareFrame picture;
    EXPECT_EQ(&picture.compose(host.frame()), &host.frame().renderer->framebuffer()) << "nothing over it: no copy";

    host.services()->openRanking();
    host.setAway(true);
    const frontend::Frame frame = host.frame();
    ASSERT_EQ(frame.overlays.size(), 2u) << "the screen, then the pause sign";
    EXPECT_EQ(frame.overlays[0], host.services()->screen()->root());
    EXPECT_EQ(frame.view, host.view());
    const engine::render::Image before = frame.renderer->framebuffer();
    const engine::render::Image& shown = picture.compose(frame);
    auto same = [](const engine::render::Image& a, const engine::render::Image& b) {
        return std::equal(a.data(), a.data() + size_t(a.width()) * a.height() * 4, b.data());
    };
    EXPECT_TRUE(same(frame.renderer->framebuffer(), before)) << "the game's frame was drawn on";
    EXPECT_FALSE(same(shown, before)) << "nothing was drawn over the game";
}

}  // namespace

// The pictures suit the pixels the frame is drawn at: the CPU's picture is 640 x
// 960 whatever the surface, a GPU draws at the surface's own pixels; a later
// change of density is taken up between scenes.
TEST(GameHostPictures, TheSetFitsThePixelsTheFrameIsDrawnAt) {
    testsupport::GameGlobals globals;
    scenes::factories().logo = [] { return TouchLayer::createSceneWith<TouchLog>(); };
    const struct {
        const char* name;
        engine::Size surface;
        bool drawnAtSurface;
        int set;
    } cases[] = {{"CPU on a dense screen", {1080, 1920}, false, 1},
                 {"GPU at 1.6875 pixels a point", {1080, 1920}, true, 2},
                 {"GPU at one pixel a point", {640, 960}, true, 1},
                 {"GPU at 1.25 pixels a point", {800, 1200}, true, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        frontend::GameHost host{
            {.resources = testsupport::resourcesDir(), .dataDir = testsupport::makeTempDir("frontend-pictures")}};
        frontend::GameStart start;
        start.surface = c.surface;
        start.drawnAtSurface = c.drawnAtSurface;
        host.start(std::move(start));
        EXPECT_EQ(host.context().paths().pictureScale, c.set);
    }

    frontend::GameHost host{
        {.resources = testsupport::resourcesDir(), .dataDir = testsupport::makeTempDir("frontend-pictures")}};
    frontend::GameStart start;
    start.surface = engine::Size(640, 960);
    start.drawnAtSurface = true;
    host.start(std::move(start));
    host.runFrame();
    host.view()->setFrameSize(engine::Size(1280, 1920));
    host.fitPictures(host.view()->getScale());
    host.runFrame();
    EXPECT_EQ(host.context().paths().pictureScale, 1) << "not within the scene";
    host.director().replaceScene(testsupport::standIn("next"));
    host.runFrame();
    EXPECT_EQ(host.context().paths().pictureScale, 2);
}

// A set that is not there yet (the browser downloads it while the game runs) is
// only wanted, said nowhere; once it has arrived it is taken up between scenes.
TEST(GameHostPictures, ASetOnItsWayIsTakenUpWhenItHasArrived) {
    testsupport::GameGlobals globals;
    scenes::factories().logo = [] { return TouchLayer::createSceneWith<TouchLog>(); };
    const std::string resources =
        testsupport::resourcesWithout("frontend-later", [](const std::string&) { return false; });
    frontend::GameHost host{{.resources = resources, .dataDir = testsupport::makeTempDir("frontend-later-data")}};
    frontend::GameStart start;
    start.surface = engine::Size(1170, 2532);  // 390 x 844 at 3
    start.drawnAtSurface = true;
    testsupport::ErrorLog log;
    host.start(std::move(start));
    host.runFrame();
    EXPECT_EQ(host.picturesWanted(), 2);
    EXPECT_EQ(host.context().paths().pictureScale, 1);
    EXPECT_TRUE(log.errors().empty()) << log.errors().front();

    std::filesystem::create_directory_symlink(testsupport::resourcesDir() + "-2x", resources + "-2x");
    host.picturesArrived();
    host.runFrame();
    EXPECT_EQ(host.context().paths().pictureScale, 1) << "not within the scene";
    host.director().replaceScene(testsupport::standIn("next"));
    host.runFrame();
    EXPECT_EQ(host.context().paths().pictureScale, 2);
}
