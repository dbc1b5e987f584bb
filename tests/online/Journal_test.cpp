// The journal on disk: the chain's head moves with each piece, what the server
// took whole goes (but for the newest and the live one), a restart finds it all
// again, and damaged or unwritable files are told and kept aside, never lost.
#include "Journal.h"

#include <gtest/gtest.h>

#include <fcntl.h>

#include <filesystem>
#include <fstream>

#include "game/data/ProfileValues.h"
#include "support/Paths.h"

namespace {

namespace fs = std::filesystem;
using journal::Piece;
using online::ChainPoint;
using online::Journal;
using RandomStart = journal::ChainRandom;

engine::storage::StoreValues profileWithMoney(int32_t money) {
    const ProfileValues& v = defaultProfileValues();
    engine::storage::StoreValues values(v.begin(), v.end());
    values["MONEY"] = money;
    return values;
}

RandomState stateNo(uint32_t n) {
    RandomState s;
    s.rear = int(n % 31);
    s.r.fill(n);
    return s;
}

// Piece `seq` of a session whose saves left the money at each of `moneys`.
Piece piece(int64_t seq, std::vector<int32_t> moneys) {
    Piece p;
    p.rules = journal::kJournalRules;
    p.seq = seq;
    p.startProfile = profileWithMoney(1000);
    p.startRandom.state = stateNo(uint32_t(seq * 100));
    p.frames = 100 * int64_t(moneys.size());
    for (size_t i = 0; i < moneys.size(); ++i) {
        journal::SaveFigures s;
        s.scene = "ResultScene";
        s.values = profileWithMoney(moneys[i]);
        s.random = stateNo(uint32_t(seq * 100 + i + 1));
        p.saves.push_back(s);
    }
    return p;
}

std::vector<std::string> files(const std::string& dir) {
    std::vector<std::string> out;
    for (const auto& e : fs::directory_iterator(dir)) out.push_back(e.path().filename().string());
    std::sort(out.begin(), out.end());
    return out;
}

const online::Player kPlayer{"81", "ふわふわ桃 #4821", "verified"};

TEST(Journal, TheHeadMovesWithEachPieceAndWhatWasTakenWholeGoes) {
    const std::string data = testsupport::makeTempDir("journal");
    const std::string dir = data + "/journal";
    {
        Journal j(data);
        EXPECT_FALSE(j.player());
        EXPECT_FALSE(j.head());
        const ChainPoint base{0, profileWithMoney(1000), RandomStart{4821u, {}}};
        j.begin(kPlayer, base);
        EXPECT_EQ(j.head(), base);
        EXPECT_FALSE(j.nextUpload());

        j.record(piece(1, {1200}));
        j.record(piece(1, {1200, 900}));  // the session saved again
        EXPECT_EQ(j.head(), (ChainPoint{1, profileWithMoney(900), RandomStart{std::nullopt, stateNo(102)}}));
        auto next = j.nextUpload();
        ASSERT_TRUE(next);
        EXPECT_EQ(next->seq, 1);
        EXPECT_EQ(next->saves, 2u);
        EXPECT_EQ(*next->text, journal::pieceText(piece(1, {1200, 900})));

        j.taken(1, 1);  // an upload made after the first save
        ASSERT_TRUE(j.nextUpload());
        EXPECT_EQ(j.nextUpload()->saves, 2u);
        j.taken(1, 2);
        EXPECT_FALSE(j.nextUpload());
        EXPECT_EQ(files(dir), (std::vector<std::string>{"chain.json", "piece-1.json"})) << "the live piece stays";

        j.sessionEnded();
        j.record(piece(2, {2000}));
        j.sessionEnded();
        j.record(piece(3, {3000}));
        j.taken(2, 1);
        // Pieces 1 and 2 were taken whole and go; 3, the newest, holds the head.
        EXPECT_EQ(files(dir), (std::vector<std::string>{"chain.json", "piece-3.json"}));
        EXPECT_EQ(j.waiting(), 1u);
    }
    // The next start of the app finds the same chain.
    Journal again(data);
    ASSERT_TRUE(again.player());
    EXPECT_EQ(*again.player(), kPlayer);
    EXPECT_EQ(again.head(), (ChainPoint{3, profileWithMoney(3000), RandomStart{std::nullopt, stateNo(301)}}));
    ASSERT_TRUE(again.nextUpload());
    EXPECT_EQ(again.nextUpload()->seq, 3);
    again.taken(3, 1);
    EXPECT_FALSE(again.nextUpload());
    EXPECT_EQ(again.head()->seq, 3);
}

TEST(Journal, AStoppedChainStaysStoppedAndIsToldOnce) {
    const std::string data = testsupport::makeTempDir("journal");
    {
        Journal j(data);
        j.begin(kPlayer, {0, profileWithMoney(1000), RandomStart{1u, {}}});
        j.record(piece(1, {1100}));
        j.stop(online::Stop::ReadOnly, "carried to another device");
        EXPECT_FALSE(j.nextUpload());
        j.record(piece(2, {1200}));  // nothing more is kept
        EXPECT_EQ(j.head()->seq, 1);
        EXPECT_FALSE(j.stopTold());
        j.setStopTold();
    }
    Journal again(data);
    EXPECT_EQ(again.stopped(), online::Stop::ReadOnly);
    EXPECT_TRUE(again.stopTold());
    // A transfer back to this device is a new chain.
    again.begin(kPlayer, {5, profileWithMoney(7), RandomStart{std::nullopt, stateNo(9)}});
    EXPECT_EQ(again.stopped(), online::Stop::None);
    EXPECT_EQ(again.head()->seq, 5);
    EXPECT_EQ(files(data + "/journal"), (std::vector<std::string>{"chain.json"}));
}

TEST(Journal, DamagedFilesAreKeptAsideAndTheRestGoesOn) {
    const std::string data = testsupport::makeTempDir("journal");
    const std::string dir = data + "/journal";
    {
        Journal j(data);
        j.begin(kPlayer, {0, profileWithMoney(1000), RandomStart{1u, {}}});
        j.record(piece(1, {1100}));
        j.sessionEnded();
        j.record(piece(2, {1200}));
    }
    std::ofstream(dir + "/piece-2.json", std::ios::trunc) << "{\"rules\":1,\"seq\":2,\"sta";  // cut short
    std::ofstream(dir + "/piece-3.json.tmp") << "half a write";
    {
        Journal j(data);
        EXPECT_NE(j.problem().find("piece-2.json is damaged"), std::string::npos) << j.problem();
        EXPECT_EQ(j.head()->seq, 1);  // the chain goes on from what is whole
        EXPECT_EQ(files(dir), (std::vector<std::string>{"chain.json", "piece-1.json", "piece-2.json.corrupt-0"}));
    }
    std::ofstream(dir + "/chain.json", std::ios::trunc) << "not json";
    Journal j(data);
    EXPECT_NE(j.problem().find("chain.json is damaged"), std::string::npos) << j.problem();
    EXPECT_FALSE(j.player());
    EXPECT_FALSE(j.nextUpload());
    // Pieces of no known chain are kept aside too, for whoever can read them.
    EXPECT_EQ(files(dir),
              (std::vector<std::string>{"chain.json.corrupt-0", "piece-1.json.corrupt-0", "piece-2.json.corrupt-0"}));
}

// Every write of the journal's temporary files goes to /dev/full.
struct FullDiskOps : engine::storage::FileOps {
    int open(const std::string& p, int flags, mode_t mode) override {
        if (p.ends_with(".tmp")) return FileOps::open("/dev/full", O_WRONLY, 0);
        return FileOps::open(p, flags, mode);
    }
};

TEST(Journal, AWriteThatFailsIsToldAndLeavesTheLastWholeFile) {
    const std::string data = testsupport::makeTempDir("journal");
    {
        Journal j(data);
        j.begin(kPlayer, {0, profileWithMoney(1000), RandomStart{1u, {}}});
        j.record(piece(1, {1100}));
    }
    FullDiskOps full;
    {
        Journal j(data, &full);
        EXPECT_TRUE(j.problem().empty());
        j.record(piece(1, {1100, 1300}));
        EXPECT_NE(j.problem().find("cannot write"), std::string::npos) << j.problem();
        EXPECT_EQ(j.nextUpload()->saves, 2u) << "this run still has it to upload";
    }
    Journal j(data);
    EXPECT_EQ(j.head(), (ChainPoint{1, profileWithMoney(1100), RandomStart{std::nullopt, stateNo(101)}}));
    EXPECT_FALSE(fs::exists(data + "/journal/piece-1.json.tmp"));
}

}  // namespace
