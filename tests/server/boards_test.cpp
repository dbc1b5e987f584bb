// The boards' own rules, on both engines: the rank tree answers what counting
// the scores one by one would (ties, raises, scores that never lower, removals,
// every level of the tree), a board read lists and ranks its rows in order, and
// the week starts on Monday at midnight in Japan.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>

#include "Boards.h"
#include "Database.h"
#include "Postgres.h"
#include "ServiceFixture.h"
#include "support/Paths.h"

namespace {

using namespace server;
using servertest::Engine;

std::unique_ptr<Database> openFor(const std::string& engine) {
    std::string dbAddress;
    if (engine == "postgresql") {
        servertest::Postgres& pg = servertest::Postgres::shared();
        if (!pg.ok()) return nullptr;
        dbAddress = pg.newDatabase();
    } else {
        dbAddress = "sqlite:" + testsupport::makeTempDir("boards") + "/boards.db";
    }
    std::string error;
    auto db = Database::open(dbAddress, error);
    EXPECT_TRUE(db) << error;
    return db;
}

class Boards : public ::testing::TestWithParam<Engine> {};

TEST_P(Boards, RankTreeAgreesWithCountingEveryScore) {
    auto db = openFor(GetParam().name);
    ASSERT_TRUE(db);
    // Scores with many ties at the bottom, a spread in the middle and a few near
    // the top of the tree's range; each player raises its score a few times (and
    // tries to lower it once).
    std::mt19937 random(7);
    std::map<int64_t, int64_t> best;  // player -> score, as the board must keep it
    db->transact([&](SqlTx& tx) {
        for (int64_t player = 1; player <= 300; ++player) {
            tx.exec(
                "INSERT INTO players (id, name, created_at, standing, profile, chain_seq, chain_taken,"
                " chain_random, piece_profile, piece_random, piece_digests)"
                " VALUES ($1, $2, 0, 'verified', '', 0, 0, '{}', '', '', '[]')",
                {player, "p" + std::to_string(player)});
            for (int k = 0; k < 3; ++k) {
                const int64_t score = player % 5 == 0   ? int64_t(random() % 3)
                                      : player % 7 == 0 ? int64_t(999'999'000 + random() % 999)
                                                        : int64_t(random() % 200'000);
                boards::submit(tx, boards::Price, boards::kAllTime, player, score, k);
                best[player] = std::max(best.count(player) ? best[player] : -1, score);
            }
        }
        for (int64_t player = 301; player <= 303; ++player) {  // taken away again
            tx.exec(
                "INSERT INTO players (id, name, created_at, standing, profile, chain_seq, chain_taken,"
                " chain_random, piece_profile, piece_random, piece_digests)"
                " VALUES ($1, $2, 0, 'verified', '', 0, 0, '{}', '', '', '[]')",
                {player, "p" + std::to_string(player)});
            boards::submit(tx, boards::Price, boards::kAllTime, player, 150'000, 0);
            boards::removePlayer(tx, player);
        }
    });
    auto countAbove = [&](int64_t score) {
        return int64_t(std::count_if(best.begin(), best.end(), [&](const auto& b) { return b.second > score; }));
    };
    db->transact(
        [&](SqlTx& tx) {
            // The rank of any score, held or not, at the edges of the tree's levels too.
            std::vector<int64_t> probes = {0,   1,   2,       3,           15,          16,
                                           255, 256, 199'999, 999'998'999, 999'999'999, 2'000'000'000};
            for (const auto& [player, score] : best) probes.push_back(score);
            for (int64_t probe : probes) {
                const boards::View v =
                    boards::view(tx, boards::Price, boards::kAllTime, 1, 0, boards::Entry{probe, 0}, 0);
                ASSERT_EQ(v.rank, 1 + countAbove(probe)) << probe;
                ASSERT_EQ(v.players, 300);
            }

            // The board's whole order as the rows stand (score down, then the earlier,
            // then the lower id), to hold the neighbours to: ties are most of the bottom.
            std::vector<int64_t> order;
            for (const SqlRow& r :
                 tx.query("SELECT player_id FROM scores WHERE board = $1 AND period = $2 ORDER BY score DESC, at,"
                          " player_id",
                          {int64_t(boards::Price), boards::kAllTime}))
                order.push_back(asInt(r[0]));

            // A board read: rows in order, each ranked 1 + those above it, the own row
            // in its place among exactly the rows before and after it.
            for (int64_t player : {int64_t(5), int64_t(10), int64_t(7), int64_t(100)}) {
                SCOPED_TRACE(player);
                const auto own = boards::entryOf(tx, boards::Price, boards::kAllTime, player);
                ASSERT_TRUE(own);
                const boards::View v = boards::view(tx, boards::Price, boards::kAllTime, 100, player, own, 5);
                EXPECT_EQ(v.players, 300);
                EXPECT_EQ(v.rank, 1 + countAbove(best[player]));
                ASSERT_EQ(v.top.size(), 100u);
                for (size_t i = 0; i < v.top.size(); ++i) {
                    EXPECT_EQ(v.top[i].rank, 1 + countAbove(v.top[i].score));
                    if (i) {
                        EXPECT_GE(v.top[i - 1].score, v.top[i].score);
                    }
                }
                const auto at = std::find(order.begin(), order.end(), player) - order.begin();
                std::vector<int64_t> near,
                    expected(order.begin() + std::max<ptrdiff_t>(0, at - 5),
                             order.begin() + std::min<ptrdiff_t>(ptrdiff_t(order.size()), at + 6));
                for (const boards::Row& r : v.around) near.push_back(r.player);
                EXPECT_EQ(near, expected);
                bool seen = false;
                for (size_t i = 0; i < v.around.size(); ++i) {
                    EXPECT_EQ(v.around[i].rank, 1 + countAbove(v.around[i].score));
                    if (i) {
                        EXPECT_GE(v.around[i - 1].score, v.around[i].score);
                    }
                    seen = seen || v.around[i].player == player;
                }
                EXPECT_TRUE(seen);
            }
        },
        false);
}

INSTANTIATE_TEST_SUITE_P(Engines, Boards, ::testing::Values(Engine{"sqlite"}, Engine{"postgresql"}),
                         servertest::engineName);

TEST(Week, StartsOnMondayAtMidnightInJapan) {
    struct Case {
        const char* when;
        int64_t at, start;
    };
    const Case cases[] = {
        {"Sunday 23:59:59 JST", 1798988399, 1798383600}, {"Monday 00:00:00 JST", 1798988400, 1798988400},
        {"Monday 09:00 JST", 1799020800, 1798988400},    {"the next Sunday 23:59:59 JST", 1799593199, 1798988400},
        {"the epoch, a Thursday", 0, -291600},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(boards::weekStart(c.at), c.start) << c.when;
    }
    EXPECT_EQ(boards::weekStartText(1798988400), "2027-01-04T00:00:00+09:00");
}

}  // namespace
