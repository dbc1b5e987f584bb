// The service through its HTTP API, on SQLite and on a PostgreSQL cluster of the
// test's own: a session played by the runner and uploaded, the server's profile
// byte for byte the runner's; the boards; resends counted once; tampered pieces
// refused; transfers; deletion; bad requests answered with a reason.
#include <gtest/gtest.h>

#include <signal.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <thread>

#include "ServiceFixture.h"
#include "support/Paths.h"

namespace {

using namespace servertest;
using server::Piece;

class Api : public ::testing::TestWithParam<Engine> {
protected:
    void SetUp() override {
        server_ = std::make_unique<ServerOn>(GetParam().name);
        ASSERT_EQ(server_->error(), "");
    }
    int port() const { return server_->port(); }

    // A registered player and its first session, recorded from the seed the server gave it.
    struct Player {
        std::unique_ptr<Device> device;
        json joined;
        server::RecordedSession first;
    };
    Player newPlayer(const std::string& dataDir = "") {
        Player p;
        p.device = std::make_unique<Device>(port());
        Answer a = p.device->join();
        EXPECT_EQ(a.status, 201) << a.body;
        p.joined = a.body;
        p.first = firstSessionFrom(a.body.value("seed", 0u), dataDir);
        EXPECT_TRUE(p.first.ok) << p.first.error;
        return p;
    }

