/*
 * Sets up a server on a fresh database, makes HTTP calls under one bearer token, and records
 * sessions to upload. The sessions form a chain: the first starts from the default profile and a
 * given seed, a later one from the last save and the end random state of the one before, with the
 * next sequence number. They are therefore recorded and uploaded in order.
 */
#include <gtest/gtest.h>

#include "ServiceFixture.h"

#include "../e2e/SessionScript.h"
#include "Postgres.h"
#include "Secrets.h"
#include "support/Paths.h"

namespace servertest {

std::string engineName(const ::testing::TestParamInfo<Engine>& info) { return info.param.name; }

// On the early return there is no process yet, so a test checks error() before it calls port() or
// process(). A name other than "postgresql" gets SQLite.
ServerOn::ServerOn(const std::string& engine, std::vector<std::string> extraArgs) {
    if (engine == "postgresql") {
        Postgres& pg = Postgres::shared();
        if (!pg.ok()) {
            error_ = pg.error();
            return;
        }
        db_ = pg.newDatabase();
    } else {
        db_ = "sqlite:" + testsupport::makeTempDir("server-db") + "/fuwarika.db";
    }
    args_ = {"--db", db_, "--resources", testsupport::resourcesDir(), "--replay-workers", "2", "--quiet"};
    args_.insert(args_.end(), extraArgs.begin(), extraArgs.end());
    restart();
}

void ServerOn::restart() {
    // The new process starts before the assignment destroys the old one, so the old server has to
    // be ended first or both run on one database for a while.
    process_ = std::make_unique<ServerProcess>(args_);
    if (process_->port() == 0) error_ = "the server did not start: " + process_->output();
}

Device::Device(int port, std::string token) : port_(port), token_(std::move(token)) {}

Answer Device::call(const std::string& method, const std::string& path, const std::string& body,
                    const std::string& type, const std::string& forwardedFor) {
    httplib::Client client("127.0.0.1", port_);
    client.set_read_timeout(60);
    httplib::Headers headers;
    if (!token_.empty()) headers.emplace("Authorization", "Bearer " + token_);
    if (!forwardedFor.empty()) headers.emplace("X-Forwarded-For", forwardedFor);
    httplib::Result r = method == "GET"      ? client.Get(path.c_str(), headers)
                        : method == "DELETE" ? client.Delete(path.c_str(), headers)
                                             : client.Post(path.c_str(), headers, body, type.c_str());
    Answer a;
    if (!r) return a;
    a.status = r->status;
    // Parsed without exceptions: a body that is not JSON becomes a discarded value, and the status
    // can still be checked.
    a.body = json::parse(r->body, nullptr, false);
    a.retryAfter = r->get_header_value("Retry-After");
    return a;
}

// Sixteen random bytes give 32 lowercase hex digits, high half first: 0xA7 becomes "a7".
std::string newToken() {
    unsigned char bytes[16];
    server::randomBytes(bytes, sizeof bytes);
    static const char hex[] = "0123456789abcdef";
    std::string t;
    for (unsigned char b : bytes) {
        t += hex[b >> 4];
        t += hex[b & 15];
    }
    return t;
}

server::ReplaySettings replaySettings() {
    server::ReplaySettings s;
    s.resources = testsupport::resourcesDir();
    s.scratchDir = testsupport::makeTempDir("service-scratch");
    return s;
}

// For an upload, the seed has to be the one the server issued to this player; a piece with another
// is refused with start_differs.
server::RecordedSession firstSessionFrom(uint32_t seed, const std::string& dataDir) {
    server::SessionToRecord s;
    s.script = e2e::firstSession();
    s.start = {server::defaultProfile(), server::ChainRandom{seed, {}}};
    s.host = {{"canUnityAdsShow", true}};
    s.dataDir = dataDir;
    return server::recordSession(s, replaySettings());
}

server::RecordedSession rouletteSessionAfter(const server::Piece& before, const server::RecordedSession& ended) {
    server::SessionToRecord s;
    s.script = e2e::restart() +
               "press NODE_MENU/2\nuntil MatingScene\nwait 30\npress LEVEL_BTN/0\nwait 120\n"
               "down 0 320 105.6\nup 0 320 105.6\nwait 150\n";
    s.seq = before.seq + 1;
    // No seed here: the random state goes on from where `ended` stopped. `before` needs at least
    // one save, as its last one is the starting profile.
    s.start = {before.saves.back().values, server::ChainRandom{std::nullopt, ended.endRandom}};
    return server::recordSession(s, replaySettings());
}

std::string onePlayScript(bool firstTime) {
    const std::string help = firstTime ? "until HelpScene\ntap 320 480\n" : "";
    std::string s = "until MainMenuScene\npress NODE_MENU/0\n" + help + "until GameScene\nwait 190\n";
    for (int i = 0; i < 150; ++i) {
        s += "tap 330 300\nwait 3\n";
        // A slide follows taps 25, 50 and so on to 150, six in all; it goes right to 400, then
        // back past its start to 280.
        if (i % 25 == 24)
            s += "down 0 320 300\nmove 0 360 300\nmove 0 400 300\nmove 0 280 300\nup 0 280 300\nwait 10\n";
    }
    return s + help + "until ResultScene\nwait 130\ntap 320 480\nwait 40\ntap 544 96\nuntil MainMenuScene\n";
}

server::RecordedSession playSessionAfter(const server::Piece& before, const server::RecordedSession& ended) {
    server::SessionToRecord s;
    s.script = onePlayScript(false);
    s.seq = before.seq + 1;
    s.start = {before.saves.back().values, server::ChainRandom{std::nullopt, ended.endRandom}};
    return server::recordSession(s, replaySettings());
}

}  // namespace servertest
