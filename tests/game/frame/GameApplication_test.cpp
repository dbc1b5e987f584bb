#include "game/app/GameApplication.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioEngine.h"
#include "engine/core/Director.h"
#include "engine/core/HeadlessDriver.h"
#include "engine/core/Scheduler.h"
#include "engine/core/View.h"
#include "engine/platform/Log.h"
#include "engine/platform/RecordingBridge.h"
#include "engine/storage/KeyValueStore.h"
#include "game/app/StartHook.h"
#include "game/host/NendModule.h"
#include "game/scenes/SceneFactories.h"
#include "game/sound/SoundManager.h"
#include "support/GameHarness.h"

namespace {

// The null engine's behaviour, with the calls the lifecycle makes written into a
// log shared with the ad module's stand-in, so their order shows.
class OrderedAudio : public engine::audio::NullAudioEngine {
public:
    // Keeps a reference, not a copy, so the entries appear in the fixture's own list between those
    // of the ad observer.
    explicit OrderedAudio(std::vector<std::string>& log) : log_(log) {}
    void pauseMusic() override {
        log_.push_back("pauseBgm");
        NullAudioEngine::pauseMusic();
    }
    void resumeMusic() override {
        log_.push_back("resumeBgm");
        NullAudioEngine::resumeMusic();
    }
    // The effect calls are written down and go no further, while the music calls are also passed
    // to the null engine, because the fade test reads the music volume back from it.
    void pauseAllEffects() override { log_.push_back("pauseAllSe"); }
    void resumeAllEffects() override { log_.push_back("resumeAllSe"); }

private:
    std::vector<std::string>& log_;
};

class GameApplicationTest : public ::testing::Test {
protected:
    // The driver is built first in the initialiser list, so its context is there to receive the
    // audio engine and the bridge. All of this must be in place before startGame(), since the
    // launch already calls the ad module.
    explicit GameApplicationTest(bool withView = false) : driver(options(withView)) {
        driver.context().setAudio(std::make_unique<OrderedAudio>(log));
        auto b = std::make_unique<engine::platform::RecordingBridge>();
        // Ownership moves to the context two lines down, so the raw pointer is taken while the
        // unique_ptr still holds the object.
        bridge = b.get();
        driver.context().setBridge(std::move(b));
        // The suffix records the director's state at the moment of the call. An entry such as
        // "NendModule::pause (stopped)" therefore proves that the animation had stopped before the
        // ads were paused, which the order of entries alone could not show.
        driver.context().get<NendCallLog>().setObserver(
            [this](const NendCall& c) { log.push_back(c.name + (director().isAnimating() ? "" : " (stopped)")); });
        // The real logo scene is replaced by an empty one with a name, which is all the launch
        // tests need to recognise it.
        scenes::factories().logo = [] {
            auto scene = engine::Scene::create();
            scene->setName("LOGO_STAND_IN");
            return scene;
        };
        previousSink =
            engine::log::setSink([this](engine::log::Level level, const std::string& tag, const std::string& message) {
                lines.push_back({level, tag, message});
            });
    }
    ~GameApplicationTest() override {
        app.reset();
        engine::log::setSink(previousSink);
        scenes::resetFactories();
    }
    static engine::HeadlessDriver::Options options(bool withView) {
        engine::HeadlessDriver::Options o;
        o.createView = withView;
        // Deliberately different from the 640 x 960 the tests expect after launch, so a launch
        // that left the design size alone would be noticed.
        o.designSize = {320, 480};
        o.writableDir = testsupport::makeTempDir("app");
        return o;
    }
    engine::Director& director() { return driver.director(); }

    struct Line {
        engine::log::Level level;
        std::string tag, message;
    };
    engine::HeadlessDriver driver;
    engine::platform::RecordingBridge* bridge = nullptr;
    std::vector<std::string> log;
    std::vector<Line> lines;
    engine::log::Sink previousSink;
    std::unique_ptr<GameApplication> app;
};

// run() is not called here: the log line and the registration as running application both come
// from startGame() alone.
TEST_F(GameApplicationTest, StartHookWritesOneDebugLineAndBecomesTheRunningApplication) {
    app = startGame();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].level, engine::log::Level::Debug);
    EXPECT_EQ(lines[0].tag, "main");
    EXPECT_EQ(engine::Application::getInstance(), app.get());
}

TEST_F(GameApplicationTest, LaunchSetsUpTheViewTheFrameAndTheFirstScene) {
    app = startGame();
    ASSERT_TRUE(app->run());

    const engine::GLContextAttrs want{8, 8, 8, 8, 24, 8};
    EXPECT_EQ(engine::View::getGLContextAttrs(), want);
    engine::View* view = director().getOpenGLView();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->getViewName(), "fuwarika");
    EXPECT_EQ(view->getContextAttrs(), want);
    EXPECT_EQ(view->getDesignResolutionSize(), engine::Size(640, 960));
    EXPECT_EQ(view->getResolutionPolicy(), engine::ResolutionPolicy::SHOW_ALL);
    EXPECT_FALSE(director().isDisplayStats());
    // The interval is a float widened to double. Comparing with 1.0 / 60 would fail, because the
    // double nearest to a sixtieth is a different number.
    EXPECT_EQ(director().getAnimationInterval(), static_cast<double>(0.016666668f));

    EXPECT_TRUE(bridge->calls().empty()) << "the leaderboard sign-up calls nothing";
    // One entry means that launching touches no audio, and the missing "(stopped)" means the
    // director was already animating when the interstitial was created.
    EXPECT_EQ(log, std::vector<std::string>{"NendInterstitialModule::createNADInterstitial"});

    // The first scene becomes the running one during a frame, so a step is needed before asking
    // for it.
    driver.step();
    ASSERT_NE(director().getRunningScene(), nullptr);
    EXPECT_EQ(director().getRunningScene()->getName(), "LOGO_STAND_IN");
}

