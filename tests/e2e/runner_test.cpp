// The runner's own contract: scripts parse strictly, and failures stop with a
// message that names the line.
#include <gtest/gtest.h>

#include <cstring>

#include "Runner.h"
#include "Script.h"
#include "support/Paths.h"

namespace {

struct BadLine {
    const char* name;
    const char* script;
    const char* message;  // part of the error
};

class ScriptErrors : public ::testing::TestWithParam<BadLine> {};

TEST_P(ScriptErrors, NameTheLine) {
    headless::ParseResult r = headless::parseScript(GetParam().script);
    EXPECT_FALSE(r.ok());
    EXPECT_NE(r.error.find(GetParam().message), std::string::npos) << r.error;
    EXPECT_TRUE(r.lines.empty());
}

INSTANTIATE_TEST_SUITE_P(Runner, ScriptErrors,
    ::testing::Values(BadLine{"unknown", "wait 1\njump 3\n", "line 2: unknown command"},
                      BadLine{"negative_wait", "wait -1", "line 1: wait takes"},
                      BadLine{"unknown_scene", "# c\nuntil FooScene", "line 2: until takes"},
                      BadLine{"touch_arguments", "down 0 1", "line 1: down takes"},
                      BadLine{"not_a_number", "tap 1 x", "line 1: tap takes"},
                      BadLine{"nan", "tap nan 1", "line 1: tap takes"},
                      BadLine{"screenshot_png", "screenshot a.jpg", "line 1: screenshot takes"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Runner, CommentsBlankLinesAndEveryCommandParse) {
    headless::ParseResult r = headless::parseScript(
        "# a whole-line comment\n\nwait 2 # trailing\nuntil MainMenuScene\ndown 1 10 20.5\nmove 1 11 21\nup 1 11 21\n"
        "cancel 2 0 0\ntap 320 480\npress NODE_MENU/0\nbackground\nforeground\nscreenshot a.png\ndump a.json\nquit\n");
    ASSERT_TRUE(r.ok()) << r.error;
    EXPECT_EQ(r.lines.size(), 13u);
    EXPECT_EQ(r.lines.front().line, 3);
}

headless::RunResult runScript(const std::string& script) {
    headless::RunnerOptions o;
    o.resources = testsupport::resourcesDir();
    o.dataDir = testsupport::makeTempDir("runner");
    o.script = script;
    o.seed = 1;
    o.draw = false;
    return headless::Runner(o).run();
}

TEST(Runner, AMissingNodeOrAnEndlessWaitStopsTheScript) {
    headless::RunResult missing = runScript("until MainMenuScene\npress NO_SUCH_NODE\n");
    EXPECT_EQ(missing.exitCode, 3);
    EXPECT_NE(missing.error.find("script line 2: press NO_SUCH_NODE"), std::string::npos) << missing.error;

    // The logo never becomes the result scene by itself.
    headless::RunResult endless = runScript("until ResultScene\n");
    EXPECT_EQ(endless.exitCode, 3);
    EXPECT_NE(endless.error.find("10000 frames"), std::string::npos) << endless.error;
}

TEST(Runner, FramesCapTheRunAndLifecycleStopsTime) {
    headless::RunnerOptions o;
    o.resources = testsupport::resourcesDir();
    o.dataDir = testsupport::makeTempDir("runner-frames");
    o.script = "wait 30\nbackground\nwait 30\nforeground\n";
    o.frames = 50;
    o.draw = false;
    headless::Runner runner(o);
    headless::RunResult r = runner.run();
    EXPECT_EQ(r.exitCode, 0) << r.error;
    EXPECT_EQ(r.frames, 50);
    const std::string& log = runner.log().text();
    EXPECT_NE(log.find("{\"frame\":31,\"type\":\"input\",\"event\":\"background\"}"), std::string::npos);
    EXPECT_NE(log.find("\"op\":\"pauseMusic\""), std::string::npos);
}

}  // namespace

namespace {

// What a recorder writes reads back as the very command, coordinates to the bit.
TEST(Runner, WrittenCommandsReadBackExactly) {
    using namespace headless;
    const std::vector<Command> commands = {
        Seed{4294967295u}, HostAnswer{"canUnityAdsShow", true}, HostAnswer{"isSkipUnityAds", false},
        StoreSetting{"LEVEL", false, -2147483647 - 1}, StoreSetting{"HELP_0", true, 1},
        Wait{1200}, Touch{TouchPhase::Down, 0, 333.33334f, 0.1f}, Touch{TouchPhase::Move, 15, 1e-7f, 959.99994f},
        Touch{TouchPhase::Up, 3, -0.0f, 480}, Touch{TouchPhase::Cancel, 1, 12345.678f, 6.5f},
        Lifecycle{true}, Lifecycle{false}, Until{"ResultScene"}};
    std::string text;
    for (const auto& c : commands) text += formatCommand(c) + "\n";
    ParseResult r = parseScript(text);
    ASSERT_TRUE(r.ok()) << r.error << "\n" << text;
    ASSERT_EQ(r.lines.size(), commands.size());
    for (size_t i = 0; i < commands.size(); ++i) {
        EXPECT_EQ(formatCommand(r.lines[i].command), formatCommand(commands[i]));
        if (auto* t = std::get_if<Touch>(&commands[i])) {
            const auto& back = std::get<Touch>(r.lines[i].command);
            EXPECT_EQ(std::memcmp(&back.x, &t->x, sizeof(float)), 0) << text;
            EXPECT_EQ(std::memcmp(&back.y, &t->y, sizeof(float)), 0) << text;
        }
    }
    EXPECT_FALSE(parseScript("wait 1\nseed 3\n").ok()) << "settings come first";
    EXPECT_FALSE(parseScript("host =true\n").ok());
}

// A script's own seed plays as --seed does.
TEST(Runner, TheScriptsSeedIsTheRunsSeed) {
    auto run = [](const std::string& script, std::optional<unsigned> seed) {
        headless::RunnerOptions o;
        o.resources = testsupport::resourcesDir();
        o.dataDir = testsupport::makeTempDir("runner-seed");
        o.script = script;
        o.seed = seed;
        o.draw = false;
        headless::Runner runner(o);
        EXPECT_EQ(runner.run().exitCode, 0);
        return runner.log().text();
    };
    const std::string play = "until MainMenuScene\npress NODE_MENU/2\nwait 200\n";
    EXPECT_EQ(run("seed 11\n" + play, std::nullopt), run(play, 11u));
}

}  // namespace
