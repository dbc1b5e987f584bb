// A front end's journal against the real fuwarika-server (SQLite, a process of
// the test's own): sessions played by the headless runner through online::Cloud,
// as a front end plays them, uploaded and replayed there. The server's profile is
// the runner's profile.store byte for byte; plays made offline go up, in order,
// once the server is back; a transfer carries the profile to a new device and
// leaves the old one read-only, and it says so.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "../e2e/SessionScript.h"
#include "Cloud.h"
#include "Runner.h"
#include "Services.h"
#include "engine/platform/FolderLock.h"
#include "../server/ServiceFixture.h"
#include "support/Command.h"
#include "support/Paths.h"

namespace {

const std::string kOffline = "http://127.0.0.1:1";  // nobody listens there

std::string address(int port) { return "http://127.0.0.1:" + std::to_string(port); }

struct Played {
    headless::RunResult run;
    std::optional<online::Player> player;
    size_t waiting = 0;
    online::Stop stopped = online::Stop::None;
    std::vector<std::string> notices;
    std::vector<std::string> unlocked;  // achievements the game unlocked, in order
};

// One start of the game on `dataDir`, as a front end with the service at `server` plays it.
Played play(const std::string& dataDir, const std::string& server, const std::string& script, bool video = true) {
    online::Cloud cloud({dataDir, server}, online::makeHttp(server));
    headless::RunnerOptions o;
    o.resources = testsupport::resourcesDir();
    o.dataDir = dataDir;
    o.script = script;
    o.host = {{"canUnityAdsShow", video}};
    o.draw = false;
    o.keepLog = false;
    o.watch = &cloud;
    Played p;
    o.onEvent = [&p](const headless::Json& e) {
        if (e.value("type", "") == "notice" && e.value("from", "") == "online") p.notices.push_back(e["text"]);
        if (e.value("type", "") == "host" && e.value("method", "") == "unlockAchievement")
            p.unlocked.push_back(e["args"][0]);
    };
    p.run = headless::Runner(o).run();
    p.player = cloud.journal().player();
    p.waiting = cloud.journal().waiting();
    p.stopped = cloud.journal().stopped();
    while (auto n = cloud.takeNotice()) p.notices.push_back(*n);
    return p;
}

std::string secretOf(const std::string& dataDir) {
    std::string s = testsupport::readFile(dataDir + "/online.secret");
    if (!s.empty()) s.pop_back();
    return s;
}

const std::string kRoulette = e2e::restart() +
                              "press NODE_MENU/2\nuntil MatingScene\nwait 30\npress LEVEL_BTN/0\nwait 120\n"
                              "down 0 320 105.6\nup 0 320 105.6\nwait 150\ntap 320 480\nwait 90\n";

class OnlineJournal : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(server.error().empty()) << server.error(); }
    servertest::ServerOn server{"sqlite"};
};

TEST_F(OnlineJournal, ASessionUploadedIsTheServersProfileByteForByte) {
    const std::string device = testsupport::makeTempDir("online-device");
    Played first = play(device, address(server.port()), e2e::firstSession());
    ASSERT_EQ(first.run.exitCode, 0) << first.run.error;
    ASSERT_TRUE(first.player);
    EXPECT_EQ(first.player->standing, "verified");
    EXPECT_EQ(first.waiting, 0u) << "uploaded before the runner ended";
    EXPECT_TRUE(first.notices.empty());

    servertest::Device same(server.port(), secretOf(device));
    servertest::Answer me = same.me();
    ASSERT_EQ(me.status, 200) << me.body.dump();
    EXPECT_EQ(me.body["chain"]["seq"], 1);
    EXPECT_EQ(me.body["chain"]["taken"], 3);  // two results and a roulette turn
    EXPECT_EQ(me.body["profileStore"].get<std::string>(), testsupport::readFile(device + "/profile.store"));
    servertest::Answer board = same.call("GET", "/api/v1/boards/price?span=week");
    ASSERT_EQ(board.status, 200);
    ASSERT_EQ(board.body["top"].size(), 1u);
    EXPECT_EQ(board.body["top"][0]["name"], first.player->name);
    EXPECT_GT(board.body["top"][0]["score"].get<int64_t>(), 0);

    // The next start goes on from where the chain stands, piece 2.
    Played second = play(device, address(server.port()), kRoulette);
    ASSERT_EQ(second.run.exitCode, 0) << second.run.error;
    EXPECT_EQ(second.waiting, 0u);
    me = same.me();
    EXPECT_EQ(me.body["chain"]["seq"], 2);
    EXPECT_EQ(me.body["profileStore"].get<std::string>(), testsupport::readFile(device + "/profile.store"));
}

