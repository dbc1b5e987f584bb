// The start hook and the activity's entry points, driven from Java the way the
// host activity drives them: start, surface, frames, touches in surface pixels,
// the lifecycle, and frames handed out as RGBA pixels.
#include <gtest/gtest.h>
#include <cxxabi.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <atomic>
#include <filesystem>
#include <functional>
#include <thread>

#include "ActivityDriver.h"
#include "HostProbe.h"
#include "JvmEnvironment.h"
#include "support/Paths.h"
#include "engine/core/Director.h"
#include "engine/core/Node.h"
#include "engine/core/Scene.h"
#include "engine/core/View.h"
#include "frontends/android/AndroidGame.h"
#include "frontends/android/StartHook.h"
#include "game/Config.h"
#include "game/data/GameStatus.h"
#include "game/scenes/result/ResultScene.h"
#include "game/host/NendModule.h"
#include "game/scenes/SceneFactories.h"
#include "game/scenes/common/TouchLayer.h"

using namespace androidtest;
using frontends::android::runningGame;

namespace {

std::string className(const engine::Node* node) {
    int status = 0;
    char* plain = abi::__cxa_demangle(typeid(*node).name(), nullptr, nullptr, &status);
    std::string name = status == 0 && plain ? plain : typeid(*node).name();
    std::free(plain);
    return name;
}

// The game's layer of the running scene: its first TouchLayer child.
engine::Node* runningLayer() {
    auto* game = runningGame();
    engine::Director* d = game ? game->director() : nullptr;
    engine::Scene* scene = d ? d->getRunningScene() : nullptr;
    if (!scene) return nullptr;
    for (const auto& child : scene->getChildren())
        if (dynamic_cast<TouchLayer*>(child.get())) return child.get();
    return nullptr;
}

// True once `layerClass` runs and its entry fade is over.
bool entered(const std::string& layerClass) {
    engine::Node* layer = runningLayer();
    return layer && className(layer) == layerClass && !runningGame()->director()->isInTransition();
}

// A first scene that notes where its touches land, in design points.
class TouchRecorder : public TouchLayer {
public:
    static inline std::vector<std::pair<int, engine::Vec2>> heard;  // 0 began, 1 moved, 2 ended
    bool init() override {
        if (!TouchLayer::init()) return false;
        setTouchType(TOUCH_SINGLE, true);
        return true;
    }
    bool onTouchBegan(engine::input::Touch* t, engine::input::Event*) override {
        heard.push_back({0, t->getLocation()});
        return true;
    }
    void onTouchMoved(engine::input::Touch* t, engine::input::Event*) override {
        heard.push_back({1, t->getLocation()});
    }
    void onTouchEnded(engine::input::Touch* t, engine::input::Event*) override {
        heard.push_back({2, t->getLocation()});
    }
};

// A first scene that notes the keys it hears.
class KeyRecorder : public TouchLayer {
public:
    static inline std::vector<std::pair<engine::input::KeyCode, bool>> heard;
    bool init() override {
        if (!TouchLayer::init()) return false;
        setKeyInput(true);
        return true;
    }
    void onKeyPressed(engine::input::KeyCode k, engine::input::Event*) override { heard.push_back({k, true}); }
    void onKeyReleased(engine::input::KeyCode k, engine::input::Event*) override { heard.push_back({k, false}); }
};

class JniStartTest : public JvmTest {
protected:
    void SetUp() override {
        JvmTest::SetUp();
        // The library is linked into this test rather than loaded: call the hook
        // as System.loadLibrary would.
        ASSERT_EQ(JNI_OnLoad(JvmEnvironment::vm(), nullptr), JNI_VERSION_1_6);
        activity_ = std::make_unique<Activity>(env());
        ASSERT_TRUE(activity_->found());
        HostProbe(env()).reset();
    }
    void TearDown() override {
        if (activity_) activity_->destroy();
        activity_.reset();
        scenes::resetFactories();  // a test may have put a stand-in first scene in
        JvmTest::TearDown();
    }
    Activity& activity() { return *activity_; }

