// Two games on one data folder, as two processes of the runner's command: the
// second is refused at once with exit 2 and says why, the first plays on, and
// every result it finished is in the profile it leaves, which the next game on
// the folder starts from. (The desktop's pair is tests/desktop/one_game_per_folder.sh.)
#include <gtest/gtest.h>

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>
#include <thread>

#include "EventLog.h"
#include "SessionScript.h"
#include "engine/platform/FolderLock.h"
#include "engine/storage/StoreFormat.h"
#include "support/Command.h"
#include "support/Paths.h"

extern char** environ;

namespace {

const std::string kRunner = std::string(FUWARIKA_BINARY_DIR) + "/bin/fuwarika-headless";

testsupport::CommandResult run(const std::string& args) { return testsupport::runCommand(kRunner + args); }

headless::Json lastLine(const std::string& file) {
    std::ifstream in(file);
    std::string line, last;
    while (std::getline(in, line)) last = line;
    return headless::Json::parse(last);
}

TEST(OneFolder, ASecondGameIsRefusedAndTheFirstLosesNoResult) {
    const std::string dir = testsupport::makeTempDir("one-folder");
    const std::string data = dir + "/data";
    // A whole first session, and a while on the menu after it.
    std::ofstream(dir + "/first.txt") << e2e::firstSession() << "wait 20000\n";
    std::ofstream(dir + "/second.txt") << "until MainMenuScene\nwait 60\n";

    const std::string first = "--no-draw --seed 5 --host canUnityAdsShow=true --data-dir " + data + " --script " + dir +
                              "/first.txt --log " + dir + "/first.jsonl";
    std::vector<std::string> words = {kRunner};
    for (size_t at = 0; at <= first.size();) {
        size_t space = first.find(' ', at);
        if (space == std::string::npos) space = first.size();
        words.push_back(first.substr(at, space - at));
        at = space + 1;
    }
    std::vector<char*> argv;
    for (std::string& w : words) argv.push_back(w.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    ASSERT_EQ(posix_spawn(&pid, kRunner.c_str(), nullptr, nullptr, argv.data(), environ), 0);
    // Until the first holds the folder: its lock file names it.
    const std::string lockFile = data + "/" + engine::platform::FolderLock::kFileName;
    for (int i = 0; i < 500 && testsupport::readFile(lockFile) != std::to_string(pid) + "\n"; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));

    // Held still while the second tries, so that the first surely holds the folder
    // then, however fast it plays.
    kill(pid, SIGSTOP);
    ASSERT_FALSE(engine::platform::FolderLock(data).held()) << "the first ended before the second could try";
    const auto [code, said] = run(" --no-draw --data-dir " + data + " --script " + dir + "/second.txt");
    kill(pid, SIGCONT);
    EXPECT_EQ(code, 2) << said;
    EXPECT_NE(said.find("another game is using the data folder " + data + " (process " + std::to_string(pid) + ")"),
              std::string::npos)
        << said;

    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    const headless::Json final = lastLine(dir + "/first.jsonl")["gameData"];
    ASSERT_GT(final["totalMoney"].get<int>(), 0) << "the first session sold its peaches";
    const auto stored = engine::storage::format::decode(testsupport::readFile(data + "/profile.store"));
    ASSERT_TRUE(stored.ok) << stored.error;
    EXPECT_EQ(stored.values.at("TOTAL_MONEY"), engine::storage::StoreValue(final["totalMoney"].get<int32_t>()));
    EXPECT_EQ(stored.values.at("LEVEL"), engine::storage::StoreValue(final["level"].get<int32_t>()));

    // The folder is free again, and the next game starts where the first ended.
    const auto [again, againSaid] =
        run(" --no-draw --data-dir " + data + " --script " + dir + "/second.txt --log " + dir + "/second.jsonl");
    EXPECT_EQ(again, 0) << againSaid;
    EXPECT_EQ(lastLine(dir + "/second.jsonl")["gameData"]["totalMoney"], final["totalMoney"]);
}

}  // namespace
