// The online client's rules where the network's timing decides, with a scripted
// server in place of the real one (which tests/online_server plays against): a
// registration answered after the session's draws began leaves that session out
// of the chain, and a profile that moved on before its first piece registers
// afresh under a new secret; an answer that is not the API's is no crash.
#include "Cloud.h"

#include <gtest/gtest.h>

#include <deque>

#include <nlohmann/json.hpp>

#include "../e2e/SessionScript.h"
#include "Runner.h"
#include "support/Paths.h"

namespace {

using Json = nlohmann::json;

// Answers each request as a tiny server would, but only once let go.
class ScriptedServer : public online::Http {
public:
    // Holds a copy of each request in the order sent, whether or not it has been answered yet.
    std::vector<online::HttpRequest> sent;
    bool holding = false;  // answers wait until let go
    // Goes up with each good registration, so a test that sets it can tell from a piece's seed
    // which registration it came from.
    uint32_t nextSeed = 4821;
    std::string registrationAnswer;  // a body in place of the good one

    // Only queues: `done` is not called from here but from poll(), so the sender is never called
    // back in the middle of its own send. The copy for `sent` is made before the request is moved
    // away.
    void send(online::HttpRequest r, Done done) override {
        sent.push_back(r);
        queue_.push_back({std::move(r), std::move(done)});
    }
    void poll() override {
        if (holding) return;
        while (!queue_.empty()) {
            // The entry is moved out and popped before `done` runs, because `done` may send again
            // and so push onto this queue. Such a follow-up request is answered in the same poll.
            auto [r, done] = std::move(queue_.front());
            queue_.pop_front();
            done(answer(r));
        }
    }
    // Held requests are not counted. A caller waiting for this to reach zero would otherwise wait
    // for answers that cannot come while holding is set.
    size_t busy() const override { return holding ? 0 : queue_.size(); }

