// What the service does as time passes, on a clock of the test's: the weekly
// boards start afresh on Monday in Japan and old weeks go, a transfer code
// lasts 24 hours, a broken chain restarts once a week.
#include <gtest/gtest.h>

#include "Secrets.h"
#include "Service.h"
#include "ServiceFixture.h"
#include "support/Paths.h"

namespace {

using namespace server;
using nlohmann::json;

// Replays in this process, one at a time, as a worker would.
struct InProcess : Replayer {
    ReplaySettings settings = servertest::replaySettings();
    ReplayOutcome run(const std::string& text, const ReplayStart& start) override {
        PieceError error;
        auto piece = parsePiece(text, PieceLimits{}, error);
        EXPECT_TRUE(piece) << error.reason;
        return replay(*piece, start, settings);
    }
};

constexpr int64_t kMonday = 1798988400;  // 2027-01-04 00:00 JST
constexpr int64_t kDay = 86400;

struct Clocked : ::testing::Test {
    int64_t now = kMonday - 3600;  // Sunday 23:00 JST
    InProcess replayer;
    std::unique_ptr<Database> db;
    std::unique_ptr<Service> service;
    void SetUp() override {
        std::string error;
        db = Database::open("sqlite:" + testsupport::makeTempDir("service") + "/s.db", error);
        ASSERT_TRUE(db) << error;
        service = std::make_unique<Service>(*db, replayer, ServiceConfig{}, [this] { return now; });
    }
    // A registered player and its first session.
    RecordedSession join(const std::string& hash) {
        Reply r = service->registerPlayer(hash, "{}");
        EXPECT_EQ(r.status, 201) << r.body;
        RecordedSession s = servertest::firstSessionFrom(r.body["seed"].get<uint32_t>());
        EXPECT_TRUE(s.ok) << s.error;
        return s;
    }
    int64_t playersOn(const std::string& span) { return service->board("", "total", span, 100).body["players"]; }
};

TEST_F(Clocked, WeekBoardStartsAfreshOnMondayAndOldWeeksGo) {
    const std::string a = sha256Hex("a");
    RecordedSession first = join(a);
    ASSERT_EQ(service->upload(a, pieceJson(first.piece).dump()).status, 200);
    EXPECT_EQ(playersOn("week"), 1);
    EXPECT_EQ(playersOn("all"), 1);

    now = kMonday;  // a new week
    EXPECT_EQ(playersOn("week"), 0);
    EXPECT_EQ(playersOn("all"), 1);
    RecordedSession second = servertest::playSessionAfter(first.piece, first);
    ASSERT_TRUE(second.ok) << second.error;
    ASSERT_EQ(service->upload(a, pieceJson(second.piece).dump()).status, 200);
    EXPECT_EQ(playersOn("week"), 1);
    Reply week = service->board(a, "total", "week", 100);
    EXPECT_EQ(week.body["since"], "2027-01-04T00:00:00+09:00");
    EXPECT_EQ(week.body["me"]["rank"], 1);

    // Two weeks on, the sweep drops the last week but one; all time stays.
    now = kMonday + 14 * kDay;
    service->sweep();
    now = kMonday + 3 * kDay;
    EXPECT_EQ(playersOn("week"), 0);
    EXPECT_EQ(playersOn("all"), 1);
}

TEST_F(Clocked, TransferCodeLastsADayAndBrokenChainRestartsOnceAWeek) {
    const std::string a = sha256Hex("a"), phone = sha256Hex("phone");
    RecordedSession first = join(a);
    Reply code = service->transfer(a);
    ASSERT_EQ(code.status, 201);
    now += kDay + 1;
    Reply late = service->redeem(phone, json{{"code", code.body["code"]}}.dump());
    EXPECT_EQ(late.status, 410);
    EXPECT_EQ(late.body["error"], "code_expired");
    Reply again = service->transfer(a);
    now += kDay - 60;
    EXPECT_EQ(service->redeem(phone, json{{"code", again.body["code"]}}.dump()).status, 200);

    // The phone holds the profile now; a tampered piece breaks its chain.
    Piece tampered = first.piece;
    tampered.saves[0].growth += 1;
    EXPECT_EQ(service->upload(phone, pieceJson(tampered).dump()).status, 422);
    Reply restarted = service->restart(phone);
    ASSERT_EQ(restarted.status, 200) << restarted.body;
    RecordedSession fresh = servertest::firstSessionFrom(restarted.body["seed"].get<uint32_t>());
    Piece broken = fresh.piece;
    broken.saves[0].sent[0].first += 1;
    EXPECT_EQ(service->upload(phone, pieceJson(broken).dump()).status, 422);
    now += 6 * kDay;
    EXPECT_EQ(service->restart(phone).body["error"], "restart_too_soon");
    now += kDay;
    EXPECT_EQ(service->restart(phone).status, 200);
}

// A device the profile was carried away from only reads it: it may take that
// profile back, or another one, and the device that writes the profile keeps it.
TEST_F(Clocked, ReadOnlyDeviceTakesAProfileAgainAndTheWriterKeepsIt) {
    const std::string a = sha256Hex("a"), phone = sha256Hex("phone"), b = sha256Hex("b");
    auto redeem = [&](const std::string& device, const std::string& from) {
        Reply code = service->transfer(from);
        EXPECT_EQ(code.status, 201) << code.body;
        return service->redeem(device, json{{"code", code.body["code"]}}.dump());
    };
    const json x = service->registerPlayer(a, "{}").body["player"];
    ASSERT_EQ(service->registerPlayer(phone, "{}").status, 201);
    ASSERT_EQ(redeem(phone, a).status, 200);
    ASSERT_EQ(service->me(a).body["readOnly"], true);

    Reply back = redeem(a, phone);  // carried back to where it came from
    ASSERT_EQ(back.status, 200) << back.body;
    EXPECT_EQ(back.body["player"], x);
    EXPECT_EQ(service->me(phone).body["readOnly"], true);

    // The phone, read-only now, takes another player's profile; a still writes its own.
    ASSERT_EQ(service->registerPlayer(b, "{}").status, 201);
    Reply other = redeem(phone, b);
    ASSERT_EQ(other.status, 200) << other.body;
    EXPECT_NE(other.body["player"], x);
    Reply mine = service->me(a);
    ASSERT_EQ(mine.status, 200) << mine.body;
    EXPECT_EQ(mine.body["player"], x);
    EXPECT_EQ(mine.body["readOnly"], false);
}

}  // namespace
