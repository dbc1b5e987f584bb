// What the player is told when the profile is not kept as it should be, as the
// runner logs it: a save that fails, a profile restored from its backup or reset.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "Runner.h"
#include "engine/storage/Crc32.h"
#include "engine/storage/StoreFormat.h"
#include "game/app/PlayerNotices.h"
#include "support/Paths.h"
#include "support/RenderTestKit.h"

namespace {

namespace fs = std::filesystem;
using headless::Json;

std::vector<Json> eventsOf(const headless::Runner& runner, const std::string& type) {
    std::vector<Json> out;
    const std::string& text = runner.log().text();
    for (size_t at = 0; at < text.size();) {
        size_t end = text.find('\n', at);
        Json j = Json::parse(text.substr(at, end - at));
        if (j["type"] == type) out.push_back(j);
        at = end + 1;
    }
    return out;
}

headless::RunnerOptions optionsFor(const std::string& dataDir, const std::string& script) {
    headless::RunnerOptions o;
    o.resources = testsupport::resourcesDir();
    o.dataDir = dataDir;
    o.seed = 1;
    o.script = script;
    o.draw = false;
    return o;
}

std::string profile(int level) { return *engine::storage::format::encode({{"LEVEL", level}}); }

}  // namespace

TEST(Notices, ADamagedProfileAtStartIsToldOverTheLogo) {
    const std::string damaged = "fuwarika-store 2\nint LEVEL 9\n";
    // Whole, but its level beyond any int: that value alone is lost.
    std::string levelTooLarge = "fuwarika-store 2\nint LEVEL 99999999999\nint MONEY 5000\n";
    char trailer[32];
    std::snprintf(trailer, sizeof trailer, "end 2 %08x\n",
                  static_cast<unsigned>(engine::storage::crc32(levelTooLarge)));
    levelTooLarge += trailer;
    struct Case {
        const char* name;
        std::string main;  // empty: none
        bool backupGood;
        const char* notice;
        int level;
    } cases[] = {
        {"damaged main, good backup", damaged, true, kNoticeRestoredFromBackup, 7},
        {"missing main, good backup", "", true, kNoticeRestoredFromBackup, 7},
        {"damaged main, no backup", damaged, false, kNoticeResetToDefaults, 1},
        {"a value out of range, good backup", levelTooLarge, true, kNoticeSomeRestoredFromBackup, 7},
        {"a value out of range, no backup", levelTooLarge, false, kNoticeSomeResetToDefaults, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string dir = testsupport::makeTempDir("notice-start");
        if (!c.main.empty()) testsupport::writeText(dir + "/profile.store", c.main);
        if (c.backupGood) testsupport::writeText(dir + "/profile.store.bak", profile(7));
        headless::Runner runner(optionsFor(dir, "until MainMenuScene\n"));
        headless::RunResult r = runner.run();
        std::vector<Json> notices = eventsOf(runner, "notice");
        ASSERT_EQ(notices.size(), 1u) << runner.log().text();
        EXPECT_EQ(notices[0]["text"], c.notice);
        EXPECT_EQ(notices[0]["frame"], 61) << "the loading step, one second in";
        EXPECT_EQ(eventsOf(runner, "final")[0]["gameData"]["level"], c.level);
        // The run reports the damage, and says it was the store's.
        EXPECT_EQ(r.exitCode, 4);
        EXPECT_NE(r.error.find("store"), std::string::npos) << r.error;
        EXPECT_EQ(r.error.find("assets"), std::string::npos) << r.error;
    }
}

// Wherever the game saves from, a save that fails is told over the screen it was
// made from, in the frame of the save: the roulette's turn, and the play left for the
// background. The same with the workers on and off, byte for byte: the runner settles
// a save at the end of the call that made it, however long the disk takes.
TEST(Notices, ASaveThatFailsIsToldOverTheScreenItWasMadeFrom) {
    struct Case {
        const char* name;
        const char* scene;  // the data directory goes once this scene is entered
        std::string script;
    } cases[] = {
        {"roulette result", "MatingScene",
         "until MainMenuScene\npress NODE_MENU/2\nuntil HelpScene\ntap 320 480\nuntil MatingScene\nwait 30\n"
         "press LEVEL_BTN/0\nwait 120\ndown 0 320 105.6\nup 0 320 105.6\nwait 90\n"},
        {"play", "GameScene",
         "until MainMenuScene\npress NODE_MENU/0\nuntil HelpScene\ntap 320 480\nuntil GameScene\nwait 250\n"
         "background\nforeground\nwait 30\n"},
    };
    for (const Case& c : cases) {
        std::string firstLog;
        for (bool workers : {true, false}) {
            SCOPED_TRACE(std::string(c.name) + (workers ? ", workers on" : ", workers off"));
            const std::string dir = testsupport::makeTempDir("notice-save");
            const std::string shot = dir + "/save-failed.png";
            headless::RunnerOptions o = optionsFor(dir, c.script + "screenshot save-failed.png\nwait 200\n");
            o.workers = workers;
            // A folder takes the profile's name under the game (a sync tool, a user),
            // so the next save cannot be put in place.
            o.onEvent = [dir, scene = std::string(c.scene)](const Json& e) {
                if (e["type"] == "scene" && e["event"] == "entered" && e["scene"] == scene) {
                    fs::remove(dir + "/profile.store");
                    fs::create_directories(dir + "/profile.store/in-the-way");
                }
            };
            headless::Runner runner(o);
            headless::RunResult r = runner.run();
            EXPECT_EQ(r.exitCode, 4) << r.error;
            EXPECT_NE(r.error.find("store"), std::string::npos) << r.error;

            std::vector<Json> saves = eventsOf(runner, "store");
            std::vector<Json> notices = eventsOf(runner, "notice");
            ASSERT_EQ(saves.size(), 1u) << runner.log().text();
            EXPECT_EQ(saves[0]["ok"], false);
            ASSERT_EQ(notices.size(), 1u);
            EXPECT_EQ(notices[0]["text"], kNoticeSaveFailed);
            EXPECT_EQ(notices[0]["frame"], saves[0]["frame"]) << "told in the frame of the save";
            EXPECT_TRUE(fs::exists(shot));
            if (firstLog.empty()) firstLog = runner.log().text();
            else EXPECT_TRUE(runner.log().text() == firstLog) << "the logs differ";
        }
    }
}