    size_t count(const std::string& path) const {
        return size_t(std::count_if(sent.begin(), sent.end(), [&](const auto& r) { return r.path == path; }));
    }

private:
    online::HttpResponse answer(const online::HttpRequest& r) {
        if (r.path == "/api/v1/players") {
            // The bad body still goes out with status 201, so the client has to reject it by its
            // content and not by the status.
            if (!registrationAnswer.empty()) return {201, registrationAnswer, 0, {}};
            Json j{{"player", "7"}, {"name", "ふわふわ桃 #1"}, {"seed", nextSeed++}, {"standing", "verified"}};
            return {201, j.dump(), 0, {}};
        }
        if (r.path == "/api/v1/journal") {
            // Echoes the piece's seq and reports as many saves taken as the body holds, so an
            // upload is always taken whole.
            Json piece = Json::parse(r.body);
            return {200,
                    Json{{"verdict", "accepted"}, {"seq", piece["seq"]}, {"taken", piece["saves"].size()}}.dump(),
                    0,
                    {}};
        }
        return {503, R"({"error":"unavailable","reason":"not in this script"})", 1, {}};
    }
    std::deque<std::pair<online::HttpRequest, Done>> queue_;
};

// Plays one headless session with the cloud watching. `dir` should be the directory the cloud was
// given, since profile and journal are carried from one session to the next through it. Without a
// seed the runner's option stays unset.
headless::RunResult play(online::Cloud& cloud, const std::string& dir, const std::string& script,
                         std::function<void(long)> onFrame = nullptr, std::optional<unsigned> seed = std::nullopt) {
    headless::RunnerOptions o;
    o.resources = testsupport::resourcesDir();
    o.dataDir = dir;
    o.script = script;
    o.host = {{"canUnityAdsShow", true}};
    o.draw = false;
    o.keepLog = false;
    o.watch = &cloud;
    o.seed = seed;
    // The wrapper drops the arguments the tests have no use for. It is set only for a real
    // callback, as calling an empty std::function throws.
    if (onFrame) o.onFrame = [onFrame](long frame, double, const std::string&) { onFrame(frame); };
    return headless::Runner(o).run();
}

TEST(Cloud, ARegistrationTooLateForItsSessionLeavesItOutAndTheMovedProfileRegistersAfresh) {
    const std::string dir = testsupport::makeTempDir("cloud-late");
    std::string firstSecret;
    {
        auto http = std::make_unique<ScriptedServer>();
        // Taken before the pointer is moved into the cloud; the reference is good only while the
        // cloud lives, hence the inner block.
        ScriptedServer& server = *http;
        online::Cloud cloud({dir, "http://test"}, std::move(http));
        firstSecret = *cloud.token();
        server.holding = true;
        // The answer comes well after the logo scene has started the draws (frame 60).
        headless::RunResult r = play(cloud, dir, e2e::firstSession(), [&](long frame) {
            if (frame == 200) server.holding = false;
        });
        ASSERT_EQ(r.exitCode, 0) << r.error;
        ASSERT_TRUE(cloud.journal().player()) << "registered all the same";
        // The player is known but the head has not moved from the start of the chain, as no piece
        // was recorded for this session.
        EXPECT_EQ(cloud.journal().head()->seq, 0);
        EXPECT_EQ(server.count("/api/v1/journal"), 0u) << "the session's draws were not the server's";
    }
    auto http = std::make_unique<ScriptedServer>();
    ScriptedServer& server = *http;
    // Differs from the 4821 of the first server, so the piece's seed below shows that it starts
    // from the second registration.
    server.nextSeed = 99;
    online::Cloud cloud({dir, "http://test"}, std::move(http));
    // A roulette turn: one save.
    headless::RunResult r = play(cloud, dir,
                                 e2e::restart() +
                                     "press NODE_MENU/2\nuntil MatingScene\nwait 30\npress LEVEL_BTN/0\nwait 120\n"
                                     "down 0 320 105.6\nup 0 320 105.6\nwait 150\n");
    ASSERT_EQ(r.exitCode, 0) << r.error;
    EXPECT_NE(*cloud.token(), firstSecret) << "a player of its own";
    ASSERT_EQ(server.count("/api/v1/players"), 1u);
    const Json registered = Json::parse(server.sent.front().body);
    // 1000 is the money of an untouched profile; the first session changed it, and the new
    // registration must carry the changed one.
    EXPECT_NE(registered["profile"]["MONEY"], 1000) << "the profile as it stands";
    ASSERT_EQ(server.count("/api/v1/journal"), 1u) << "piece 1 sent after its save";
    // The registration is the first request and the piece the last, which is why front() and
    // back() find them.
    const Json piece = Json::parse(server.sent.back().body);
    EXPECT_EQ(piece["seq"], 1);
    EXPECT_EQ(piece["start"]["random"], Json({{"seed", 99}}));
    // The chain's first piece has to start from the very profile that was registered.
    EXPECT_EQ(piece["start"]["profile"], registered["profile"]);
    EXPECT_EQ(cloud.journal().waiting(), 0u);
}

TEST(Cloud, AnAnswerThatIsNotTheApisLeavesThePlayerUnregistered) {
    // In turn: no JSON at all, JSON of the wrong shape, a player id as a number, an empty name and
    // a negative seed.
    for (const char* bad : {"not json", "[]", R"({"player":7,"name":"x","seed":1,"standing":"verified"})",
                            R"({"player":"7","name":"","seed":1,"standing":"verified"})",
                            R"({"player":"7","name":"x","seed":-1,"standing":"verified"})"}) {
        SCOPED_TRACE(bad);
        // A fresh directory for each body, so nothing is carried over from the one before.
        const std::string dir = testsupport::makeTempDir("cloud-bad");
        auto http = std::make_unique<ScriptedServer>();
        http->registrationAnswer = bad;
        online::Cloud cloud({dir, "http://test"}, std::move(http));
        headless::RunResult r = play(cloud, dir, e2e::restart());
        EXPECT_EQ(r.exitCode, 0) << r.error;
        EXPECT_FALSE(cloud.journal().player());
    }
}

const std::string kRoulette = e2e::restart() +
                              "press NODE_MENU/2\nuntil MatingScene\nwait 30\npress LEVEL_BTN/0\nwait 120\n"
                              "down 0 320 105.6\nup 0 320 105.6\nwait 150\n";

// Five clouds follow one another over the same directory, each standing for a new start of the
// app. What one session leaves on disk decides how the next one goes, so the order of the blocks
// matters.
TEST(Cloud, ASessionWithAChosenSeedIsLeftOutAndTheChainEndsOnlyIfItSaved) {
    const std::string dir = testsupport::makeTempDir("cloud-seed");
    auto server = [] { return std::make_unique<ScriptedServer>(); };
    {
        online::Cloud cloud({dir, "http://test"}, server());
        ASSERT_EQ(play(cloud, dir, e2e::firstSession()).exitCode, 0);
        // The first session is recorded as piece 1, which the later counts build on.
        ASSERT_EQ(cloud.journal().head()->seq, 1);
    }
    {
        online::Cloud cloud({dir, "http://test"}, server());
        ASSERT_EQ(play(cloud, dir, e2e::restart(), nullptr, 7u).exitCode, 0);  // saved nothing
    }
    {
        online::Cloud cloud({dir, "http://test"}, server());
        ASSERT_EQ(play(cloud, dir, kRoulette).exitCode, 0);
        EXPECT_EQ(cloud.journal().stopped(), online::Stop::None) << "nothing left the chain";
        // The seeded session took no number, so this one is piece 2, right after piece 1.
        EXPECT_EQ(cloud.journal().head()->seq, 2);
    }
    {
        online::Cloud cloud({dir, "http://test"}, server());
        ASSERT_EQ(play(cloud, dir, kRoulette, nullptr, 7u).exitCode, 0);  // a roulette turn from seed 7
        // The turn was saved to the profile but not recorded, so the head stays at 2 and no longer
        // matches the profile.
        EXPECT_EQ(cloud.journal().head()->seq, 2);
    }
    online::Cloud cloud({dir, "http://test"}, server());
    ASSERT_EQ(play(cloud, dir, e2e::restart()).exitCode, 0);
    // The mismatch is found by the next start, even though this session chose no seed.
    EXPECT_EQ(cloud.journal().stopped(), online::Stop::Refused);
    EXPECT_EQ(cloud.journal().stopReason(), "played outside the journal");
    EXPECT_TRUE(cloud.journal().stopTold());
    EXPECT_NE(testsupport::readFile(dir + "/profile.store").size(), 0u) << "the profile stays the player's";
}

TEST(Cloud, ASessionPastTheJournalsBoundsGoesOnOutsideTheChain) {
    const std::string dir = testsupport::makeTempDir("cloud-long");
    {
        online::CloudSettings settings{dir, "http://test"};
        settings.sessionFrames = 2000;  // past the first result, before the roulette
        online::Cloud cloud(settings, std::make_unique<ScriptedServer>());
        ASSERT_EQ(play(cloud, dir, e2e::firstSession()).exitCode, 0);
        // The saves made before the bound are still recorded, as piece 1.
        EXPECT_EQ(cloud.journal().head()->seq, 1);
        // The head has moved off the default profile, so the piece does hold a save's result.
        ASSERT_TRUE(cloud.journal().head()->profile != journal::defaultProfile());
        EXPECT_EQ(cloud.journal().waiting(), 0u) << "the piece up to the bound went up";
    }
    online::Cloud cloud({dir, "http://test"}, std::make_unique<ScriptedServer>());
    // The bound is back to its default here; what stops the chain is the profile the long session
    // left, which is past the head.
    ASSERT_EQ(play(cloud, dir, e2e::restart()).exitCode, 0);
    EXPECT_EQ(cloud.journal().stopped(), online::Stop::Refused) << "the session saved past its bound";
}

}  // namespace
