// The runner's own contract: scripts parse strictly, and failures stop with a
// message that names the line.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstring>
#include <fstream>
#include <filesystem>
#include <optional>
#include <thread>
#include <unistd.h>

#include "Runner.h"
#include "Script.h"
#include "ScriptFile.h"
#include "support/Command.h"
#include "support/Paths.h"

namespace {

// Checks the headless runner at three levels: scripts parsed straight from a string or file, runs
// made in this process through RunnerOptions, and the built command started in a shell. Parser
// cases look at the error text and the parsed lines. Runs are judged by exit code, frame count,
// event log and the files they leave behind. In the cases here exit 0 means a normal end, 2 a
// command line or input that was refused, and 3 a script or output that failed. Error texts are
// matched by a fragment, so an empty fragment matches anything.
struct BadLine {
    // Becomes the suffix of the generated test's name, so it must be unique in the table and hold
    // just letters, digits and underscores, as GoogleTest demands.
    const char* name;
    const char* script;
    const char* message;  // part of the error
};

class ScriptErrors : public ::testing::TestWithParam<BadLine> {};

TEST_P(ScriptErrors, NameTheLine) {
    headless::ParseResult r = headless::parseScript(GetParam().script);
    EXPECT_FALSE(r.ok());
    EXPECT_NE(r.error.find(GetParam().message), std::string::npos) << r.error;
    // An error yields no lines at all, even when earlier ones were good: in "wait 1\njump 3\n" the
    // wait is dropped too, so a caller cannot play half a script.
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
                      // A script's files stay in the data folder, whoever wrote the script.
                      BadLine{"absolute", "wait 1\nscreenshot /tmp/a.png", "line 2: screenshot writes only inside"},
                      BadLine{"up_and_out", "dump ../a.json", "line 1: dump writes only inside"},
                      BadLine{"up_from_a_folder", "dump shots/../../a.json", "line 1: dump writes only inside"},
                      BadLine{"drive", "screenshot C:a.png", "line 1: screenshot writes only inside"},
                      BadLine{"backslash", "screenshot ..\\a.png", "line 1: screenshot writes only inside"},
                      // An empty step would name the first child without a name.
                      BadLine{"empty_step", "press NODE_MENU//0", "line 1: press takes a node path"},
                      BadLine{"leading_slash", "press /0", "line 1: press takes a node path"},
                      BadLine{"trailing_slash", "press NODE_MENU/", "line 1: press takes a node path"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Runner, ABadLineIsEchoedCutAndEscaped) {
    // The NUL is added through std::string(1, '\0') because a plain literal would end at it. It
    // and the 0xff byte stand behind 500 x's, so they lie beyond the part that is echoed.
    std::string line = "jump \x01\x1b[2J" + std::string(500, 'x') + std::string(1, '\0') + "\xff";
    headless::ParseResult r = headless::parseScript("wait 1\n" + line + "\n");
    ASSERT_FALSE(r.ok());
    EXPECT_NE(r.error.find("line 2: unknown command (\"jump \\x01\\x1B[2Jxxx"), std::string::npos) << r.error;
    // The dots stand inside the closing quote and mark the cut, so a shortened echo cannot be
    // taken for the whole line.
    EXPECT_NE(r.error.find("xxx...\")"), std::string::npos) << r.error;
    EXPECT_LT(r.error.size(), 200u);
    // The bytes are read as unsigned: where char is signed, 0xff would compare as -1 and fail as
    // if it were a control byte. A newline is below 0x20 as well, so the error has to stay on one
    // line.
    for (unsigned char c : r.error) EXPECT_GE(c, 0x20) << "a control byte reached the terminal";
}

TEST(Runner, CommentsBlankLinesAndEveryCommandParse) {
    headless::ParseResult r = headless::parseScript(
        "# a whole-line comment\n\nwait 2 # trailing\nuntil MainMenuScene\ndown 1 10 20.5\nmove 1 11 21\nup 1 11 21\n"
        "cancel 2 0 0\ntap 320 480\npress NODE_MENU/0\nbackground\nforeground\nscreenshot a.png\ndump a.json\nquit\n");
    ASSERT_TRUE(r.ok()) << r.error;
    // A tap counts as one parsed line, not as a down and an up; the comment and the blank line
    // yield none.
    EXPECT_EQ(r.lines.size(), 13u);
    EXPECT_EQ(r.lines.front().line, 3);
}

// Plays a script with a fixed seed, no drawing and the default budget. The Runner is a temporary,
// so just the result survives; a test that needs the event log has to keep its own Runner.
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
    // An until whose scene does not come gives up with a message that names 10000 frames. Without
    // such a bound this call would not return.
    EXPECT_NE(endless.error.find("10000 frames"), std::string::npos) << endless.error;
}

// What a script writes goes into the data folder and nowhere else: no link on the
// way is followed (a planted one at the name, at a temporary name or in place of a
// folder), and nothing that was there before the run is replaced; what the run
// made itself it may write again.
TEST(Runner, TheScriptsFilesStayInTheDataFolderAndReplaceNothingOfOthers) {
    namespace fs = std::filesystem;
    struct Case {
        const char* name;
        std::string script;
        // Also picks the expected exit code: a text here means 3, an empty one means 0.
        const char* error;    // part of it; "" when the script runs through
        const char* written;  // a file the run leaves in the data folder, or ""
    };
    // Each name and path here relies on the links and files laid out in the loop below, so change
    // both together. The shots/a.png case writes one file under two spellings, shots/a.png and
    // shots/./a.png: the second must be recognised as the run's own file, or it would be refused
    // as one that was there already.
    const Case cases[] = {
        {"a link at the name", "dump link.json\n", "script line 1: dump link.json: a link is there already", ""},
        {"a link at the old temporary name", "screenshot pic.png\n", "", "pic.png"},
        {"a link at this process's temporary name", "screenshot mine.png\n", "", "mine.png"},
        {"a link in place of a folder", "screenshot linked/a.png\n", "linked/ is a link or not a folder", ""},
        {"a file that was there", "dump old.json\n", "a file is there already, not made by this run", ""},
        {"the game's own screenshot name, its own file", "screenshot shots/a.png\nscreenshot shots/./a.png\n", "",
         "shots/a.png"},
        {"a folder of its own", "dump shots/tree.json\n", "", "shots/tree.json"},
        {"a folder that is not there", "dump none/tree.json\n", "cannot enter none/", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The layout is built anew for each case, so a file written by one case is not found as an
        // existing one by the next.
        const std::string base = testsupport::makeTempDir("runner-confined");
        // The link targets lie beside the data folder, not in it, so a write that followed a link
        // would show up as a change in outside.
        const std::string data = base + "/data", outside = base + "/outside";
        fs::create_directories(data + "/shots");
        fs::create_directories(outside);
        for (const char* f : {"/linked.json", "/part.png", "/mine.png"}) std::ofstream(outside + f) << "not yours";
        fs::create_symlink(outside + "/linked.json", data + "/link.json");
        fs::create_symlink(outside + "/part.png", data + "/pic.png.part");
        // The temporary name contains the process id. getpid() gives the right one because the
        // Runner works inside this test process; with the command started separately, the link
        // would have the wrong name and the case would prove nothing.
        fs::create_symlink(outside + "/mine.png", data + "/mine.png.part-" + std::to_string(getpid()) + "-0");
        fs::create_directory_symlink(outside, data + "/linked");
        std::ofstream(data + "/old.json") << "kept";

        headless::RunnerOptions o;
        o.resources = testsupport::resourcesDir();
        o.dataDir = data;
        o.script = c.script;
        o.draw = false;
        const headless::RunResult r = headless::Runner(o).run();
        if (*c.error) {
            EXPECT_EQ(r.exitCode, 3);
            EXPECT_NE(r.error.find(c.error), std::string::npos) << r.error;
        } else {
            EXPECT_EQ(r.exitCode, 0) << r.error;
        }
        if (*c.written) {
            // file_size throws when the file is missing, so this fails both for no file and for an
            // empty one.
            EXPECT_GT(fs::file_size(data + "/" + c.written), 0u);
        }
        // Walks whatever is in the folder, not just the three files made above: an a.png written
        // through linked/ would be found here and would not read "not yours".
        for (const auto& entry : fs::directory_iterator(outside)) {
            EXPECT_EQ(testsupport::readFile(entry.path().string()), "not yours") << entry.path();
        }
        EXPECT_EQ(testsupport::readFile(data + "/old.json"), "kept");
        // is_symlink looks at the link itself, so this also catches a run that swapped the link
        // for a regular file and left its target alone.
        EXPECT_TRUE(fs::is_symlink(data + "/link.json"));
    }
}

// Whatever a script asks, a run ends within its budget with exit 3: frames (a wait
// beyond it is refused before a frame runs), files, bytes written, and the log
// kept in memory.
TEST(Runner, ARunEndsWithinItsBudget) {
    struct Case {
        const char* name;
        std::string script;
        headless::RunBudget budget;
        std::optional<long> frames;  // --frames
        int exitCode;
        const char* error;
        long framesRun;  // -1: not checked
        int files;       // screenshots and dumps left
    };
    // Each budget below tightens one limit and leaves the others at their defaults, so the limit
    // that stops a run is the one under test.
    headless::RunBudget small;
    small.frames = 100;
    headless::RunBudget twoFiles;
    twoFiles.files = 2;
    headless::RunBudget fewBytes;
    fewBytes.fileBytes = 1024;
    headless::RunBudget littleMemory;
    littleMemory.logMemoryBytes = 1024;
    // Waits are added up before the start: 60 + 41 = 101 passes 100, so no frame runs. How long an
    // until takes is not known ahead, so that run goes on to frame 100 and stops there. With
    // --frames 80 the script's 500 frames are cut to 80, which fits the budget, and the run ends
    // normally; --frames 200 exceeds the budget itself and is refused with exit 2. The dump that
    // passes the byte budget leaves no file, while the two made before a refused third one stay.
    const Case cases[] = {
        {"a wait past any session", "wait 100000000\n", {}, {}, 3, "waits 100000000 frames", 0, 0},
        {"waits that add up past the budget", "wait 60\nwait 41\n", small, {}, 3, "waits 101 frames", 0, 0},
        {"untils past the budget", "until ResultScene\n", small, {}, 3, "budget of 100 frames", 100, 0},
        {"within it", "wait 100\n", small, {}, 0, "", 100, 0},
        {"--frames within it cuts a long wait", "wait 500\n", small, 80, 0, "", 80, 0},
        {"--frames past it", "", small, 200, 2, "--frames 200 is more than", 0, 0},
        {"files", "dump a.json\ndump b.json\ndump c.json\n", twoFiles, {}, 3, "budget of 2 files", -1, 2},
        {"bytes", "wait 70\ndump a.json\n", fewBytes, {}, 3, "budget of 1 KiB", -1, 0},
        {"the log kept in memory", "wait 600\n", littleMemory, {}, 3, "kept in memory passed 1 KiB", -1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        headless::RunnerOptions o;
        o.resources = testsupport::resourcesDir();
        o.dataDir = testsupport::makeTempDir("runner-budget");
        o.script = c.script;
        o.draw = false;
        o.budget = c.budget;
        o.frames = c.frames;
        const headless::RunResult r = headless::Runner(o).run();
        EXPECT_EQ(r.exitCode, c.exitCode) << r.error;
        EXPECT_NE(r.error.find(c.error), std::string::npos) << r.error;
        if (c.framesRun >= 0) {
            EXPECT_EQ(r.frames, c.framesRun);
        }
        int files = 0;
        // Counts by extension, so other files in the data folder do not matter. The iterator does
        // not enter subfolders, which suits scripts that write at the top level.
        for (const auto& e : std::filesystem::directory_iterator(o.dataDir))
            files += e.path().extension() == ".json" || e.path().extension() == ".png";
        EXPECT_EQ(files, c.files);
    }
}

TEST(Runner, FramesCapTheRunAndLifecycleStopsTime) {
    headless::RunnerOptions o;
    o.resources = testsupport::resourcesDir();
    o.dataDir = testsupport::makeTempDir("runner-frames");
    // The script asks for 60 frames and the cap is 50, so the run ends 20 frames into the second
    // wait and foreground is not reached. Frames spent in the background count towards the cap.
    o.script = "wait 30\nbackground\nwait 30\nforeground\n";
    o.frames = 50;
    o.draw = false;
    headless::Runner runner(o);
    headless::RunResult r = runner.run();
    EXPECT_EQ(r.exitCode, 0) << r.error;
    EXPECT_EQ(r.frames, 50);
    const std::string& log = runner.log().text();
    // The background command comes after 30 full frames, so its event carries the number of the
    // next one, 31.
    EXPECT_NE(log.find("{\"frame\":31,\"type\":\"input\",\"event\":\"background\"}"), std::string::npos);
    EXPECT_NE(log.find("\"op\":\"pauseMusic\""), std::string::npos);
}

TEST(Runner, ScriptFilesAreRegularFilesOrPipesOfASaneSize) {
    const std::string dir = testsupport::makeTempDir("runner-script");
    std::ofstream(dir + "/ok.txt") << "wait 1\n";
    std::ofstream(dir + "/big.txt") << std::string(2000, '#');
    ASSERT_EQ(mkfifo((dir + "/pipe").c_str(), 0600), 0);
    // Opening a pipe for writing blocks until a reader opens it, so the writer needs a thread of
    // its own. It opens the pipe once, which allows for exactly one case that reads it.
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
        // A leftover value shows that a failed read empties the text: the error cases expect ""
        // and not "stale".
        std::string text = "stale";
        // The limit of 1000 bytes is what the message of the 2000-byte file names.
        std::string error = headless::readScriptFile(c.path, text, 1000);
        if (*c.error) EXPECT_NE(error.find(c.error), std::string::npos) << error;
        else EXPECT_EQ(error, "");
        EXPECT_EQ(text, c.text);
    }
    // Returns once the pipe case has been read. Leaving the join out would end the whole process,
    // since a std::thread may not be destroyed while joinable.
    writer.join();
}

// The event log of a bug report: never put over a file that is there (unless
// --force, and never through a link), never over the script, and a write that
// fails (a full disk; here a file size limit) ends the run with exit 3 at once.
TEST(Runner, TheLogIsANewFileAndAFailedWriteEndsTheRun) {
    namespace fs = std::filesystem;
    const std::string dir = testsupport::makeTempDir("runner-log");
    // The cases share one folder and one script. The paths go into the shell unquoted, so a space
    // in the folder's name would split them.
    const std::string runner = std::string(FUWARIKA_BINARY_DIR) + "/bin/fuwarika-headless --no-draw --data-dir " + dir +
                               "/data --script " + dir + "/s.txt";
    // Long enough for the log to outgrow the 1 KiB limit of the full disk case; a shorter wait
    // might fit and end with exit 0.
    std::ofstream(dir + "/s.txt") << "wait 600\n";
    std::ofstream(dir + "/there.jsonl") << "kept";
    std::ofstream(dir + "/target") << "not yours";
    fs::create_symlink(dir + "/target", dir + "/link.jsonl");
    struct Case {
        const char* name;
        std::string args;
        int exitCode;
        const char* said;
    } cases[] = {
        {"a new file", " --log " + dir + "/new.jsonl", 0, ""},
        {"a file that is there", " --log " + dir + "/there.jsonl", 2, "is there already (--force replaces it)"},
        {"a file that is there, forced", " --force --log " + dir + "/there.jsonl", 0, ""},
        {"a link, forced", " --force --log " + dir + "/link.jsonl", 2, "a link, which is never followed"},
        {"the script itself", " --force --log " + dir + "/s.txt", 2, "--log names the script itself"},
        {"standard output", " --log - >/dev/null", 0, ""},
        {"a full disk", " --log " + dir + "/full.jsonl", 3, "cannot write the log"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A file size limit makes writes past 1 KiB fail as a full disk would.
        const std::string limit = std::string(c.name) == "a full disk" ? "ulimit -f 2; trap '' XFSZ; " : "";
        // Passing the limit normally kills a process with SIGXFSZ. The trap ignores that signal,
        // and the started program inherits this, so its write returns an error that it can report
        // with exit 3. Both settings belong to the sh started here and do not reach the test
        // process or the other cases.
        const auto [code, said] = testsupport::runCommand("sh -c \"" + limit + runner + c.args + "\"");
        EXPECT_EQ(code, c.exitCode) << said;
        EXPECT_NE(said.find(c.said), std::string::npos) << said;
    }
    EXPECT_EQ(testsupport::readFile(dir + "/target"), "not yours");
    // The script must survive being named as the log even with --force; otherwise the log would
    // wipe the input of the run it describes.
    EXPECT_EQ(testsupport::readFile(dir + "/s.txt"), "wait 600\n");
    EXPECT_GT(fs::file_size(dir + "/new.jsonl"), 1000u);
    // The old content was the four bytes "kept", so a size above 1000 shows that the forced run
    // put its log there.
    EXPECT_GT(fs::file_size(dir + "/there.jsonl"), 1000u);
}

TEST(Runner, TheCommandRefusesAFolderForAScriptWithExitTwo) {
    const std::string dir = testsupport::makeTempDir("runner-cli");
    // The same folder is given as data folder and as script, so the refusal is about the script
    // alone.
    const auto [code, said] = testsupport::runCommand(std::string(FUWARIKA_BINARY_DIR) +
                                                      "/bin/fuwarika-headless --data-dir " + dir + " --script " + dir);
    EXPECT_EQ(code, 2) << said;
    EXPECT_NE(said.find("cannot read the script " + dir + ": is a folder, not a regular file"), std::string::npos)
        << said;
}

}  // namespace

namespace {

// What a recorder writes reads back as the very command, coordinates to the bit.
TEST(Runner, WrittenCommandsReadBackExactly) {
    using namespace headless;
    // Seed, host and store settings stand first because the parser refuses them after other
    // commands. The values sit at the edges: the largest 32-bit unsigned seed, the smallest 32-bit
    // int (written as a subtraction because 2147483648 does not fit an int), and floats that lose
    // bits when printed with too few digits.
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
    // Stops the test on a mismatch, since the loop below indexes both lists together.
    ASSERT_EQ(r.lines.size(), commands.size());
    for (size_t i = 0; i < commands.size(); ++i) {
        EXPECT_EQ(formatCommand(r.lines[i].command), formatCommand(commands[i]));
        if (auto* t = std::get_if<Touch>(&commands[i])) {
            const auto& back = std::get<Touch>(r.lines[i].command);
            // Compares bits, not values: -0.0f == 0.0f holds, so a lost sign would slip past ==.
            // The text comparison above could miss lost digits too, if both values printed alike.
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
    // Plays a script and returns its whole event log. The seed is left unset when the script
    // brings its own.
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
    // The seed line goes in front of the play, as settings must come before the first command.
    const std::string seeded = run("seed 11\n" + play, std::nullopt);
    EXPECT_EQ(seeded, run(play, 11u));
    // Guards the check above: if the seed had no effect, the two logs would be equal as well.
    EXPECT_NE(seeded, run(play, 12u));
}

}  // namespace