    // Runs frames until `done` or `limit` frames; the number run, or -1.
    int framesUntil(const std::function<bool()>& done, int limit) {
        for (int i = 0; i < limit; ++i) {
            if (done()) return i;
            if (!activity().frame()) return -1;
        }
        return done() ? limit : -1;
    }

    void tapPixel(float x, float y) {
        activity().touchDown(9, x, y);
        activity().touchUp(9, x, y);
    }
    void reachPlay(const std::string& writable);

    std::unique_ptr<Activity> activity_;
};

TEST_F(JniStartTest, AnOlderActivityGetsTheEntryPointsItDeclares) {
    jclass old = env()->FindClass("com/tarnvex/fuwarika/testhost/OldActivity");
    ASSERT_NE(old, nullptr);
    EXPECT_EQ(frontends::android::registerEntryPoints(env(), old), 3);
    EXPECT_FALSE(env()->ExceptionCheck());
    jmethodID draw = env()->GetStaticMethodID(old, "frameBeforeStart", "()Z");
    ASSERT_NE(draw, nullptr);
    EXPECT_FALSE(env()->CallStaticBooleanMethod(old, draw));
    EXPECT_FALSE(env()->ExceptionCheck()) << "the declared entry point was not bound";
    env()->ExceptionClear();
    env()->DeleteLocalRef(old);
}

TEST_F(JniStartTest, BeforeStartEveryEntryPointIsHarmless) {
    EXPECT_FALSE(activity().frame());
    EXPECT_EQ(activity().audioPeak(256), -1) << "no sound before start";
    activity().pause();
    activity().resume();
    activity().oddTouches();
    EXPECT_EQ(runningGame(), nullptr);
}

TEST_F(JniStartTest, WithTheOnlineServiceGivenTheGameTakesPartFromItsStart) {
    const std::string dir = testsupport::makeTempDir("android-online");
    activity().online("http://127.0.0.1:1");  // nobody there: it plays on, offline
    ASSERT_TRUE(activity().start(testsupport::resourcesDir(), dir));
    for (int i = 0; i < 90; ++i) ASSERT_TRUE(activity().frame());
    EXPECT_EQ(testsupport::readFile(dir + "/online.secret").size(), 33u) << "its secret, made on the first start";
    EXPECT_TRUE(std::filesystem::is_directory(dir + "/journal"));
    activity().destroy();
}

TEST_F(JniStartTest, StartRefusesMissingDirectories) {
    EXPECT_FALSE(activity().start("", ""));
    EXPECT_FALSE(activity().frame());
}

TEST_F(JniStartTest, FramesFollowTheLifecycleAndRefuseBadBuffers) {
    ASSERT_TRUE(activity().start(testsupport::resourcesDir(), testsupport::makeTempDir("android-life")));
    activity().surface(720, 1280);
    engine::Director* d = runningGame()->director();
    ASSERT_NE(d, nullptr);
    ASSERT_NE(d->getOpenGLView(), nullptr);
    EXPECT_EQ(d->getOpenGLView()->getViewName(), "fuwarika");
    EXPECT_EQ(d->getOpenGLView()->getFrameSize().width, 720);

    for (int i = 0; i < 3; ++i) ASSERT_TRUE(activity().frame());
    const uint64_t running = d->getTotalFrames();
    EXPECT_EQ(running, 3u);
    activity().pause();
    activity().pause();  // twice: still one trip to the background
    for (int i = 0; i < 5; ++i) ASSERT_TRUE(activity().frame());
    EXPECT_EQ(d->getTotalFrames(), running) << "the frame loop ran in the background";
    activity().resume();
    activity().resume();
    ASSERT_TRUE(activity().frame());
    EXPECT_EQ(d->getTotalFrames(), running + 1);

    // A 120 Hz display asks twice as often; the game still runs 60 frames a second.
    for (int i = 0; i < 120; ++i) ASSERT_TRUE(activity().frameAfter(8'333'333));
    EXPECT_EQ(d->getTotalFrames(), running + 61);
    // A two-second hitch fast-forwards no more than a few frames.
    ASSERT_TRUE(activity().frameAfter(2'000'000'000));
    EXPECT_EQ(d->getTotalFrames(), running + 65);

    const uint64_t beforeRefused = d->getTotalFrames();
    EXPECT_FALSE(activity().call("frameIntoHeapBuffer"));
    EXPECT_FALSE(activity().call("frameIntoSmallBuffer"));
    EXPECT_FALSE(activity().call("frameIntoNull"));
    EXPECT_EQ(activity().callInt("audioIntoHeapBuffer"), 0);
    EXPECT_GE(activity().audioPeak(480), 0) << "a running game always gives the frames asked for";
    EXPECT_EQ(d->getTotalFrames(), beforeRefused) << "a refused frame must not run the game";
    activity().oddTouches();
    activity().surface(0, -5);  // ignored
    EXPECT_EQ(d->getOpenGLView()->getFrameSize().width, 720);
    EXPECT_TRUE(activity().frame());
}

// The real activity feeds touches from its UI thread while another thread asks
// for frames; the entry points take turns.
TEST_F(JniStartTest, TouchesFromAnotherThreadWhileFramesRun) {
    ASSERT_TRUE(activity().start(testsupport::resourcesDir(), testsupport::makeTempDir("android-threads")));
    activity().surface(1080, 1920);
    std::atomic<bool> stop{false};
    std::thread ui([&] {
        JNIEnv* env = nullptr;
        JavaVMAttachArgs args{JNI_VERSION_1_6, const_cast<char*>("ui"), nullptr};
        ASSERT_EQ(JvmEnvironment::vm()->AttachCurrentThread(reinterpret_cast<void**>(&env), &args), JNI_OK);
        {
            Activity onUi(env);
            for (int i = 0; !stop && i < 20000; ++i) {
                onUi.touchDown(i % 3, float(i % 1080), float(i % 1920));
                onUi.touchUp(i % 3, float(i % 1080), float(i % 1920));
            }
        }
        JvmEnvironment::vm()->DetachCurrentThread();
    });
    for (int i = 0; i < 120; ++i) ASSERT_TRUE(activity().frame());
    stop = true;
    ui.join();
    EXPECT_EQ(runningGame()->director()->getTotalFrames(), 120u);
}

// Surface pixels (origin top left) reach the scene as design points (origin bottom
// left) through the show-all mapping the activity uses to show the frame.
TEST_F(JniStartTest, TouchesArriveInDesignPoints) {
    scenes::factories().logo = [] { return TouchLayer::createSceneWith<TouchRecorder>(); };
    TouchRecorder::heard.clear();
    ASSERT_TRUE(activity().start(testsupport::resourcesDir(), testsupport::makeTempDir("android-touch")));
    // 1080 x 1920 shows 640 x 960 at 1.6875 pixels a point, 150 px bands above and below.
    activity().surface(1080, 1920);
    ASSERT_TRUE(activity().frame());
    activity().touchDown(5, 0, 150);    // top left corner of the design area
    activity().touchMove(5, 540, 960);  // centre
    activity().touchUp(5, 1080, 1770);  // bottom right corner
    scenes::resetFactories();
    ASSERT_EQ(TouchRecorder::heard.size(), 3u);
    const std::pair<int, engine::Vec2> expected[] = {{0, {0, 960}}, {1, {320, 480}}, {2, {640, 0}}};
    for (size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(TouchRecorder::heard[i].first, expected[i].first);
        EXPECT_NEAR(TouchRecorder::heard[i].second.x, expected[i].second.x, 0.01);
        EXPECT_NEAR(TouchRecorder::heard[i].second.y, expected[i].second.y, 0.01);
    }
}

// The audio thread pulls all the time, also while the activity is destroyed and
// started again; it must never reach a mixer that is gone.
TEST_F(JniStartTest, SoundIsPulledSafelyAcrossDestroyAndRestart) {
    std::atomic<bool> stop{false};
    std::atomic<int> pulls{0};
    std::thread audio([&] {
        JNIEnv* env = nullptr;
        JavaVMAttachArgs args{JNI_VERSION_1_6, const_cast<char*>("audio"), nullptr};
        ASSERT_EQ(JvmEnvironment::vm()->AttachCurrentThread(reinterpret_cast<void**>(&env), &args), JNI_OK);
        {
            Activity onAudio(env);
            while (!stop) {
                onAudio.audioPeak(240);
                ++pulls;
            }
        }
        JvmEnvironment::vm()->DetachCurrentThread();
    });
    for (int round = 0; round < 3; ++round) {
        ASSERT_TRUE(activity().start(testsupport::resourcesDir(), testsupport::makeTempDir("android-audio")));
        for (int i = 0; i < 30; ++i) ASSERT_TRUE(activity().frame());
        activity().destroy();
    }
    stop = true;
    audio.join();
    EXPECT_GT(pulls.load(), 0);
}

TEST_F(JniStartTest, BackAndMenuKeysReachTheSceneOthersDoNot) {
    scenes::factories().logo = [] { return TouchLayer::createSceneWith<KeyRecorder>(); };
    KeyRecorder::heard.clear();
    ASSERT_TRUE(activity().start(testsupport::resourcesDir(), testsupport::makeTempDir("android-keys")));
    ASSERT_TRUE(activity().frame());
    activity().key(4, true);  // KEYCODE_BACK
    activity().key(4, false);
    activity().key(24, true);  // KEYCODE_VOLUME_UP: the system's, not the game's
    activity().key(82, true);  // KEYCODE_MENU
    scenes::resetFactories();
    using engine::input::KeyCode;
    const std::vector<std::pair<KeyCode, bool>> expected = {
        {KeyCode::KEY_BACK, true}, {KeyCode::KEY_BACK, false}, {KeyCode::KEY_MENU, true}};
    EXPECT_TRUE(KeyRecorder::heard == expected);
}

// From start to the play as a player would: frames to the main menu, a tap on
// Start in surface pixels, the first-play help closed by a touch. Leaves the
// play running.
void JniStartTest::reachPlay(const std::string& writable) {
    ASSERT_TRUE(activity().start(testsupport::resourcesDir(), writable));
    // A taller screen than the design: show-all leaves bands above and below.
    activity().surface(1080, 1920);
    engine::View* view = runningGame()->director()->getOpenGLView();
    ASSERT_NE(view, nullptr);

    const int toMenu = framesUntil([] { return entered("MainMenuScene"); }, 600);
    ASSERT_GE(toMenu, 0) << "no main menu";
    std::printf("start to main menu: %d frames\n", toMenu);
    {
        // The menu put up one network's banner: through the activity or the module.
        HostProbe probe(env());
        bool hostBanner = false;
        for (int i = 0; i < probe.callCount(); ++i) hostBanner |= probe.method(i) == "showAdBanner";
        bool moduleBanner = false;
        for (const auto& call : runningGame()->context()->get<NendCallLog>().calls())
            moduleBanner |= call.name == "NendModule::showNADView";
        EXPECT_TRUE(hostBanner != moduleBanner) << "exactly one banner network per menu visit";
    }
    for (int i = 0; i < 30; ++i) ASSERT_TRUE(activity().frame());
    EXPECT_GT(activity().audioPeak(4800), 0) << "the menu music is not heard";

    engine::Node* menu = runningLayer()->getChildByName("NODE_MENU");
    ASSERT_NE(menu, nullptr);
    ASSERT_FALSE(menu->getChildren().empty());
    engine::Node* startButton = menu->getChildren().front().get();
    const engine::Size size = startButton->getContentSize();
    const engine::Vec2 pixel = view->designToPixel(startButton->convertToWorldSpace({size.width / 2, size.height / 2}));
    activity().touchDown(0, pixel.x, pixel.y);
    ASSERT_TRUE(activity().frame());
    activity().touchUp(0, pixel.x, pixel.y);

    // The first play ever shows its help picture first; a touch anywhere closes it.
    bool helpShown = false;
    const int frames = framesUntil(
        [&] {
            if (entered("HelpScene")) {
                helpShown = true;
                tapPixel(540, 960);
            }
            return entered("GameScene");
        },
        900);
    ASSERT_GE(frames, 0) << "no play; running: " << (runningLayer() ? className(runningLayer()) : "nothing");
    EXPECT_TRUE(helpShown) << "the first play ever comes after its help picture";
    std::printf("main menu to play: %d frames\n", frames);
}

TEST_F(JniStartTest, TheActivityPlaysFromStartToThePlay) {
    const auto& f = scenes::factories();
    if (!f.logo || !f.mainMenu || !f.game) GTEST_SKIP() << "the logo, main menu or play scene is not in this build";
    reachPlay(testsupport::makeTempDir("android-play"));
    if (HasFatalFailure()) return;

    // Taps on the peach, in surface pixels, make it grow once the opening is over.
    const engine::Vec2 peach = runningGame()->director()->getOpenGLView()->designToPixel({320, 300});
    const int toGrowth = framesUntil(
        [&] {
            tapPixel(peach.x, peach.y);
            return g_GameStatus.growth > 0;
        },
        600);
    EXPECT_GE(toGrowth, 0) << "taps never grew the peach";
    ASSERT_TRUE(activity().frame());
    const int lit = activity().litPixels();
    EXPECT_GT(lit, 640 * 960 / 4) << "the play's frame is mostly black";
    std::printf("last frame: %d of %d pixels lit\n", lit, 640 * 960);
}

// On to the result, whose tweet button hands the game's own text and screenshot
// path to the host: the text must arrive in Java as the same UTF-16.
TEST_F(JniStartTest, ThePlaysResultTweetsThroughTheHost) {
    const auto& f = scenes::factories();
    if (!f.logo || !f.mainMenu || !f.game || !f.result) GTEST_SKIP() << "a scene of the way to the result is missing";
    const std::string writable = testsupport::makeTempDir("android-tweet");
    reachPlay(writable);
    if (HasFatalFailure()) return;

    engine::View* view = runningGame()->director()->getOpenGLView();
    const engine::Vec2 peach = view->designToPixel({320, 300});
    const engine::Vec2 tweetButton = view->designToPixel({448, 96});
    HostProbe probe(env());
    auto tweeted = [&] {
        for (int i = probe.callCount() - 1; i >= 0; --i)
            if (probe.method(i) == "postTweet") return i;
        return -1;
    };
    int frame = 0;
    const int frames = framesUntil(
        [&] {
            ++frame;
            if (entered("GameScene") && frame % 4 == 0) tapPixel(peach.x, peach.y);
            // Closes the result's first-time help, skips the reveal, then hits the button.
            if (!entered("GameScene") && frame % 20 == 0) tapPixel(tweetButton.x, tweetButton.y);
            return tweeted() >= 0;
        },
        4000);
    ASSERT_GE(frames, 0) << "no tweet; running: " << (runningLayer() ? className(runningLayer()) : "nothing");
    std::printf("play to tweet: %d frames\n", frames);

    auto* result = dynamic_cast<ResultScene*>(runningLayer());
    ASSERT_NE(result, nullptr);
    char rate[32], price[32];
    std::snprintf(rate, sizeof rate, "%.2f", g_GameStatus.getGrowthRate());
    std::snprintf(price, sizeof price, "%d", result->getPrice());
    auto widen = [](const char* ascii) { return std::u16string(ascii, ascii + std::strlen(ascii)); };
    const std::u16string expected =
        u"成長率" + widen(rate) + u"%\u3000価格" + widen(price) + u"円の桃が出来たよ!\n#ふわりか\uFF01";
    const int call = tweeted();
    EXPECT_TRUE(probe.stringArg(call, 0) == expected) << "the tweet text changed on its way to Java";
    const std::u16string path = probe.stringArg(call, 1);
    const std::u16string name = u"screenshot.jpg";
    EXPECT_TRUE(path == widen(writable.c_str()) + u"/" + name) << "the image is the play's screenshot";
}

}  // namespace