    std::unique_ptr<ServerOn> server_;
};

TEST_P(Api, SessionUploadedIsTakenOnceAndRanked) {
    const std::string dir = testsupport::makeTempDir("api-session");
    Player p = newPlayer(dir);
    EXPECT_EQ(p.joined["standing"], "verified");
    EXPECT_NE(p.joined["name"].get<std::string>().find(" #"), std::string::npos);
    Answer again = p.device->join();
    EXPECT_EQ(again.status, 200);
    EXPECT_EQ(again.body["player"], p.joined["player"]);

    Answer taken = p.device->upload(p.first.piece);
    ASSERT_EQ(taken.status, 200) << taken.body;
    EXPECT_EQ(taken.body["verdict"], "accepted");
    EXPECT_EQ(taken.body["taken"], 3);
    Answer me = p.device->me();
    ASSERT_EQ(me.status, 200);
    // The server's profile is the file the runner's session left, byte for byte.
    EXPECT_EQ(me.body["profileStore"].get<std::string>(), testsupport::readFile(dir + "/profile.store"));
    EXPECT_EQ(me.body["chain"]["seq"], 1);
    EXPECT_EQ(me.body["readOnly"], false);

    // A resend after a timeout counts once.
    Answer resend = p.device->upload(p.first.piece);
    EXPECT_EQ(resend.status, 200);
    EXPECT_EQ(resend.body["verdict"], "duplicate");

    const int32_t price = p.first.piece.saves[0].sent[0].first;
    Player other = newPlayer();
    ASSERT_EQ(other.device->upload(other.first.piece).status, 200);
    for (const char* span : {"all", "week"}) {
        SCOPED_TRACE(span);
        Answer board = p.device->call("GET", std::string("/api/v1/boards/price?span=") + span);
        ASSERT_EQ(board.status, 200) << board.body << server_->process().errors();
        EXPECT_EQ(board.body["players"], 2);
        ASSERT_EQ(board.body["top"].size(), 2u);
        EXPECT_EQ(board.body["me"]["score"], price);
        EXPECT_EQ(board.body["me"]["rank"], 1 + (board.body["top"][0]["score"].get<int>() > price));
        EXPECT_EQ(board.body["around"].size(), 2u);
        EXPECT_EQ(board.body["since"].is_null(), std::string(span) == "all");
    }
    // Total: the total the result sent after the roulette turn's session.
    server::RecordedSession second = rouletteSessionAfter(p.first.piece, p.first);
    ASSERT_TRUE(second.ok) << second.error;
    Answer next = p.device->upload(second.piece);
    ASSERT_EQ(next.status, 200) << next.body;
    Answer total = Device(port(), "").call("GET", "/api/v1/boards/total");
    ASSERT_EQ(total.status, 200);
    EXPECT_EQ(total.body["me"], nullptr);
    EXPECT_EQ(total.body["top"].size(), 2u);
}

TEST_P(Api, TamperedPieceIsRefusedAndBreaksTheChainUntilARestart) {
    Player p = newPlayer();
    struct Case {
        const char* name;
        std::function<void(Piece&)> tamper;
        int status;
        const char* error;
    };
    // Refused before any replay: nothing breaks.
    const Case refused[] = {
        {"a quality raised at the start", [](Piece& x) { std::get<int32_t>(x.startProfile["SUGAR"]) += 500; }, 409,
         "start_differs"},
        {"a seed of the client's", [](Piece& x) { x.startRandom.seed = *x.startRandom.seed + 1; }, 409,
         "start_differs"},
        {"a piece ahead of the chain", [](Piece& x) { x.seq = 3; }, 409, "out_of_order"},
    };
    for (const Case& c : refused) {
        SCOPED_TRACE(c.name);
        Piece x = p.first.piece;
        c.tamper(x);
        Answer a = p.device->upload(x);
        EXPECT_EQ(a.status, c.status) << a.body;
        EXPECT_EQ(a.body["error"], c.error);
    }
    Piece edited = p.first.piece;
    edited.saves[0].sent[0].first *= 10;  // a price edited
    Answer a = p.device->upload(edited);
    ASSERT_EQ(a.status, 422) << a.body;
    EXPECT_EQ(a.body["field"], "sent");
    EXPECT_EQ(a.body["save"], 0);
    // From there the chain is broken: the true piece is refused too, and nothing reached the boards.
    Answer honest = p.device->upload(p.first.piece);
    EXPECT_EQ(honest.status, 409);
    EXPECT_EQ(honest.body["error"], "chain_broken");
    EXPECT_EQ(p.device->call("GET", "/api/v1/boards/price").body["players"], 0);

    // A restart: the server's profile (the defaults still) and a new seed.
    Answer restarted = p.device->call("POST", "/api/v1/chain/restart");
    ASSERT_EQ(restarted.status, 200) << restarted.body;
    EXPECT_EQ(restarted.body["seq"], 1);
    server::RecordedSession fresh = firstSessionFrom(restarted.body["seed"].get<uint32_t>());
    Answer taken = p.device->upload(fresh.piece);
    EXPECT_EQ(taken.status, 200) << taken.body;
    EXPECT_EQ(p.device->call("POST", "/api/v1/chain/restart").body["error"], "not_broken");
}

TEST_P(Api, TransferMovesTheWritingDeviceAndDeletionLeavesNothing) {
    Player p = newPlayer();
    ASSERT_EQ(p.device->upload(p.first.piece).status, 200);
    Answer t = p.device->call("POST", "/api/v1/transfer");
    ASSERT_EQ(t.status, 201) << t.body;
    const std::string code = t.body["code"];
    EXPECT_EQ(code.size(), 11u);
    EXPECT_NE(t.body["url"].get<std::string>().find("?transfer="), std::string::npos);
    const size_t size = t.body["qr"]["size"];
    ASSERT_GE(size, 21u);
    EXPECT_EQ(t.body["qr"]["rows"][0].get<std::string>().substr(0, 7), "1111111");  // a finder pattern

    // The new phone registered at its first start; redeeming gives it the profile.
    Device phone(port());
    ASSERT_EQ(phone.join().status, 201);
    std::string typed = code;
    for (char& c : typed) c = char(std::tolower(c));
    Answer r = phone.call("POST", "/api/v1/transfer/redeem", json{{"code", typed}}.dump());
    ASSERT_EQ(r.status, 200) << r.body;
    EXPECT_EQ(r.body["player"], p.joined["player"]);
    EXPECT_EQ(r.body["chain"]["seq"], 1);
    EXPECT_EQ(phone.call("POST", "/api/v1/transfer/redeem", json{{"code", code}}.dump()).status, 404);  // once

    // The old device reads, and says so; the new one writes the next piece.
    EXPECT_EQ(p.device->me().body["readOnly"], true);
    server::RecordedSession second = rouletteSessionAfter(p.first.piece, p.first);
    Answer old = p.device->upload(second.piece);
    EXPECT_EQ(old.status, 403);
    EXPECT_EQ(old.body["error"], "read_only");
    EXPECT_EQ(phone.upload(second.piece).status, 200);

    // Deleted: the player is gone from every board and its devices are strangers.
    ASSERT_EQ(phone.call("DELETE", "/api/v1/me").status, 200);
    EXPECT_EQ(phone.me().status, 401);
    EXPECT_EQ(p.device->me().status, 401);
    for (const char* board : {"price", "total"}) {
        for (const char* span : {"all", "week"}) {
            Answer b = phone.call("GET", std::string("/api/v1/boards/") + board + "?span=" + span);
            EXPECT_EQ(b.body["players"], 0) << board << " " << span;
            EXPECT_TRUE(b.body["top"].empty());
        }
    }
}

TEST_P(Api, BadRequestsAreAnsweredWithAReason) {
    Player p = newPlayer();
    Device stranger(port());
    Device noToken(port(), "");
    struct Case {
        const char* name;
        std::function<Answer()> call;
        int status;
        const char* error;
    };
    const std::string big(5 << 20, ' ');
    const Case cases[] = {
        {"no token", [&] { return noToken.call("GET", "/api/v1/me"); }, 401, "bad_token"},
        {"a token of the wrong form", [&] { return Device(port(), "XYZ").me(); }, 401, "bad_token"},
        {"a stranger", [&] { return stranger.me(); }, 401, "unknown_player"},
        {"not JSON", [&] { return p.device->call("POST", "/api/v1/journal", "{\"rules\":"); }, 400, "bad_json"},
        {"not a piece", [&] { return p.device->call("POST", "/api/v1/journal", "{\"rules\":1}"); }, 400, "bad_piece"},
        {"another type", [&] { return p.device->call("POST", "/api/v1/journal", "{}", "text/plain"); }, 415,
         "not_json"},
        {"a piece of other rules",
         [&] {
             Piece x = p.first.piece;
             x.rules = 99;
             return p.device->upload(x);
         },
         409, "rules"},
        {"a piece past the frame bound",
         [&] {
             Piece x = p.first.piece;
             x.frames = 10'000'000;
             return p.device->upload(x);
         },
         413, "too_large"},
        {"a touch far off the screen",
         [&] {
             Piece x = p.first.piece;
             x.events[3].x = 1e30f;
             return p.device->upload(x);
         },
         400, "bad_piece"},
        {"a board that is not one", [&] { return p.device->call("GET", "/api/v1/boards/level"); }, 404, "not_found"},
        {"a limit past 100", [&] { return p.device->call("GET", "/api/v1/boards/price?limit=101"); }, 400,
         "bad_request"},
        {"no such request", [&] { return p.device->call("POST", "/api/v1/nothing"); }, 404, "not_found"},
        {"a code that is none", [&] { return p.device->call("POST", "/api/v1/transfer/redeem", R"({"code":"U"})"); },
         404, "no_such_code"},
        {"a profile with a key too many",
         [&] {
             json profile = server::profileJson(server::defaultProfile());
             profile["CHEAT"] = 1;
             return Device(port()).join({{"profile", profile}});
         },
         400, "bad_request"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Answer a = c.call();
        EXPECT_EQ(a.status, c.status) << a.body;
        EXPECT_EQ(a.body.value("error", ""), c.error) << a.body;
        EXPECT_FALSE(a.body.value("reason", "").empty());
    }
    // The body limit is the library's: 413 without reading it all.
    Answer huge = p.device->call("POST", "/api/v1/journal", big);
    EXPECT_EQ(huge.status, 413);

    // An adopted profile is kept and replayed but never shown on the boards.
    json played = server::profileJson(p.first.piece.saves.back().values);
    Device adopted(port());
    Answer joined = adopted.join({{"profile", played}});
    ASSERT_EQ(joined.status, 201);
    EXPECT_EQ(joined.body["standing"], "unverified");

    // Uploads past a device's burst wait.
    int limitedAt = 0;
    std::string retryAfter;
    for (int i = 0; i < 30 && !limitedAt; ++i) {
        Answer a = p.device->call("POST", "/api/v1/journal", "{}");
        if (a.status == 429) {
            limitedAt = i;
            retryAfter = a.retryAfter;
        }
    }
    EXPECT_GT(limitedAt, 0);
    EXPECT_GE(std::atoi(retryAfter.c_str()), 1);
}

// A replay that runs past its budget, or whose worker dies under it, is a
// mismatch: nothing is taken and the chain is marked broken.
TEST(ApiReplays, OverBudgetOrCrashedReplayIsAMismatch) {
    ServerOn server("sqlite", {"--replay-seconds", "0.01"});
    ASSERT_EQ(server.error(), "");
    Device d(server.port());
    server::RecordedSession s = firstSessionFrom(d.join().body["seed"].get<uint32_t>());
    Answer a = d.upload(s.piece);
    EXPECT_EQ(a.status, 422) << a.body;
    EXPECT_EQ(a.body["field"], "replay");
    EXPECT_NE(a.body["reason"].get<std::string>().find("over budget"), std::string::npos) << a.body;
    EXPECT_EQ(d.me().body["chain"]["broken"]["seq"], 1);

    ServerOn patient("sqlite");
    ASSERT_EQ(patient.error(), "");
    Device e(patient.port());
    server::RecordedSession t = firstSessionFrom(e.join().body["seed"].get<uint32_t>());
    Answer crashed;
    std::atomic<bool> answered = false;
    std::thread upload([&] {
        crashed = e.upload(t.piece);
        answered = true;
    });
    // Every worker the upload starts (a child of one of the server's threads) is
    // killed until it is answered: one killed before the piece reached it is
    // replaced once by the pool, and that one dies too.
    bool killed = false;
    while (!answered) {
        for (const auto& task :
             std::filesystem::directory_iterator("/proc/" + std::to_string(patient.process().pid()) + "/task")) {
            std::ifstream children(task.path() / "children");
            for (pid_t child; children >> child;) killed = kill(child, SIGKILL) == 0 || killed;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    upload.join();
    ASSERT_TRUE(killed);
    EXPECT_EQ(crashed.status, 422) << crashed.body;
    const std::string reason = crashed.body["reason"].get<std::string>();
    EXPECT_TRUE(reason.find("crashed") != std::string::npos || reason.find("gone") != std::string::npos)
        << crashed.body;
}

INSTANTIATE_TEST_SUITE_P(Engines, Api, ::testing::Values(Engine{"sqlite"}, Engine{"postgresql"}), engineName);

}  // namespace
