// A session played through the runner and recorded as a front end records it
// replays on the server to the same figures and the same profile, byte for byte;
// a piece with one input, answer or figure changed does not.
#include <gtest/gtest.h>

#include <chrono>

#include "PieceRecorder.h"
#include "Replay.h"
#include "../e2e/SessionScript.h"
#include "support/Paths.h"

namespace {

using namespace server;

ReplaySettings settings() {
    ReplaySettings s;
    s.resources = testsupport::resourcesDir();
    s.scratchDir = testsupport::makeTempDir("replay-scratch");
    return s;
}

ReplayStart fresh(uint32_t seed) { return {defaultProfile(), ChainRandom{seed, {}}}; }

// The e2e tests' first session (two plays, the video bonus taken, a roulette
// turn), recorded once for every test here.
const RecordedSession& firstSession() {
    static const RecordedSession recorded = [] {
        SessionToRecord s;
        s.script = e2e::firstSession();
        s.start = fresh(4821);
        s.host = {{"canUnityAdsShow", true}};
        s.dataDir = testsupport::makeTempDir("replay-first");
        RecordedSession r = recordSession(s, settings());
        EXPECT_EQ(testsupport::readFile(s.dataDir + "/profile.store"), r.profileBytes);
        return r;
    }();
    return recorded;
}

TEST(Replay, RecordedSessionReplaysToItsFiguresAndItsProfileByteForByte) {
    const RecordedSession& r = firstSession();
    ASSERT_TRUE(r.ok) << r.error;
    ASSERT_EQ(r.piece.saves.size(), 3u);
    EXPECT_EQ(r.piece.saves[0].scene, "ResultScene");
    EXPECT_EQ(r.piece.saves[2].scene, "MatingScene");
    ASSERT_EQ(r.piece.saves[0].sent.size(), 2u);
    EXPECT_EQ(r.piece.saves[0].sent[0].second, "com.tarnvex.fuwarika.Price");
    EXPECT_GT(r.piece.saves[0].sent[0].first, 0);
    EXPECT_EQ(r.piece.answers.front(), std::make_pair(std::string("canUnityAdsShow"), true));

    // Through the piece's JSON form, as it is uploaded.
    PieceError error;
    auto piece = parsePiece(pieceJson(r.piece).dump(), PieceLimits{}, error);
    ASSERT_TRUE(piece) << error.reason;
    const ReplayOutcome replayed = replay(*piece, fresh(4821), settings());
    ASSERT_TRUE(replayed.ok) << replayed.error;
    ASSERT_EQ(replayed.saves.size(), 3u);
    for (size_t i = 0; i < 3; ++i) EXPECT_EQ(firstDifference(replayed.saves[i], piece->saves[i]), "") << i;
    EXPECT_EQ(replayed.profileBytes, r.profileBytes);

    // The next session starts where this one ended and plays on from there.
    SessionToRecord next;
    next.script = e2e::restart() +
                  "press NODE_MENU/2\nuntil MatingScene\nwait 30\npress LEVEL_BTN/0\nwait 120\n"
                  "down 0 320 105.6\nup 0 320 105.6\nwait 150\n";
    next.seq = 2;
    next.start = {replayed.saves.back().values, ChainRandom{std::nullopt, r.endRandom}};
    RecordedSession second = recordSession(next, settings());
    ASSERT_TRUE(second.ok) << second.error;
    const ReplayOutcome again = replay(second.piece, next.start, settings());
    ASSERT_TRUE(again.ok) << again.error;
    EXPECT_EQ(firstDifference(again.saves.back(), second.piece.saves.back()), "");
    EXPECT_NE(again.saves.back().values.at("MONEY"), replayed.saves.back().values.at("MONEY"));
}

TEST(Replay, TamperedPieceGivesOtherFigures) {
    const RecordedSession& r = firstSession();
    ASSERT_TRUE(r.ok) << r.error;
    struct Case {
        const char* name;
        std::function<void(Piece&)> tamper;
        const char* field;  // where the replay first differs from the claim ("" for the runner's error)
    };
    const Case cases[] = {
        // The play's first tap (events 4 and 5) moved back into its ready countdown, where taps do nothing.
        {"one touch moved",
         [](Piece& p) {
             ASSERT_EQ(p.events.at(4).kind, JournalEvent::Down);
             p.events[4].frame -= 40;
             p.events[5].frame -= 40;
         },
         "growth"},
        {"a price edited", [](Piece& p) { p.saves[0].sent[0].first += 1000; }, "sent"},
        {"money edited", [](Piece& p) { std::get<int32_t>(p.saves[0].values["MONEY"]) += 1; }, "values.MONEY"},
        {"a quality raised", [](Piece& p) { std::get<int32_t>(p.saves[2].values["SUGAR"]) += 1; }, "values.SUGAR"},
        {"the random state claimed", [](Piece& p) { p.saves[1].random.r[0] ^= 1; }, "random"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Piece p = r.piece;
        c.tamper(p);
        const ReplayOutcome o = replay(p, fresh(4821), settings());
        ASSERT_TRUE(o.ok) << o.error;
        std::string first;
        for (size_t i = 0; i < p.saves.size() && first.empty() && i < o.saves.size(); ++i)
            first = firstDifference(o.saves[i], p.saves[i]);
        EXPECT_EQ(first, c.field);
    }
    // Another seed than the one the server issued.
    EXPECT_NE(firstDifference(replay(r.piece, fresh(4822), settings()).saves.at(0), r.piece.saves[0]), "");
}

TEST(Replay, HostAnswersOutOfStepAndTheBudgetStopTheReplay) {
    const RecordedSession& r = firstSession();
    ASSERT_TRUE(r.ok) << r.error;
    struct Case {
        const char* name;
        std::function<void(Piece&, ReplaySettings&)> change;
        const char* error;
    };
    const Case cases[] = {
        {"an answer for another method", [](Piece& p, ReplaySettings&) { p.answers[0].first = "isSkipUnityAds"; },
         "was for isSkipUnityAds"},
        {"an answer missing", [](Piece& p, ReplaySettings&) { p.answers.pop_back(); }, "more often than"},
        {"an answer too many", [](Piece& p, ReplaySettings&) { p.answers.emplace_back("canUnityAdsShow", true); },
         "answers"},
        {"over the CPU budget", [](Piece&, ReplaySettings& s) { s.cpuSeconds = 0.001; }, "over budget"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Piece p = r.piece;
        ReplaySettings s = settings();
        c.change(p, s);
        const ReplayOutcome o = replay(p, fresh(4821), s);
        EXPECT_FALSE(o.ok);
        EXPECT_NE(o.error.find(c.error), std::string::npos) << o.error;
    }
}

}  // namespace
