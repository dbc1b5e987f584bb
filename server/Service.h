// What the API does, apart from HTTP: players and their devices, the chain of
// journal pieces and its verdicts, the boards, transfers, restarts and deletion
// (server/README.md). Each operation is given the hash of the caller's secret
// (never the secret) and the request's body, and answers a status and a JSON body.
// Every change it makes is one transaction; a database that fails answers 503 and
// keeps nothing of the request.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "Database.h"
#include "Journal.h"
#include "ReplayPool.h"

namespace server {

struct Reply {
    int status = 200;
    nlohmann::json body = nlohmann::json::object();
    int retryAfter = 0;  // seconds, for 429 and 503
};

Reply errorReply(int status, const std::string& code, const std::string& reason);

struct ServiceConfig {
    PieceLimits limits;
    std::string publicUrl = "http://127.0.0.1:8080";  // what a transfer's QR code opens
    int64_t transferSeconds = 24 * 3600;
    int64_t restartSeconds = 7 * 24 * 3600;  // one restart of a broken chain per this long
    int topLimit = 100, around = 5;
};

class Service {
public:
    using Clock = std::function<int64_t()>;  // Unix seconds
    Service(Database& db, Replayer& replayer, ServiceConfig config, Clock clock = nullptr);

    Reply registerPlayer(const std::string& tokenHash, const std::string& body);
    Reply me(const std::string& tokenHash);
    Reply upload(const std::string& tokenHash, const std::string& body);
    // `tokenHash` may be empty (a board without the caller's own row).
    Reply board(const std::string& tokenHash, const std::string& board, const std::string& span, int limit);
    Reply transfer(const std::string& tokenHash);
    Reply redeem(const std::string& tokenHash, const std::string& body);
    Reply restart(const std::string& tokenHash);
    Reply remove(const std::string& tokenHash);
    // Old weeks' boards, and transfer codes past their time.
    void sweep();

    const char* engine() const { return db_.engine(); }
    int64_t now() const { return clock_(); }

private:
    Database& db_;
    Replayer& replayer_;
    ServiceConfig config_;
    Clock clock_;
};

}  // namespace server
