/*
 * Checks the file reader against a table of paths, each read into a string and into a byte vector
 * under one limit. A row's maker builds its file in a temporary folder, the reads run under a
 * guard against blocking, and the row's refusal text decides which outcome is expected. A
 * successful read must give the exact size; a refused one must give the reason and leave both
 * buffers empty. Two further tests cover the wording of sizes and the check that a file name stays
 * inside its folder.
 */
#include "engine/platform/ReadFile.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "FileTraps.h"
#include "support/Paths.h"
#include "support/RenderTestKit.h"

namespace {

using engine::platform::readFile;

// 4 << 20 is 4194304 bytes. The refusals below spell out "4 MiB" and 4194305, so they change with
// it.
constexpr size_t kLimit = 4u << 20;

struct ReadCase {
    const char* name;
    std::function<std::string(const std::string& dir)> make;  // returns the path to read
    const char* refusal;                                      // part of the reason, or null when the read succeeds
    size_t bytes;                                             // read when it succeeds
};

const ReadCase kCases[] = {
    {"plain_file",
     [](const std::string& d) {
         testsupport::writeText(d + "/f", "abc");
         return d + "/f";
     },
     nullptr, 3},
    {"empty_file",
     [](const std::string& d) {
         testsupport::writeText(d + "/f", "");
         return d + "/f";
     },
     nullptr, 0},
    {"at_the_limit",
     [](const std::string& d) {
         // The limit is inclusive: a file of exactly this size is read whole.
         filetraps::makeSparse(d + "/f", kLimit);
         return d + "/f";
     },
     nullptr, kLimit},
    {"one_byte_over",
     [](const std::string& d) {
         // Just over the limit the message gives exact bytes, since a rounded size would read as 4
         // MiB, larger than 4 MiB.
         filetraps::makeSparse(d + "/f", kLimit + 1);
         return d + "/f";
     },
     "is 4194305 bytes, larger than the 4 MiB", 0},
    {"a_gibibyte",
     [](const std::string& d) {
         filetraps::makeSparse(d + "/f", 1ull << 30);
         return d + "/f";
     },
     "is 1 GiB, larger than the 4 MiB", 0},
    {"missing", [](const std::string& d) { return d + "/none"; }, "cannot open (No such file or directory)", 0},
    {"folder",
     [](const std::string& d) {
         std::filesystem::create_directory(d + "/sub");
         return d + "/sub";
     },
     "is a folder, not a regular file", 0},
    {"fifo",
     [](const std::string& d) {
         filetraps::makeFifo(d + "/f");
         return d + "/f";
     },
     "is a FIFO, not a regular file", 0},
    // /dev/zero never ends: a reader that trusted it would fill the memory.
    {"link_to_dev_zero",
     [](const std::string& d) {
         std::filesystem::create_symlink("/dev/zero", d + "/f");
         return d + "/f";
     },
     "is a character device, not a regular file", 0},
};

class ReadFileCases : public ::testing::TestWithParam<ReadCase> {};

TEST_P(ReadFileCases, ReadsRegularFilesWithinTheLimitAndRefusesTheRest) {
    const ReadCase& c = GetParam();
    const std::string path = c.make(testsupport::makeTempDir(std::string("readfile_") + c.name));
    // Both kinds of buffer the loaders use.
    std::string text = "stale", error;
    // Both buffers start with old content, so a read that appended to it or left it behind on
    // refusal would show in the size checks.
    std::vector<uint8_t> bytes = {1, 2};
    bool textOk = false, bytesOk = false;
    filetraps::runWithoutHanging(path, [&] {
        textOk = readFile(path, kLimit, text, error);
        // A string of its own, so the second read cannot overwrite the error that is checked
        // below.
        std::string ignored;
        bytesOk = readFile(path, kLimit, bytes, ignored);
    });
    if (!c.refusal) {
        ASSERT_TRUE(textOk) << error;
        ASSERT_TRUE(bytesOk);
        EXPECT_EQ(text.size(), c.bytes);
        EXPECT_EQ(bytes.size(), c.bytes);
        // Only the three-byte file has known text; the one at the limit is sparse and is checked
        // by size alone.
        if (c.bytes == 3) {
            EXPECT_EQ(text, "abc");
        }
    } else {
        EXPECT_FALSE(textOk);
        EXPECT_FALSE(bytesOk);
        EXPECT_NE(error.find(c.refusal), std::string::npos) << error;
        EXPECT_TRUE(text.empty());
        EXPECT_TRUE(bytes.empty());
    }
}

INSTANTIATE_TEST_SUITE_P(Files, ReadFileCases, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ReadFile, SizesAreWordedForPeople) {
    using engine::platform::describeSize;
    EXPECT_EQ(describeSize(1), "1 byte");
    EXPECT_EQ(describeSize(1023), "1023 bytes");
    EXPECT_EQ(describeSize(1024), "1 KiB");
    EXPECT_EQ(describeSize(256ull << 20), "256 MiB");
    EXPECT_EQ(describeSize(3ull << 29), "1.5 GiB");
}

TEST(ReadFile, FileNamesMustStayInTheirFolder) {
    struct Case {
        const char* file;
        bool stays;
    };
    // Dots count only as a whole path part: "..page.png" is a plain name, while "sub/.." is
    // refused though it leads back to the folder itself. Backslashes and drive letters are refused
    // on every platform, so "a\..\x.png" fails even where a backslash is an ordinary character.
    const Case cases[] = {
        {"page.png", true},          {"sub/page.png", true},  {"..page.png", true}, {"", false},
        {"../page.png", false},      {"sub/../../x", false},  {"sub/..", false},    {"/etc/passwd", false},
        {"C:\\fonts\\x.png", false}, {"a\\..\\x.png", false}, {"c:x.png", false},
    };
    for (const Case& c : cases) EXPECT_EQ(engine::platform::staysInFolder(c.file), c.stays) << c.file;
}

}  // namespace
