// One game per data folder, across processes: a second lock on the folder fails,
// naming the holder, for as long as the holder lives, however it ends.
#include "engine/platform/FolderLock.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "support/Paths.h"

namespace {

namespace fs = std::filesystem;
using engine::platform::FolderLock;

// A process holding the folder until it is told to end (or killed); returns its pid
// once it holds it.
pid_t holder(const std::string& dir, int& release) {
    int ready[2], done[2];
    if (pipe(ready) != 0 || pipe(done) != 0) return -1;
    const pid_t pid = fork();
    if (pid == 0) {
        FolderLock lock(dir);
        char c = lock.held() ? 'y' : 'n';
        [[maybe_unused]] ssize_t w = write(ready[1], &c, 1);
        [[maybe_unused]] ssize_t r = read(done[0], &c, 1);  // until the parent writes or goes
        _exit(0);
    }
    char c = 0;
    if (read(ready[0], &c, 1) != 1 || c != 'y') return -1;
    release = done[1];
    return pid;
}

TEST(FolderLock, ASecondGameIsRefusedWhileTheFirstLivesHoweverItEnds) {
    for (const bool killed : {false, true}) {
        SCOPED_TRACE(killed ? "the first is killed" : "the first ends");
        const std::string dir = testsupport::makeTempDir("folder-lock");
        int release = -1;
        const pid_t first = holder(dir, release);
        ASSERT_GT(first, 0);
        {
            FolderLock second(dir);
            EXPECT_FALSE(second.held());
            EXPECT_TRUE(second.heldByAnother());
            EXPECT_EQ(second.error(),
                      "another game is using the data folder " + dir + " (process " + std::to_string(first) + ")");
        }
        if (killed) kill(first, SIGKILL);
        else {
            [[maybe_unused]] ssize_t w = write(release, "x", 1);
        }
        waitpid(first, nullptr, 0);
        close(release);
        FolderLock after(dir);
        EXPECT_TRUE(after.held()) << after.error();
        // One lock per open: a second in the same process is refused too.
        EXPECT_FALSE(FolderLock(dir).held());
    }
}

TEST(FolderLock, ALinkInPlaceOfTheLockFileIsNeverFollowed) {
    const std::string dir = testsupport::makeTempDir("folder-lock-link");
    std::ofstream(dir + "/target") << "not yours";
    fs::create_symlink(dir + "/target", dir + "/" + FolderLock::kFileName);
    FolderLock lock(dir);
    EXPECT_FALSE(lock.held());
    EXPECT_FALSE(lock.heldByAnother());
    EXPECT_NE(lock.error().find("cannot use the lock file"), std::string::npos) << lock.error();
    EXPECT_EQ(testsupport::readFile(dir + "/target"), "not yours");
}

}  // namespace
