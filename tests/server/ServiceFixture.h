// What the service's tests share: a running fuwarika-server on SQLite or on a
// PostgreSQL cluster of the test's own, a player's calls through HTTP, and the
// e2e first session recorded from the seed the server issued.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <httplib.h>
#include <nlohmann/json.hpp>

#include "PieceRecorder.h"
#include "ServerProcess.h"

namespace servertest {

using nlohmann::json;

// The database a test runs on: "sqlite" or "postgresql".
struct Engine {
    std::string name;
};
std::string engineName(const ::testing::TestParamInfo<Engine>& info);

// A database of its own for the test, and the server on it.
class ServerOn {
public:
    ServerOn(const std::string& engine, std::vector<std::string> extraArgs = {});
    // The same database, a new server process (after the old one was killed).
    void restart();
    int port() const { return process_->port(); }
    ServerProcess& process() { return *process_; }
    const std::string& db() const { return db_; }
    const std::string& error() const { return error_; }

private:
    std::string db_, error_;
    std::vector<std::string> args_;
    std::unique_ptr<ServerProcess> process_;
};

struct Answer {
    int status = 0;  // 0: no answer (the connection failed)
    json body;
    std::string retryAfter;
};

std::string newToken();

// A player's device: its secret and its calls.
class Device {
public:
    // A device with a secret of its own; an empty token sends none.
    explicit Device(int port, std::string token = newToken());
    const std::string& token() const { return token_; }
    Answer call(const std::string& method, const std::string& path, const std::string& body = "",
                const std::string& type = "application/json", const std::string& forwardedFor = "");
    Answer join(const json& body = json::object()) { return call("POST", "/api/v1/players", body.dump()); }
    Answer me() { return call("GET", "/api/v1/me"); }
    Answer upload(const server::Piece& piece) {
        return call("POST", "/api/v1/journal", server::pieceJson(piece).dump());
    }

private:
    int port_;
    std::string token_;
};

std::string newToken();

// The e2e tests' first session of a new player, from `seed`.
server::RecordedSession firstSessionFrom(uint32_t seed, const std::string& dataDir = "");
// A short later session (a roulette turn) from where `before` ended.
server::RecordedSession rouletteSessionAfter(const server::Piece& before, const server::RecordedSession& ended);
// One play as a player of the desktop or the page makes it (into a normal play, taps
// and slides for its 20 seconds, the result, back to the menu, no video bonus), and
// that session from where `before` ended.
// `firstTime`: the first-time help pages of the play and the result come up too.
std::string onePlayScript(bool firstTime);
server::RecordedSession playSessionAfter(const server::Piece& before, const server::RecordedSession& ended);
server::ReplaySettings replaySettings();

}  // namespace servertest