TEST_F(OnlineJournal, PlaysMadeOfflineGoUpInOrderOnceTheServerIsBack) {
    const std::string device = testsupport::makeTempDir("online-device");
    ASSERT_EQ(play(device, address(server.port()), e2e::restart()).waiting, 0u);  // registered, nothing saved
    Played first = play(device, kOffline, e2e::firstSession());
    ASSERT_EQ(first.run.exitCode, 0) << first.run.error;
    EXPECT_EQ(first.waiting, 1u);
    Played second = play(device, kOffline, kRoulette);
    EXPECT_EQ(second.waiting, 2u) << "each offline session waits, none lost";
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(device + "/journal"), {}), 3)
        << "two pieces, the chain";

    server.restart();  // a server that was away; the same database
    Played back = play(device, address(server.port()), e2e::restart());
    EXPECT_EQ(back.waiting, 0u);
    servertest::Answer me = servertest::Device(server.port(), secretOf(device)).me();
    ASSERT_EQ(me.status, 200);
    EXPECT_EQ(me.body["chain"]["seq"], 2);
    EXPECT_EQ(me.body["profileStore"].get<std::string>(), testsupport::readFile(device + "/profile.store"));
}

TEST_F(OnlineJournal, ATransferCarriesTheProfileAndTheOldDeviceBecomesReadOnly) {
    const std::string oldDevice = testsupport::makeTempDir("online-old"),
                      newDevice = testsupport::makeTempDir("online-new");
    ASSERT_EQ(play(oldDevice, address(server.port()), e2e::firstSession()).waiting, 0u);
    const std::string before = testsupport::readFile(oldDevice + "/profile.store");

    // The old device asks for a code, as its 引き継ぎ button does.
    std::string code;
    {
        online::Cloud old({oldDevice, address(server.port())}, online::makeHttp(address(server.port())));
        old.requestTransfer();
        old.settle(10);
        ASSERT_EQ(old.transfer().state, local::TransferView::State::Shown);
        code = old.transfer().code;
        EXPECT_EQ(code.size(), 11u);
        EXPECT_GT(old.transfer().qr.size(), 20u);
    }
    // The new device takes it before its game starts, then plays on from the server's place.
    {
        online::Cloud fresh({newDevice, address(server.port())}, online::makeHttp(address(server.port())));
        bool taken = false;
        fresh.redeem(code, [&](bool ok, const std::string&) { taken = ok; });
        fresh.settle(10);
        ASSERT_TRUE(taken);
    }
    Played onNew = play(newDevice, address(server.port()), kRoulette);
    ASSERT_EQ(onNew.run.exitCode, 0) << onNew.run.error;
    EXPECT_EQ(onNew.waiting, 0u);
    servertest::Answer me = servertest::Device(server.port(), secretOf(newDevice)).me();
    EXPECT_EQ(me.body["chain"]["seq"], 2) << "the new device's first piece is the chain's second";
    EXPECT_EQ(me.body["profileStore"].get<std::string>(), testsupport::readFile(newDevice + "/profile.store"));
    EXPECT_NE(before, testsupport::readFile(newDevice + "/profile.store")) << "a roulette turn later";

    // The old device hears it at its next start, says so once, and records no more.
    Played onOld = play(oldDevice, address(server.port()), kRoulette);
    EXPECT_EQ(onOld.stopped, online::Stop::ReadOnly);
    EXPECT_EQ(onOld.notices, std::vector<std::string>{"この端末のデータは別の端末に引き継がれました"});
    EXPECT_FALSE(std::filesystem::exists(oldDevice + "/journal/piece-2.json"));
    EXPECT_TRUE(play(oldDevice, address(server.port()), e2e::restart()).notices.empty()) << "told once";
}

