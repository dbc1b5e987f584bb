// The local records file: the boards keep the ten best, unlocks keep their first
// day, everything survives a restart, a file that does not check out costs only
// its bad lines (its bytes kept aside), the backup stands in for what is lost, and
// an unlock counts as kept only once it is on disk.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "Records.h"
#include "engine/storage/Crc32.h"
#include "support/Paths.h"

namespace local {
// Has to stand in the namespace of Score, where googletest finds it by argument lookup; a failed
// comparison then reads like "50 on 2026/01/01" and not as raw bytes.
void PrintTo(const Score& s, std::ostream* out) { *out << s.value << " on " << s.date; }
}  // namespace local

namespace {

namespace fs = std::filesystem;
const std::string kBoard = "com.tarnvex.fuwarika.Price";

TEST(Records, ABoardKeepsTheTenBestWithTheOlderOfTwoEqualScoresAhead) {
    const std::string dir = testsupport::makeTempDir("records-board");
    local::Records r(dir);
    // The values come in mixed order, so the board has to sort them; post returns true when the
    // score gets a place.
    for (int v : {50, 10, 90, 30, 70, 20, 80, 40, 60, 100}) EXPECT_TRUE(r.post(kBoard, v, "2026/01/01"));
    EXPECT_FALSE(r.post(kBoard, 5, "2026/01/02")) << "below the tenth";
    EXPECT_TRUE(r.post(kBoard, 50, "2026/01/03"));  // pushes 10 out, goes after the older 50
    // The board now holds 100, 90, 80, 70, 60, 50, 50, 40, 30, 20, so the two equal scores sit at
    // indexes 5 and 6 and 20 is the last.
    const auto& b = r.board(kBoard);
    ASSERT_EQ(b.size(), 10u);
    EXPECT_EQ(b.front(), (local::Score{100, "2026/01/01"}));
    EXPECT_EQ(b[5], (local::Score{50, "2026/01/01"}));
    EXPECT_EQ(b[6], (local::Score{50, "2026/01/03"}));
    EXPECT_EQ(b.back().value, 20);
    // Asking for a board without scores gives an empty list, not an error.
    EXPECT_TRUE(r.board("com.tarnvex.fuwarika.Total").empty());
}

TEST(Records, UnlocksKeepTheirFirstDayAndAllSurvivesARestartOrACrashedSave) {
    const std::string dir = testsupport::makeTempDir("records-restart");
    {
        local::Records r(dir);
        EXPECT_TRUE(r.unlock("CgkI000000000EAIQA", "2026/02/03"));
        EXPECT_FALSE(r.unlock("CgkI000000000EAIQA", "2026/02/04"));
        r.post(kBoard, 1234, "2026/02/03");
        // A board name with spaces and a date that is not one are both refused, so neither can get
        // into the file's space-separated lines.
        EXPECT_FALSE(r.post("no spaces allowed", 1, "2026/02/03"));
        EXPECT_FALSE(r.unlock("CgkI000000000EAIQB", "yesterday"));
    }
    // A crash in the middle of a save left its temporary file: the next save goes on.
    std::ofstream(fs::path(dir) / "records.txt.tmp") << "fuwarika records 1\nscore";
    { local::Records(dir).post(kBoard, 99, "2026/02/05"); }
    // A new object on the same directory plays the restart: what it knows can only come from the
    // file.
    local::Records again(dir);
    EXPECT_EQ(again.problem(), "");
    EXPECT_EQ(again.unlockedOn("CgkI000000000EAIQA"), "2026/02/03");
    EXPECT_EQ(again.unlockedOn("CgkI000000000EAIQB"), std::nullopt);
    // The 99 was posted by another object, which had to load 1234 first and keep it when saving.
    EXPECT_EQ(again.board(kBoard), (std::vector<local::Score>{{1234, "2026/02/03"}, {99, "2026/02/05"}}));
    EXPECT_FALSE(fs::exists(fs::path(dir) / "records.txt.tmp"));
}

std::string sealed(const std::string& body) {
    size_t lines = 0;
    for (char c : body) lines += c == '\n';
    char crc[9];
    std::snprintf(crc, sizeof crc, "%08x", engine::storage::crc32(body));
    return body + "end " + std::to_string(lines - 1) + " " + crc + "\n";
}

// A file written by the game before records had a backup, as it wrote it.
const std::string kEarlierFile = sealed(
    "fuwarika records 1\n"
    "score com.tarnvex.fuwarika.Price 300 2026/03/01\n"
    "score com.tarnvex.fuwarika.Price 200 2026/03/02\n"
    "score com.tarnvex.fuwarika.Total 900 2026/03/02\n"
    "unlock CgkI000000000EAIQA 2026/03/01\n");

using Scores = std::vector<local::Score>;
using Trouble = local::Records::Trouble;

void write(const fs::path& file, const std::string& bytes) {
    std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
}

TEST(Records, AFileOfTheGameBeforeLoadsAsItWas) {
    const std::string dir = testsupport::makeTempDir("records-earlier");
    write(fs::path(dir) / "records.txt", kEarlierFile);
    local::Records r(dir);
    EXPECT_EQ(r.trouble(), Trouble::None) << r.problem();
    EXPECT_EQ(r.board(kBoard), (Scores{{300, "2026/03/01"}, {200, "2026/03/02"}}));
    EXPECT_EQ(r.encode(), kEarlierFile) << "and is written the same way";
}

// A damaged file costs the lines that do not read: every other record stays, the
// file's bytes are kept aside, and the next save makes it whole again.
TEST(Records, ABadLineCostsThatLineOnly) {
    struct Case {
        const char* name;
        std::string bytes;
        Scores price;
        bool unlockKept;
        Trouble trouble;
    };
    auto replaced = [](std::string s, const std::string& from, const std::string& to) {
        return s.replace(s.find(from), from.size(), to);
    };
    const Case cases[] = {
        {"a bad date",
         replaced(kEarlierFile, "200 2026/03/02", "200 2026/3/02"),
         {{300, "2026/03/01"}},
         true,
         Trouble::SomeUnread},
        {"a changed digit",
         replaced(kEarlierFile, "300", "900"),
         {{900, "2026/03/01"}, {200, "2026/03/02"}},
         true,
         Trouble::SomeUnread},
        {"cut in the middle of a line",
         kEarlierFile.substr(0, kEarlierFile.find("2026/03/02") + 4),
         {{300, "2026/03/01"}},
         false,
         Trouble::SomeUnread},
        {"scores out of order under a fitting checksum",
         sealed("fuwarika records 1\nscore com.tarnvex.fuwarika.Price 200 2026/03/02\n"
                "score com.tarnvex.fuwarika.Price 300 2026/03/01\n"),
         {{300, "2026/03/01"}, {200, "2026/03/02"}},
         false,
         Trouble::SomeUnread},
        {"not text", std::string("\x89PNG\r\n", 6), {}, false, Trouble::Unreadable},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string dir = testsupport::makeTempDir("records-damage");
        const fs::path file = fs::path(dir) / "records.txt";
        write(file, c.bytes);
        {
            local::Records r(dir);
            EXPECT_EQ(r.trouble(), c.trouble) << r.problem();
            EXPECT_EQ(r.board(kBoard), c.price);
            EXPECT_EQ(r.unlockedOn("CgkI000000000EAIQA").has_value(), c.unlockKept);
            EXPECT_EQ(testsupport::readFile(fs::path(dir) / "records.txt.corrupt-0"), c.bytes);
            EXPECT_EQ(testsupport::readFile(file), c.bytes) << "in place until a save replaces it";
            r.post(kBoard, 10, "2026/03/03");
        }
        local::Records again(dir);
        EXPECT_EQ(again.trouble(), Trouble::None) << again.problem();
        Scores after = c.price;
        after.push_back({10, "2026/03/03"});
        EXPECT_EQ(again.board(kBoard), after);
        EXPECT_EQ(testsupport::readFile(fs::path(dir) / "records.txt.corrupt-0"), c.bytes);
        EXPECT_FALSE(fs::exists(fs::path(dir) / "records.txt.corrupt-1"));
    }
}

// Each save keeps the file it replaces as records.txt.bak: it stands in for a
// missing file, fills in what a damaged one lost, and is never replaced by one.
TEST(Records, TheBackupStandsInForAndFillsInTheFile) {
    const std::string dir = testsupport::makeTempDir("records-backup");
    const fs::path file = fs::path(dir) / "records.txt", backup = fs::path(dir) / "records.txt.bak";
    {
        local::Records r(dir);
        r.post(kBoard, 300, "2026/03/01");
        r.unlock("CgkI000000000EAIQA", "2026/03/01");
        r.post(kBoard, 200, "2026/03/02");
    }
    EXPECT_EQ(local::Records::salvage(testsupport::readFile(backup)).board(kBoard), (Scores{{300, "2026/03/01"}}));
    const std::string last = testsupport::readFile(file);

    fs::remove(file);
    {
        local::Records r(dir);
        EXPECT_EQ(r.trouble(), Trouble::RestoredFromBackup) << r.problem();
        EXPECT_EQ(r.board(kBoard), (Scores{{300, "2026/03/01"}}));
        EXPECT_TRUE(r.unlockedOn("CgkI000000000EAIQA"));
    }

    // The unlock's line damaged in the newest file: the backup still has it.
    std::string damaged = last;
    damaged.replace(damaged.find("unlock "), 7, "unlokc ");
    write(file, damaged);
    const std::string backupBefore = testsupport::readFile(backup);
    {
        local::Records r(dir);
        EXPECT_EQ(r.trouble(), Trouble::SomeUnread) << r.problem();
        EXPECT_EQ(r.board(kBoard), (Scores{{300, "2026/03/01"}, {200, "2026/03/02"}}));
        EXPECT_EQ(r.unlockedOn("CgkI000000000EAIQA"), "2026/03/01");
        r.post(kBoard, 100, "2026/03/04");
        EXPECT_EQ(testsupport::readFile(backup), backupBefore) << "the damaged file is not the backup";
        r.post(kBoard, 50, "2026/03/05");
    }
    local::Records again(dir);
    EXPECT_EQ(again.board(kBoard).size(), 4u);
    EXPECT_EQ(local::Records::salvage(testsupport::readFile(backup)).board(kBoard).size(), 3u);
}

// File calls that fail from the moment they are armed: a full disk.
struct FullDisk : engine::storage::FileOps {
    bool full = false;
    ssize_t write(int fd, const void* data, size_t size) override {
        if (!full) return FileOps::write(fd, data, size);
        errno = ENOSPC;
        return -1;
    }
};

// An unlock is reported as kept only once the file holding it is written: one made
// on a full disk waits in memory and goes with the next save that works.
TEST(Records, AnUnlockIsKeptOnlyOnceItsFileIsWritten) {
    const std::string dir = testsupport::makeTempDir("records-full");
    FullDisk ops;
    local::Records r(dir, &ops);
    ops.full = true;
    EXPECT_FALSE(r.unlock("CgkI000000000EAIQA", "2026/04/01"));
    EXPECT_EQ(r.trouble(), Trouble::NotSaved);
    EXPECT_TRUE(r.takeNewlyKept().empty());
    EXPECT_FALSE(r.unlock("CgkI000000000EAIQA", "2026/04/01")) << "tried again, still full";
    EXPECT_FALSE(local::Records(dir).unlockedOn("CgkI000000000EAIQA"));

    ops.full = false;
    EXPECT_TRUE(r.post(kBoard, 5, "2026/04/02"));
    EXPECT_EQ(r.trouble(), Trouble::None) << r.problem();
    EXPECT_EQ(r.takeNewlyKept(), std::vector<std::string>{"CgkI000000000EAIQA"});
    EXPECT_TRUE(r.takeNewlyKept().empty()) << "told once";
    EXPECT_EQ(local::Records(dir).unlockedOn("CgkI000000000EAIQA"), "2026/04/01");
    EXPECT_FALSE(r.unlock("CgkI000000000EAIQA", "2026/04/03"));
}

TEST(Records, AFailedSaveLeavesTheOldFileAndSaysSo) {
    struct NoRename : engine::storage::FileOps {
        int rename(const std::string&, const std::string&) override {
            errno = ENOSPC;
            return -1;
        }
    };
    const std::string dir = testsupport::makeTempDir("records-fail");
    { local::Records(dir).post(kBoard, 7, "2026/04/01"); }
    const std::string before = testsupport::readFile(fs::path(dir) / "records.txt");
    NoRename ops;
    local::Records r(dir, &ops);
    r.post(kBoard, 8, "2026/04/02");
    EXPECT_NE(r.problem().find("records not saved"), std::string::npos) << r.problem();
    EXPECT_EQ(testsupport::readFile(fs::path(dir) / "records.txt"), before);
    EXPECT_FALSE(fs::exists(engine::storage::temporaryFor(dir + "/records.txt")));
}

}  // namespace
