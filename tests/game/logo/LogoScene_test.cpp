/*
 * Runs the logo scene without a display, frame by frame, and checks what it does from its first
 * fade to the main menu. The first test measures the timing of the fades, the next compares the
 * order of the sound calls and the profile values left behind, and the last two vary what the run
 * starts from: stored volume options and missing pictures. The sound checks read the event list
 * that GameFixture fills, while runLogo steps the driver until the menu runs with its transition
 * over. Stored options and the asset directory have to be set before that run.
 */
#include "game/scenes/common/LogoScene.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "../menu/MenuFixture.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/storage/KeyValueStore.h"
#include "game/app/RandomSeed.h"
#include "support/RenderTestKit.h"

namespace {

using Strings = std::vector<std::string>;

class LogoTest : public menutest::GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        setFixedRandomSeed(424242u);
    }
    void TearDown() override {
        // The seed is set through a free function and would outlast the fixture, so it is cleared
        // here.
        setFixedRandomSeed(std::nullopt);
        GameFixture::TearDown();
    }
    // Null when no scene runs, when the scene's first child is not a LogoScene, or when the layer
    // has no child of that name.
    engine::Node* logoNode(const char* name) {
        auto* scene = director().getRunningScene();
        auto* layer = scene ? dynamic_cast<LogoScene*>(scene->getChildren().front().get()) : nullptr;
        return layer ? layer->getChildByName(name) : nullptr;
    }
};

TEST_F(LogoTest, FadesInLoadsAtOneSecondAndFadesToTheMenuOneFrameLater) {
    director().runWithScene(LogoScene::createScene());
    // Count from the first frame the white background moves.
    int first = -1, bgFull = -1, logoFirst = -1, logoFull = -1, loaded = -1, leaving = -1;
    // Each counter keeps -1 until its event is first seen, so later frames cannot overwrite it.
    // The 120-frame limit ends the loop if the logo is never left.
    for (int frame = 0; frame < 120 && leaving < 0; ++frame) {
        driver->step();
        // Without the logo layer there is no opacity to read; the first such frame that is in
        // transition counts as the leaving one.
        if (!logoNode("BG")) {
            if (director().isInTransition()) leaving = frame;
            continue;
        }
        const int bg = logoNode("BG")->getOpacity(), logo = logoNode("LOGO")->getOpacity();
        if (first < 0 && bg > 0) first = frame;
        if (bgFull < 0 && bg == 255) bgFull = frame;
        if (logoFirst < 0 && logo > 0) logoFirst = frame;
        if (logoFull < 0 && logo == 255) logoFull = frame;
        // End.ogg is the first effect to be preloaded, so its event marks the frame in which the
        // loading comes.
        if (loaded < 0 && count("preload Sound/Se/End.ogg")) loaded = frame;
    }
    ASSERT_GE(first, 0);
    EXPECT_EQ(bgFull - first, 29);     // 0.5 s: 30 frames, the first one included
    EXPECT_EQ(logoFirst - first, 30);  // the logo waits those 0.5 s
    EXPECT_EQ(logoFull - first, 59);   // and is whole at 1.0 s
    EXPECT_EQ(loaded, logoFull);       // the loading in that very frame
    EXPECT_EQ(leaving, loaded + 1);    // and the fade to the menu one frame later
    driver->step(18);
    EXPECT_NE(menu(), nullptr);
    EXPECT_FALSE(director().isInTransition());
}