TEST_F(OnlineJournal, AProfileWithNoPieceYetIsCarriedToo) {
    // Registered as it stands (a producer from before the service) and carried at
    // once: its chain is still at the seed the server issued.
    servertest::Device old(server.port());
    nlohmann::json profile = nlohmann::json::parse(R"({"LEVEL": 40, "EXP": 20, "MONEY": 5000, "MAX_REWARD": 900,
        "TOTAL_MONEY": 90000, "OPT_BGM": true, "OPT_SE": true, "OPT_ONOMATOPE": true, "SUGAR": 150,
        "FRAGRANCE": 120, "COLOR": 110, "SIZE": 130, "HELP_0": true, "HELP_1": true, "HELP_2": true, "HELP_3": true})");
    ASSERT_EQ(old.join({{"profile", profile}}).status, 201);
    const std::string code = old.call("POST", "/api/v1/transfer", "{}").body["code"];

    const std::string device = testsupport::makeTempDir("online-new");
    {
        online::Cloud fresh({device, address(server.port())}, online::makeHttp(address(server.port())));
        bool taken = false;
        std::string why;
        fresh.redeem(code, [&](bool ok, const std::string& w) { taken = ok, why = w; });
        fresh.settle(10);
        ASSERT_TRUE(taken) << why;
    }
    // The first session plays the carried profile and is the chain's first piece.
    Played first = play(device, address(server.port()), kRoulette);
    ASSERT_EQ(first.run.exitCode, 0) << first.run.error;
    EXPECT_EQ(first.waiting, 0u);
    EXPECT_EQ(first.stopped, online::Stop::None);
    const servertest::Answer me = servertest::Device(server.port(), secretOf(device)).me();
    EXPECT_EQ(me.body["chain"]["seq"], 1);
    EXPECT_EQ(me.body["profile"]["LEVEL"], 40);
    EXPECT_NE(me.body["profile"]["SUGAR"], 150) << "a roulette turn of the carried profile";
    EXPECT_EQ(me.body["profileStore"].get<std::string>(), testsupport::readFile(device + "/profile.store"));
}

TEST_F(OnlineJournal, ATransferIntoAFolderAnotherGameHoldsTouchesNothing) {
    const std::string device = testsupport::makeTempDir("online-device");
    ASSERT_EQ(play(device, address(server.port()), e2e::restart()).waiting, 0u);
    ASSERT_EQ(play(device, kOffline, e2e::firstSession()).waiting, 1u);
    const std::string chain = testsupport::readFile(device + "/journal/chain.json");
    servertest::Device other(server.port());
    ASSERT_EQ(other.join().status, 201);
    const std::string code = other.call("POST", "/api/v1/transfer", "{}").body["code"];

    // Another game has the folder: the runner's command is refused before its journal is read.
    const engine::platform::FolderLock held(device);
    ASSERT_TRUE(held.held());
    const auto [status, said] =
        testsupport::runCommand(std::string(FUWARIKA_BINARY_DIR) + "/bin/fuwarika-headless --no-draw --server " +
                                address(server.port()) + " --transfer " + code + " --data-dir " + device);
    EXPECT_EQ(status, 2) << said;
    EXPECT_NE(said.find("another game is using the data folder"), std::string::npos) << said;
    EXPECT_EQ(testsupport::readFile(device + "/journal/chain.json"), chain);
    EXPECT_TRUE(std::filesystem::exists(device + "/journal/piece-1.json")) << "the waiting piece is still there";
    EXPECT_EQ(servertest::Device(server.port())
                  .call("POST", "/api/v1/transfer/redeem", nlohmann::json{{"code", code}}.dump())
                  .status,
              200)
        << "the code was not taken";
}

