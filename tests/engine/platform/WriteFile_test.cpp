// The engine's file writers never write through a link or into a file that was
// there: a whole file goes in under a temporary name of this process (skipping
// whatever is planted at such names) and is renamed over the name itself; a file
// the user names to write as it goes is new, or a plain file emptied on request.
#include "engine/platform/WriteFile.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "support/Paths.h"

namespace {

namespace fs = std::filesystem;
using engine::platform::openOutputFile;
using engine::platform::writeFileWhole;

std::string read(const std::string& path) { return testsupport::readFile(path); }

TEST(WriteFile, AWholeFileReplacesTheNameNeverWhatALinkPointsAt) {
    const std::string dir = testsupport::makeTempDir("write-whole");
    std::ofstream(dir + "/target") << "not yours";
    // What an attacker can plant: a link at the name, at the old temporary name,
    // and at the first temporary name this process would take.
    fs::create_symlink(dir + "/target", dir + "/shot.jpg");
    fs::create_symlink(dir + "/target", dir + "/shot.jpg.part");
    fs::create_symlink(dir + "/target", dir + "/shot.jpg.part-" + std::to_string(getpid()) + "-0");
    EXPECT_EQ(writeFileWhole(dir + "/shot.jpg", "picture"), "");
    EXPECT_EQ(read(dir + "/target"), "not yours");
    EXPECT_FALSE(fs::is_symlink(dir + "/shot.jpg"));
    EXPECT_EQ(read(dir + "/shot.jpg"), "picture");
    EXPECT_EQ(writeFileWhole(dir + "/shot.jpg", "again"), "");
    EXPECT_EQ(read(dir + "/shot.jpg"), "again");

    EXPECT_NE(writeFileWhole(dir + "/no-such-folder/shot.jpg", "x"), "");
    int left = 0;
    for (const auto& e : fs::directory_iterator(dir))
        left += e.path().filename().string().find(".part-") != std::string::npos;
    EXPECT_EQ(left, 1) << "only the planted link; no temporary of ours stays";
}

TEST(WriteFile, AnOutputFileIsNewOrAPlainFileEmptiedOnRequest) {
    const std::string dir = testsupport::makeTempDir("write-output");
    std::ofstream(dir + "/there") << "kept";
    std::ofstream(dir + "/target") << "not yours";
    fs::create_symlink(dir + "/target", dir + "/link");
    ASSERT_EQ(mkfifo((dir + "/fifo").c_str(), 0600), 0);
    fs::create_directory(dir + "/folder");
    struct Case {
        const char* name;
        bool replace;
        const char* error;  // part of it; "" when it opens
    } cases[] = {
        {"new", false, ""},
        {"there", false, "there already (--force replaces it)"},
        {"there", true, ""},
        {"link", true, "a link, which is never followed"},
        {"fifo", true, "a FIFO or a socket, not a plain file"},
        {"folder", true, "cannot open it"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + (c.replace ? ", replace" : ""));
        std::string error;
        const int fd = openOutputFile(dir + "/" + c.name, c.replace, error);
        if (*c.error) {
            EXPECT_EQ(fd, -1);
            EXPECT_NE(error.find(c.error), std::string::npos) << error;
            continue;
        }
        ASSERT_GE(fd, 0) << error;
        EXPECT_EQ(write(fd, "log", 3), 3);
        close(fd);
        EXPECT_EQ(read(dir + "/" + c.name), "log");
    }
    EXPECT_EQ(read(dir + "/target"), "not yours");
}

}  // namespace
