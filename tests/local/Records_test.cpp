// The local records file: the boards keep the ten best, unlocks keep their first
// day, everything survives a restart, and a file that does not check out is kept
// aside (never overwritten) while the player starts with empty records.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "Records.h"
#include "engine/storage/Crc32.h"
#include "support/Paths.h"

namespace local {
void PrintTo(const Score& s, std::ostream* out) { *out << s.value << " on " << s.date; }
}  // namespace local

namespace {

namespace fs = std::filesystem;
const std::string kBoard = "com.tarnvex.fuwarika.Price";

TEST(Records, ABoardKeepsTheTenBestWithTheOlderOfTwoEqualScoresAhead) {
    const std::string dir = testsupport::makeTempDir("records-board");
    local::Records r(dir);
    for (int v : {50, 10, 90, 30, 70, 20, 80, 40, 60, 100}) EXPECT_TRUE(r.post(kBoard, v, "2026/01/01"));
    EXPECT_FALSE(r.post(kBoard, 5, "2026/01/02")) << "below the tenth";
    EXPECT_TRUE(r.post(kBoard, 50, "2026/01/03"));  // pushes 10 out, goes after the older 50
    const auto& b = r.board(kBoard);
    ASSERT_EQ(b.size(), 10u);
    EXPECT_EQ(b.front(), (local::Score{100, "2026/01/01"}));
    EXPECT_EQ(b[5], (local::Score{50, "2026/01/01"}));
    EXPECT_EQ(b[6], (local::Score{50, "2026/01/03"}));
    EXPECT_EQ(b.back().value, 20);
    EXPECT_TRUE(r.board("com.tarnvex.fuwarika.Total").empty());
}

TEST(Records, UnlocksKeepTheirFirstDayAndAllSurvivesARestartOrACrashedSave) {
    const std::string dir = testsupport::makeTempDir("records-restart");
    {
        local::Records r(dir);
        EXPECT_TRUE(r.unlock("CgkI000000000EAIQA", "2026/02/03"));
        EXPECT_FALSE(r.unlock("CgkI000000000EAIQA", "2026/02/04"));
        r.post(kBoard, 1234, "2026/02/03");
        EXPECT_FALSE(r.post("no spaces allowed", 1, "2026/02/03"));
        EXPECT_FALSE(r.unlock("CgkI000000000EAIQB", "yesterday"));
    }
    // A crash in the middle of a save left its temporary file: the next save goes on.
    std::ofstream(fs::path(dir) / "records.txt.tmp") << "fuwarika records 1\nscore";
    { local::Records(dir).post(kBoard, 99, "2026/02/05"); }
    local::Records again(dir);
    EXPECT_EQ(again.problem(), "");
    EXPECT_EQ(again.unlockedOn("CgkI000000000EAIQA"), "2026/02/03");
    EXPECT_EQ(again.unlockedOn("CgkI000000000EAIQB"), std::nullopt);
    EXPECT_EQ(again.board(kBoard), (std::vector<local::Score>{{1234, "2026/02/03"}, {99, "2026/02/05"}}));
    EXPECT_FALSE(fs::exists(fs::path(dir) / "records.txt.tmp"));
}

struct Damage {
    const char* name;
    std::string (*spoil)(std::string good);
};

class DamagedRecords : public ::testing::TestWithParam<Damage> {};

TEST_P(DamagedRecords, AreKeptAsideAndReported) {
    const std::string dir = testsupport::makeTempDir("records-damage");
    {
        local::Records r(dir);
        r.post(kBoard, 300, "2026/03/01");
        r.post(kBoard, 200, "2026/03/02");
    }
    const fs::path file = fs::path(dir) / "records.txt";
    const std::string bad = GetParam().spoil(testsupport::readFile(file));
    std::ofstream(file, std::ios::binary | std::ios::trunc) << bad;

    local::Records r(dir);
    EXPECT_NE(r.problem().find("kept as"), std::string::npos) << r.problem();
    EXPECT_TRUE(r.board(kBoard).empty());
    EXPECT_EQ(testsupport::readFile(fs::path(dir) / "records.txt.corrupt-0"), bad);
    // New records go to a fresh file; the damaged one stays as it was.
    r.post(kBoard, 10, "2026/03/03");
    EXPECT_EQ(local::Records(dir).board(kBoard).size(), 1u);
    EXPECT_EQ(testsupport::readFile(fs::path(dir) / "records.txt.corrupt-0"), bad);
}

INSTANTIATE_TEST_SUITE_P(
    Records, DamagedRecords,
    ::testing::Values(Damage{"a_changed_digit", [](std::string s) { return s.replace(s.find("300"), 3, "900"); }},
                      Damage{"cut_short", [](std::string s) { return s.substr(0, s.size() / 2); }},
                      Damage{"scores_out_of_order_under_a_fitting_checksum",
                             [](std::string) {
                                 const std::string body =
                                     "fuwarika records 1\nscore com.tarnvex.fuwarika.Price 1 2026/03/01\n"
                                     "score com.tarnvex.fuwarika.Price 2 2026/03/01\n";
                                 char crc[9];
                                 std::snprintf(crc, sizeof crc, "%08x", engine::storage::crc32(body));
                                 return body + "end 2 " + crc + "\n";
                             }},
                      Damage{"not_text", [](std::string) { return std::string("\x89PNG\r\n", 6); }}),
    [](const auto& info) { return std::string(info.param.name); });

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
    EXPECT_FALSE(fs::exists(fs::path(dir) / "records.txt.tmp"));
}

}  // namespace
