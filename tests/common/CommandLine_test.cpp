// The command line the desktop game and the headless runner share: each bad
// value is a usage error (status 2) with its own message, and folders the system
// refuses (a loop of links, a file) are messages, never an abort.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "CommandLine.h"
#include "support/Paths.h"

namespace {

// Runs the shared command line parser in-process and checks what it returns, prints and stores.
// The helper registers one option of each kind on a fresh parser, captures stderr around the call
// and hands everything back in one value, so a test compares plain fields. An empty exit means the
// program may go on; a number is the status to end with. The last test leaves the parser aside and
// gives the folder checks real paths in a temporary folder.
struct Parsed {
    std::optional<int> exit;
    std::string err;
    std::optional<unsigned> seed;
    std::optional<long> frames;
    std::map<std::string, bool> host;
    bool flag = false;
};

Parsed parse(std::vector<std::string> args) {
    Parsed p;
    std::string dir;
    frontend::CommandLine cl("prog");
    cl.text("--data-dir", "DIR", dir, "a folder");
    cl.seed(p.seed, "a seed");
    cl.frames(p.frames, "frames");
    cl.host(p.host, "answers");
    cl.flag("--on", "a flag", [&] { p.flag = true; });
    // The program's name goes in before the pointers are taken: a later insert could move the
    // strings and leave argv dangling.
    args.insert(args.begin(), "prog");
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    testing::internal::CaptureStderr();
    p.exit = cl.parse(int(argv.size()), argv.data());
    p.err = testing::internal::GetCapturedStderr();
    return p;
}

TEST(CommandLine, EachBadValueIsAUsageErrorWithItsReason) {
    // 4294967296 is 2^32, one more than a 32-bit unsigned holds. The last case expects the control
    // byte back as the four visible characters \x01.
    struct Case {
        std::vector<std::string> args;
        const char* message;
    } cases[] = {
        {{"--seed", "x"}, "prog: --seed takes a non-negative integer\n"},
        {{"--seed", "-1"}, "prog: --seed takes a non-negative integer\n"},
        {{"--seed", "4294967296"}, "prog: --seed takes a non-negative integer\n"},
        {{"--frames", "-1"}, "prog: --frames takes a non-negative integer\n"},
        {{"--frames", "12abc"}, "prog: --frames takes a non-negative integer\n"},
        {{"--host", "canShow"}, "prog: --host takes NAME=true or NAME=false\n"},
        {{"--host", "=true"}, "prog: --host takes NAME=true or NAME=false\n"},
        {{"--data-dir"}, "prog: --data-dir needs a value\n"},
        {{"--bogus\x01"}, "prog: unknown option --bogus\\x01\n"},
    };
    for (const Case& c : cases) {
        const Parsed p = parse(c.args);
        EXPECT_EQ(p.exit, 2) << c.message;
        // Compares the first line with its newline. With no newline at all, npos + 1 wraps to 0
        // and the empty string fails the comparison.
        EXPECT_EQ(p.err.substr(0, p.err.find('\n') + 1), c.message);
        EXPECT_NE(p.err.find("usage: prog [options]"), std::string::npos) << "the usage follows the reason";
    }
}

TEST(CommandLine, GoodValuesAreTakenAndHelpEndsTheProgramWell) {
    const Parsed p = parse({"--seed", "7", "--frames", "0", "--host", "a=true", "--host", "b=false", "--on"});
    EXPECT_EQ(p.exit, std::nullopt);
    EXPECT_EQ(p.seed, 7u);
    EXPECT_EQ(p.frames, 0);
    EXPECT_EQ(p.host, (std::map<std::string, bool>{{"a", true}, {"b", false}}));
    EXPECT_TRUE(p.flag);
    testing::internal::CaptureStdout();
    // Help ends the parse at once with status 0, so the unknown option after it is not reported.
    EXPECT_EQ(parse({"-h", "--bogus"}).exit, 0);
    const std::string help = testing::internal::GetCapturedStdout();
    EXPECT_NE(help.find("  --host NAME=true|false  answers\n"), std::string::npos) << help;
    EXPECT_NE(help.find("  --seed N             a seed\n"), std::string::npos) << help;
}

TEST(CommandLine, FoldersTheSystemRefusesAreMessagesNotAborts) {
    namespace fs = std::filesystem;
    const fs::path dir = testsupport::makeTempDir("commandline");
    // The link's relative target is its own name, so resolving a path through it fails with a
    // system error instead of a plain "not found".
    fs::create_symlink("loop", dir / "loop");
    // The temporary stream closes at the end of the statement, so the file is complete before the
    // checks.
    std::ofstream(dir / "file") << "x";

    EXPECT_EQ(frontend::checkResources(dir.string()), "");
    EXPECT_NE(frontend::checkResources((dir / "loop" / "x").string()).find("no resources directory at"),
              std::string::npos);
    EXPECT_NE(frontend::checkResources((dir / "file").string()), "");
    EXPECT_NE(frontend::useDataDir((dir / "loop" / "x").string()).find("cannot use data directory"), std::string::npos);
    // A folder cannot be made beneath a regular file.
    EXPECT_NE(frontend::useDataDir((dir / "file" / "x").string()), "");
    // Neither "a" nor "b" exists yet, so both levels have to be created.
    EXPECT_EQ(frontend::useDataDir((dir / "a" / "b").string()), "");
    EXPECT_TRUE(fs::is_directory(dir / "a" / "b"));
    const std::string temp = frontend::makeTempDataDir("fuwarika");
    EXPECT_TRUE(fs::is_directory(temp));
    fs::remove(temp);
}

}  // namespace
