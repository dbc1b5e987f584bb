// The game started on an empty asset folder, and on a copy of resources/ with
// files of every kind taken away: it runs on (no crash, no endless wait), says
// what is missing, and says each thing once however often it is asked for.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "Runner.h"
#include "support/Paths.h"
#include "support/RenderTestKit.h"

namespace fs = std::filesystem;

namespace {

// A whole session by the clock, so it goes on when buttons are gone: a normal
// play, its result, an endless play left by its return button, a roulette turn,
// with taps where the buttons stand on the real assets.
std::string session(bool withButtons) {
    std::string s;
    auto add = [&s](const std::string& l) { s += l + "\n"; };
    add("wait 240");  // logo to the main menu
    if (!withButtons) {
        // Nothing to press: touches all over for a while, then done.
        for (int i = 0; i < 30; ++i) add("tap " + std::to_string(21 * i) + " " + std::to_string(32 * i) + "\nwait 20");
        add("wait 600");
        return s;
    }
    for (const char* l : {"press NODE_MENU/0", "until HelpScene", "tap 320 480", "until GameScene", "wait 190"}) add(l);
    for (int i = 0; i < 40; ++i) add("tap 330 300\nwait 3");
    for (const char* l : {"down 0 320 300",
                          "move 0 400 300",
                          "move 0 280 300",
                          "up 0 280 300",
                          "until HelpScene",
                          "tap 320 480",
                          "until ResultScene",
                          "wait 130",
                          "tap 320 480",
                          "wait 80",
                          "tap 544 96",
                          "until MainMenuScene",
                          "wait 60",
                          "press NODE_MENU/1",
                          "until HelpScene",
                          "tap 320 480",
                          "until GameScene",
                          "wait 190",
                          "tap 330 300",
                          "wait 30",
                          "press RETURN_BTN/0",
                          "until ResultScene",
                          "wait 130",
                          "tap 320 480",
                          "wait 80",
                          "tap 544 96",
                          "until MainMenuScene",
                          "wait 60",
                          "press NODE_MENU/2",
                          "until HelpScene",
                          "tap 320 480",
                          "until MatingScene",
                          "wait 30",
                          "press LEVEL_BTN/0",
                          "wait 120",
                          "tap 320 105.6",
                          "wait 150",
                          "tap 320 480",
                          "wait 90",
                          "press LEVEL_BTN/3",
                          "until MainMenuScene",
                          "wait 60"})
        add(l);
    return s;
}

struct Outcome {
    headless::RunResult result;
    std::vector<std::string> errors;
};

Outcome run(const std::string& resources, bool withButtons) {
    testsupport::ErrorLog log;
    headless::RunnerOptions o;
    o.resources = resources;
    o.dataDir = testsupport::makeTempDir("missing-data");
    o.seed = 5;
    o.draw = true;  // drawing is where a missing texture would bite
    o.keepLog = false;
    o.script = session(withButtons);
    headless::Runner runner(o);
    Outcome out{runner.run(), {}};
    out.errors = log.errors();
    return out;
}

// How many reports name each of `paths`.
std::map<std::string, int> mentions(const std::vector<std::string>& errors, const std::vector<std::string>& paths) {
    std::map<std::string, int> n;
    for (const std::string& p : paths) {
        n[p] = 0;
        for (const std::string& e : errors) n[p] += e.find("/" + p) != std::string::npos;
    }
    return n;
}

}  // namespace

TEST(MissingResources, AnEmptyFolderIsReportedFileByFileAndTheGameRunsOn) {
    const std::string empty = testsupport::makeTempDir("no-resources");
    const Outcome out = run(empty, false);
    EXPECT_EQ(out.result.exitCode, 4) << out.result.error;  // ran to the end, with errors reported
    EXPECT_GE(out.result.frames, 1400);
    // What the logo and the main menu need first, each said exactly once.
    for (const auto& [path, n] : mentions(out.errors, {"Logo.png", "Moji.plist", "Menu/BgMenu.png", "Menu/StartBtn.png",
                                                       "Menu/MenuWindow.png", "fonts/Nikumaru.fnt"}))
        EXPECT_EQ(n, 1) << path;
    for (size_t i = 0; i < out.errors.size(); ++i)
        for (size_t j = i + 1; j < out.errors.size(); ++j) EXPECT_NE(out.errors[i], out.errors[j]) << "said twice";
}

TEST(MissingResources, FilesOfEveryKindTakenAwayAreEachReportedOnceAndTheSessionCompletes) {
    const std::string copy = testsupport::makeTempDir("some-resources") + "/resources";
    fs::copy(testsupport::resourcesDir(), copy, fs::copy_options::recursive);
    // A font file, a font page, the letters' sheet texture, the peach and the
    // ready sign armatures, confetti, a menu window and a roulette segment: each
    // asked for many times in the session below.
    const std::vector<std::string> removed = {"fonts/GoldFont.fnt",
                                              "fonts/GrouwthFont_Area-export.png",
                                              "Moji.png",
                                              "AnimExport/Export/MomoAnim/MomoAnim.ExportJson",
                                              "AnimExport/Export/ReadyGo/ReadyGo.ExportJson",
                                              "Confetti_1.png",
                                              "Menu/MenuWindow.png",
                                              "RouletteMenu/Roulette_03.png"};
    for (const std::string& p : removed) ASSERT_TRUE(fs::remove(copy + "/" + p)) << p;

    const Outcome out = run(copy, true);
    EXPECT_EQ(out.result.exitCode, 4) << out.result.error;  // every step reached, errors reported
    for (const auto& [path, n] : mentions(out.errors, removed)) EXPECT_EQ(n, 1) << path;
    for (size_t i = 0; i < out.errors.size(); ++i)
        for (size_t j = i + 1; j < out.errors.size(); ++j) EXPECT_NE(out.errors[i], out.errors[j]) << "said twice";
}
