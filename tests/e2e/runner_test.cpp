// The runner's own contract: scripts parse strictly, and failures stop with a
// message that names the line.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <thread>

#include "Runner.h"
#include "Script.h"
#include "ScriptFile.h"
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

INSTANTIATE_TEST_SUITE_P(
    Runner, ScriptErrors,
    ::testing::Values(BadLine{"unknown", "wait 1\njump 3\n", "line 2: unknown command"},
                      BadLine{"negative_wait", "wait -1", "line 1: wait takes"},
                      BadLine{"unknown_scene", "# c\nuntil FooScene", "line 2: until takes"},
                      BadLine{"touch_arguments", "down 0 1", "line 1: down takes"},
                      BadLine{"not_a_number", "tap 1 x", "line 1: tap takes"},
                      BadLine{"nan", "tap nan 1", "line 1: tap takes"},
                      BadLine{"screenshot_png", "screenshot a.jpg", "line 1: screenshot takes"},
                      // An empty step would name the first child without a name.
                      BadLine{"empty_step", "press NODE_MENU//0", "line 1: press takes a node path"},
                      BadLine{"leading_slash", "press /0", "line 1: press takes a node path"},
                      BadLine{"trailing_slash", "press NODE_MENU/", "line 1: press takes a node path"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Runner, ABadLineIsEchoedCutAndEscaped) {
    std::string line = "jump \x01\x1b[2J" + std::string(500, 'x') + std::string(1, '\0') + "\xff";
    headless::ParseResult r = headless::parseScript("wait 1\n" + line + "\n");
    ASSERT_FALSE(r.ok());
    EXPECT_NE(r.error.find("line 2: unknown command (\"jump \\x01\\x1B[2Jxxx"), std::string::npos) << r.error;
    EXPECT_NE(r.error.find("xxx...\")"), std::string::npos) << r.error;
    EXPECT_LT(r.error.size(), 200u);
    for (unsigned char c : r.error) EXPECT_GE(c, 0x20) << "a control byte reached the terminal";
}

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

TEST(Runner, ScriptFilesAreRegularFilesOrPipesOfASaneSize) {
    const std::string dir = testsupport::makeTempDir("runner-script");
    std::ofstream(dir + "/ok.txt") << "wait 1\n";
    std::ofstream(dir + "/big.txt") << std::string(2000, '#');
    ASSERT_EQ(mkfifo((dir + "/pipe").c_str(), 0600), 0);
    std::thread writer([&] { std::ofstream(dir + "/pipe") << "wait 2\n"; });
    struct Case {
        const char* name;
        std::string path;
        const char* error;  // part of it; "" for a script read
        const char* text;
    } cases[] = {
        {"regular file", dir + "/ok.txt", "", "wait 1\n"},
        {"pipe", dir + "/pipe", "", "wait 2\n"},
        {"folder", dir, "a folder, not a regular file", ""},
        {"device", "/dev/zero", "a character device, not a regular file", ""},
        {"too large", dir + "/big.txt", "larger than the 1000 bytes", ""},
        {"missing", dir + "/none.txt", "No such file or directory", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string text = "stale";
        std::string error = headless::readScriptFile(c.path, text, 1000);
        if (*c.error) EXPECT_NE(error.find(c.error), std::string::npos) << error;
        else EXPECT_EQ(error, "");
        EXPECT_EQ(text, c.text);
    }
    writer.join();
}

TEST(Runner, TheCommandRefusesAFolderForAScriptWithExitTwo) {
    const std::string dir = testsupport::makeTempDir("runner-cli");
    const std::string command =
        std::string(FUWARIKA_BINARY_DIR) + "/bin/fuwarika-headless --data-dir " + dir + " --script " + dir + " 2>&1";
    FILE* out = popen(command.c_str(), "r");
    ASSERT_NE(out, nullptr);
    std::string said;
    char buffer[256];
    while (std::fgets(buffer, sizeof buffer, out)) said += buffer;
    int status = pclose(out);
    ASSERT_TRUE(WIFEXITED(status)) << "ended by a signal: " << said;
    EXPECT_EQ(WEXITSTATUS(status), 2) << said;
    EXPECT_NE(said.find("cannot read the script " + dir + ": is a folder, not a regular file"), std::string::npos)
        << said;
}

}  // namespace

namespace {

// What a recorder writes reads back as the very command, coordinates to the bit.
TEST(Runner, WrittenCommandsReadBackExactly) {
    using namespace headless;
    const std::vector<Command> commands = {Seed{4294967295u},
                                           HostAnswer{"canUnityAdsShow", true},
                                           HostAnswer{"isSkipUnityAds", false},
                                           StoreSetting{"LEVEL", false, -2147483647 - 1},
                                           StoreSetting{"HELP_0", true, 1},
                                           Wait{1200},
                                           Touch{TouchPhase::Down, 0, 333.33334f, 0.1f},
                                           Touch{TouchPhase::Move, 15, 1e-7f, 959.99994f},
                                           Touch{TouchPhase::Up, 3, -0.0f, 480},
                                           Touch{TouchPhase::Cancel, 1, 12345.678f, 6.5f},
                                           Lifecycle{true},
                                           Lifecycle{false},
                                           Until{"ResultScene"}};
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

// A script's own seed plays as --seed does, and it is what the play's randomness
// follows (the asked gestures, so the growth ten taps make).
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
    std::string play =
        "until MainMenuScene\npress NODE_MENU/0\nuntil HelpScene\ntap 320 480\nuntil GameScene\nwait 200\n";
    for (int i = 0; i < 10; ++i) play += "tap 330 300\nwait 20\n";
    const std::string seeded = run("seed 11\n" + play, std::nullopt);
    EXPECT_EQ(seeded, run(play, 11u));
    EXPECT_NE(seeded, run(play, 12u));
}

}  // namespace
