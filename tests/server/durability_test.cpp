// No accepted entry is lost: the server killed with -9 while players upload, on
// SQLite and on PostgreSQL, keeps every piece it answered "accepted" for, and the
// players' resends after the restart are taken or counted once, never refused. A
// database that goes away is answered 503 with nothing half-written.
#include <gtest/gtest.h>

#include <signal.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "Postgres.h"
#include "ServiceFixture.h"

namespace {

using namespace servertest;

class Durability : public ::testing::TestWithParam<Engine> {};

struct Player {
    std::string token;
    std::vector<server::Piece> pieces;  // in chain order
    std::string finalProfile;           // the store file after the last piece
    std::atomic<int> accepted{0};       // the highest seq answered "accepted"
};

TEST_P(Durability, KillDashNineLosesNoAcceptedEntry) {
    ServerOn server(GetParam().name);
    ASSERT_EQ(server.error(), "");
    constexpr int kPlayers = 6;
    std::vector<std::unique_ptr<Player>> players;
    for (int i = 0; i < kPlayers; ++i) {
        auto p = std::make_unique<Player>();
        Device d(server.port());
        p->token = d.token();
        Answer joined = d.join();
        ASSERT_EQ(joined.status, 201) << joined.body;
        server::RecordedSession first = firstSessionFrom(joined.body["seed"].get<uint32_t>());
        ASSERT_TRUE(first.ok) << first.error;
        server::RecordedSession second = rouletteSessionAfter(first.piece, first);
        ASSERT_TRUE(second.ok) << second.error;
        p->pieces = {first.piece, second.piece};
        p->finalProfile = second.profileBytes;
        players.push_back(std::move(p));
    }

    // Three rounds: players upload what the server has not taken yet, and the server
    // is killed a little later each round, mid-replay or mid-commit.
    for (int round = 0; round < 3; ++round) {
        std::vector<std::thread> uploads;
        std::atomic<bool> killed{false};
        for (auto& p : players) {
            uploads.emplace_back([&, &p = *p] {
                Device d(server.port(), p.token);
                for (const server::Piece& piece : p.pieces) {
                    if (piece.seq <= p.accepted || killed) continue;
                    Answer a = d.upload(piece);
                    if (a.status == 200 && a.body["verdict"] == "accepted") p.accepted = int(piece.seq);
                    else if (a.status != 200 && a.status != 0) ADD_FAILURE() << a.status << " " << a.body;
                }
            });
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(150 + 100 * round));
        killed = true;
        EXPECT_EQ(server.process().stop(SIGKILL), 128 + SIGKILL);
        for (auto& t : uploads) t.join();
        server.restart();
        ASSERT_EQ(server.error(), "");
        for (auto& p : players) {
            Answer me = Device(server.port(), p->token).me();
            ASSERT_EQ(me.status, 200) << me.body;
            EXPECT_GE(me.body["chain"]["seq"].get<int>(), p->accepted.load()) << "an accepted piece was lost";
        }
    }

    // Everything sent again, in order: taken or counted once, and the chain whole.
    for (auto& p : players) {
        Device d(server.port(), p->token);
        for (const server::Piece& piece : p->pieces) {
            Answer a = d.upload(piece);
            ASSERT_EQ(a.status, 200) << a.body;
            EXPECT_TRUE(a.body["verdict"] == "accepted" || a.body["verdict"] == "duplicate") << a.body;
        }
        Answer me = d.me();
        EXPECT_EQ(me.body["chain"]["seq"], 2);
        EXPECT_EQ(me.body["chain"]["broken"], nullptr);
        EXPECT_EQ(me.body["profileStore"].get<std::string>(), p->finalProfile);
    }
    // The boards hold each player once, and the rank tree counts them all.
    Answer board = Device(server.port(), "").call("GET", "/api/v1/boards/price");
    EXPECT_EQ(board.body["players"], kPlayers);
    EXPECT_EQ(board.body["top"].size(), size_t(kPlayers));
}

TEST(Durability, DatabaseGoneIsAnswered503AndNothingHalfWritten) {
    Postgres& pg = Postgres::shared();
    ASSERT_TRUE(pg.ok()) << pg.error();
    ServerOn server("postgresql");
    ASSERT_EQ(server.error(), "");
    Device d(server.port());
    Answer joined = d.join();
    ASSERT_EQ(joined.status, 201);
    server::RecordedSession first = firstSessionFrom(joined.body["seed"].get<uint32_t>());
    ASSERT_TRUE(first.ok) << first.error;

    ASSERT_TRUE(pg.stop());
    for (const auto& [name, answer] : {std::pair<const char*, Answer>{"upload", d.upload(first.piece)},
                                       {"me", d.me()},
                                       {"board", d.call("GET", "/api/v1/boards/price")},
                                       {"health", d.call("GET", "/api/v1/health")}}) {
        EXPECT_EQ(answer.status, 503) << name << " " << answer.body;
        EXPECT_EQ(answer.body["error"], "unavailable") << name;
        EXPECT_EQ(answer.retryAfter, "5") << name;
    }
    ASSERT_TRUE(pg.start());
    // Connections that broke are dropped as they are met; the database then answers.
    Answer taken;
    for (int attempt = 0; attempt < 20 && taken.status != 200; ++attempt) {
        taken = d.upload(first.piece);
        if (taken.status != 200) std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    ASSERT_EQ(taken.status, 200) << taken.body;
    EXPECT_EQ(taken.body["verdict"], "accepted");
    EXPECT_EQ(taken.body["taken"], 3);
    EXPECT_EQ(d.me().body["chain"]["seq"], 1);
}

INSTANTIATE_TEST_SUITE_P(Engines, Durability, ::testing::Values(Engine{"sqlite"}, Engine{"postgresql"}), engineName);

}  // namespace