// TEST_F builds its fixture without arguments, so choosing a driver with a view takes a class of
// its own.
class GameApplicationWithViewTest : public GameApplicationTest {
protected:
    GameApplicationWithViewTest() : GameApplicationTest(true) {}
};

// The view keeps its identity and its name, but its design size still changes from the driver's
// 320 x 480 to 640 x 960.
TEST_F(GameApplicationWithViewTest, LaunchKeepsAViewThatAlreadyExists) {
    engine::View* existing = director().getOpenGLView();
    app = startGame();
    EXPECT_TRUE(app->run());
    EXPECT_EQ(director().getOpenGLView(), existing);
    EXPECT_EQ(existing->getViewName(), "headless");
    EXPECT_EQ(existing->getDesignResolutionSize(), engine::Size(640, 960));
    EXPECT_EQ(log, std::vector<std::string>{"NendInterstitialModule::createNADInterstitial"});
    driver.step();
    EXPECT_EQ(director().getRunningScene()->getName(), "LOGO_STAND_IN");
}

TEST_F(GameApplicationTest, BackgroundAndForegroundInTheirOrders) {
    app = startGame();
    app->run();
    // Drops the interstitial entry made by the launch, leaving just the two handlers' calls to
    // compare.
    log.clear();

    app->applicationDidEnterBackground();
    EXPECT_FALSE(director().isAnimating());
    app->applicationWillEnterForeground();
    EXPECT_TRUE(director().isAnimating());
    // Going back, the director is started before the ad module resumes: "NendModule::resume"
    // carries no "(stopped)".
    EXPECT_EQ(log, (std::vector<std::string>{
                       "NendModule::pause (stopped)",
                       "pauseBgm",
                       "pauseAllSe",
                       "NendModule::resume",
                       "resumeBgm",
                       "resumeAllSe",
                   }));
}

TEST_F(GameApplicationTest, AFadeStandsStillInTheBackgroundAndGoesOnAfter) {
    app = startGame();
    app->run();
    SoundManager* sound = SoundManager::getInstance();
    sound->setBgmVolume(100.0f);
    sound->playBgm("Sound/Bgm/Menu.ogg", true);
    // A fade over 20 frames from 100 loses 5 a frame, so five frames leave 75 and the sixth leaves
    // 70.
    sound->stopBgm(20);
    driver.step(5);
    EXPECT_EQ(driver.context().audio().musicVolume(), 75.0f);

    app->applicationDidEnterBackground();
    driver.step(30);  // the host keeps calling; the loop stands still
    EXPECT_EQ(sound->fadeCount, 5);
    app->applicationWillEnterForeground();
    EXPECT_TRUE(sound->isPlayBgm());
    driver.step(1);
    EXPECT_EQ(driver.context().audio().musicVolume(), 70.0f);
    // Six of the 20 fade frames are used up at this point, so 14 remain and 16 steps are enough to
    // end it.
    driver.step(16);
    EXPECT_FALSE(sound->isPlayBgm());
}

TEST_F(GameApplicationTest, MusicComesBackOnlyWhileSoundIsOn) {
    app = startGame();
    app->run();
    SoundManager::getInstance()->setSoundValid(false);
    app->applicationDidEnterBackground();
    // Cleared after the background call, so the list holds the return alone. Compared with the
    // normal order, "resumeBgm" is missing while the effects are still resumed.
    log.clear();
    app->applicationWillEnterForeground();
    EXPECT_EQ(log, (std::vector<std::string>{"NendModule::resume", "resumeAllSe"}));
}

TEST_F(GameApplicationTest, DestructionDeletesTheSoundManager) {
    app = startGame();
    app->run();
    SoundManager* sound = SoundManager::getInstance();
    auto& scheduler = driver.context().get<engine::Scheduler>();
    ASSERT_TRUE(scheduler.isUpdateScheduled(sound));
    // After this, `sound` serves just as the key for asking the scheduler; nothing may be read
    // through it.
    app.reset();
    EXPECT_FALSE(scheduler.isUpdateScheduled(sound));
    EXPECT_EQ(engine::Application::getInstance(), nullptr);
}

// The background saves what changed since the last save (a help seen, an option),
// and only then: never before the profile is loaded (the zero-filled record would
// overwrite the player's), never when a load would read back the same.
TEST_F(GameApplicationTest, BackgroundSavesTheProfileOnlyOnceLoadedAndChanged) {
    // Holds the global game state for the length of the test, which overwrites it below.
    testsupport::GameGlobals keep;
    app = startGame();
    app->run();
    auto& store = driver.context().get<engine::storage::KeyValueStore>();
    int saves = 0;
    store.setFlushObserver([&](const auto&) { ++saves; });
    auto trip = [&] {
        app->applicationDidEnterBackground();
        app->applicationWillEnterForeground();
    };
    g_GameData = GameData{};  // as at library load
    // Makes the record differ from a fresh one, so the missing save is due to the profile not
    // being loaded and not to a lack of changes.
    g_GameData.optBgm = true;
    trip();
    EXPECT_EQ(saves, 0) << "not loaded yet";
    g_GameData.loadHighScore();
    trip();
    EXPECT_EQ(saves, 0) << "a fresh install's defaults read back the same";
    g_GameData.helpShown[2] = true;
    trip();
    EXPECT_EQ(saves, 1);
    EXPECT_TRUE(store.getBool("HELP_2", false));
    // A second trip without a change must not save again: the first one has become the state to
    // compare with.
    trip();
    EXPECT_EQ(saves, 1);
}

}  // namespace