TEST_F(OnlineJournal, AChainTheServerRefusesIsToldOnceAndGoesNoFurther) {
    const std::string device = testsupport::makeTempDir("online-device");
    ASSERT_EQ(play(device, address(server.port()), e2e::restart()).waiting, 0u);
    ASSERT_EQ(play(device, kOffline, e2e::firstSession()).waiting, 1u);
    // A price edited in the piece waiting to go up.
    const std::string path = device + "/journal/piece-1.json";
    nlohmann::json piece = nlohmann::json::parse(testsupport::readFile(path));
    piece["saves"][0]["sent"][0][0] = piece["saves"][0]["sent"][0][0].get<int>() * 10;
    std::ofstream(path, std::ios::trunc) << piece.dump();

    Played refused = play(device, address(server.port()), kRoulette);
    EXPECT_EQ(refused.stopped, online::Stop::Refused);
    EXPECT_EQ(refused.notices, std::vector<std::string>{"記録がサーバーに認められませんでした"});
    EXPECT_FALSE(std::filesystem::exists(device + "/journal/piece-2.json")) << "nothing more is recorded";
    Played later = play(device, address(server.port()), e2e::restart());
    EXPECT_TRUE(later.notices.empty()) << "told once";
    EXPECT_EQ(later.stopped, online::Stop::Refused);
    servertest::Answer me = servertest::Device(server.port(), secretOf(device)).me();
    EXPECT_EQ(me.body["chain"]["seq"], 0) << "nothing of the edited piece was taken";
    EXPECT_FALSE(me.body["chain"]["broken"].is_null());
}

TEST_F(OnlineJournal, TheCloudProfilesAchievementsComeWithATransfer) {
    // A producer of level 9999 before the service (registered as it stands, unverified):
    // a play of taps and slides unlocks growth achievements (which of the three goes
    // by the seed the server issued), and the server's replay finds and keeps each.
    const std::string oldDevice = testsupport::makeTempDir("online-old"),
                      newDevice = testsupport::makeTempDir("online-new");
    std::ofstream(oldDevice + "/profile.store") << "fuwarika-store 1\nint LEVEL 9999\nbool HELP_0 true\nbool HELP_1 "
                                                   "true\nbool HELP_2 true\nbool HELP_3 true\nend 5\n";
    std::string aPlay = "until MainMenuScene\npress NODE_MENU/0\nuntil GameScene\nwait 190\n";
    e2e::detail::tapAndSlide(aPlay);
    aPlay += "until ResultScene\nwait 130\ntap 320 480\nwait 40\ntap 544 96\nuntil MainMenuScene\nwait 10\n";
    Played played = play(oldDevice, address(server.port()), aPlay, false);
    ASSERT_EQ(played.run.exitCode, 0) << played.run.error;
    EXPECT_EQ(played.waiting, 0u);
    EXPECT_EQ(played.player->standing, "unverified");
    servertest::Device old(server.port(), secretOf(oldDevice));
    const servertest::Answer me = old.me();
    ASSERT_FALSE(played.unlocked.empty()) << "the play passed 100 %";
    std::vector<std::string> kept;
    for (const auto& a : me.body["achievements"]) kept.push_back(a["id"]);
    std::sort(kept.begin(), kept.end());
    std::sort(played.unlocked.begin(), played.unlocked.end());
    EXPECT_EQ(kept, played.unlocked) << me.body.dump();

    const std::string code = old.call("POST", "/api/v1/transfer", "{}").body["code"];
    online::Cloud fresh({newDevice, address(server.port())}, online::makeHttp(address(server.port())));
    bool taken = false;
    fresh.redeem(code, [&](bool ok, const std::string&) { taken = ok; });
    fresh.settle(10);
    ASSERT_TRUE(taken);
    local::Services services(newDevice);
    services.setEveryone(&fresh);
    for (const auto& a : me.body["achievements"])
        EXPECT_TRUE(services.records().unlockedOn(a["id"].get<std::string>())) << a.dump();
    EXPECT_FALSE(services.banner().showing()) << "already the player's: no banner of a first unlock";
}

}  // namespace