TEST_F(LogoTest, TheLoadingStepInItsOrder) {
    auto& store = driver->context().get<engine::storage::KeyValueStore>();
    store.setInteger("LEVEL", 12);
    store.setInteger("EXP", 34);
    store.setInteger("MONEY", 5678);
    store.flush();
    // Clears what the fixture's SetUp loaded, so that level 12 below has to come from the stored
    // profile.
    g_GameData = GameData{};
    std::srand(424242u);
    // Takes the first number of the seed's sequence. Meeting it again at the end of the test means
    // the run restarted the sequence and nothing has drawn from it since.
    const int firstDraw = std::rand();

    ASSERT_NE(runLogo(), nullptr);
    const Strings expected = {
        // the sound manager is made
        "bgmVolume 0.8",
        "seVolume 0.8",
        // the effects, in their order
        "preload Sound/Se/End.ogg",
        "preload Sound/Se/Go.ogg",
        "preload Sound/Se/Ready.ogg",
        "preload Sound/Se/Puni.ogg",
        "preload Sound/Se/RouletteMove.ogg",
        "preload Sound/Se/RouletteStop.ogg",
        "preload Sound/Se/TimeCount.ogg",
        "preload Sound/Se/TimeCountRed.ogg",
        // the volumes from the profile's options
        "bgmVolume 100",
        "seVolume 100",
        // then the menu's music
        "bgm Sound/Bgm/Menu.ogg",
    };
    Strings sounds;
    // The menu also makes host and ad-module calls; rfind with position 0 is a prefix test that
    // leaves these out.
    for (const auto& e : events)
        if (e.rfind("host", 0) != 0 && e.rfind("nend", 0) != 0) sounds.push_back(e);
    EXPECT_EQ(sounds, expected);
    EXPECT_TRUE(driver->context().get<engine::render::SpriteFrameCache>().isSheetLoaded("Moji.plist"));
    EXPECT_NE(driver->context().get<engine::render::SpriteFrameCache>().getSpriteFrameByName("Moji_00.png"), nullptr);
    // The profile is loaded and the snapshot taken from it, so the menu counts nothing.
    EXPECT_EQ(g_GameData.level, 12);
    EXPECT_EQ(g_GameStatus.startLevel, 12);
    EXPECT_EQ(g_GameStatus.startExp, 34);
    EXPECT_EQ(g_GameStatus.startMoney, 5678);
    EXPECT_EQ(menu()->pendingExp, 0);
    // Every draw from here on follows from the seed.
    EXPECT_EQ(std::rand(), firstDraw);
}

TEST_F(LogoTest, VolumesFollowTheStoredOptionsBeforeTheMenuMusic) {
    const struct {
        bool bgm, se;
        const char* music;
        const char* effects;
    } cases[] = {
        {false, true, "bgmVolume 0", "seVolume 100"},
        {true, false, "bgmVolume 100", "seVolume 0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.music);
        // Each case gets a new game over the same directory, so both options are written every
        // time rather than left from the case before.
        start();
        auto& store = driver->context().get<engine::storage::KeyValueStore>();
        store.setBool("OPT_BGM", c.bgm);
        store.setBool("OPT_SE", c.se);
        events.clear();
        ASSERT_NE(runLogo(), nullptr);
        Strings before;
        for (const auto& e : events) {
            if (e == "bgm Sound/Bgm/Menu.ogg") break;
            before.push_back(e);
        }
        // If the music event is missing, the loop has copied the whole list and the two sizes are
        // equal.
        ASSERT_LT(before.size(), events.size()) << "the menu music never started";
        // Searches backwards because each volume is set twice: with the music off, "bgmVolume 0.8"
        // comes from making the sound manager and "bgmVolume 0" from the options, and the later
        // one counts.
        auto last = [&before](const std::string& prefix) {
            for (auto it = before.rbegin(); it != before.rend(); ++it)
                if (it->rfind(prefix, 0) == 0) return *it;
            return std::string();
        };
        EXPECT_EQ(last("bgmVolume"), c.music);
        EXPECT_EQ(last("seVolume"), c.effects);
        EXPECT_EQ(audio->musicVolume(), c.bgm ? 100.0f : 0.0f);
        EXPECT_EQ(audio->effectsVolume(), c.se ? 100.0f : 0.0f);
    }
}

TEST_F(LogoTest, WithoutItsPicturesTheStartStillReachesTheMenu) {
    // start() hands assetRoot to the new driver, so it has to be set first; SetUp has already
    // started a game with the usual resources.
    assetRoot = testsupport::makeTempDir("no-assets");
    start();
    testsupport::ErrorLog errors;
    ASSERT_NE(runLogo(), nullptr);
    EXPECT_GT(errors.count("Logo.png"), 0);
    EXPECT_EQ(count("bgm Sound/Bgm/Menu.ogg"), 1);
}

}  // namespace
