// The online service's API as a front end speaks it (server/README.md, "The HTTP
// API"): each call sends one request through Http and, later on the frame thread,
// hands its callback the answer read into plain values, or what went wrong. An
// answer that is not what the API says is an error like any other; nothing here
// throws or trusts the server's text.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "Http.h"
#include "Journal.h"
#include "JournalPiece.h"

namespace online {

struct ApiError {
    int status = 0;      // 0: no answer
    std::string code;    // the server's error code ("mismatch", "read_only", ...), or ours ("bad_answer")
    std::string reason;  // for a person (and the log)
    int retryAfter = 0;
    // Worth trying again later as it is: no answer, too many requests, the server busy or down.
    bool later() const { return status == 0 || status == 429 || status >= 500; }
};

struct Registered {
    Player player;
    uint32_t seed = 0;
    bool created = false;  // 201: a new player; 200: this secret's player already
};

struct Me {
    Player player;
    bool readOnly = false;
    int64_t seq = 0, taken = 0;   // the chain: the last piece taken, and how many of its saves
    journal::ChainRandom random;  // where the next piece starts: a seed the server issued, or a state
    bool broken = false;
    engine::storage::StoreValues profile;
    std::vector<std::pair<std::string, int64_t>> achievements;  // id, when first unlocked (Unix seconds)
};

struct Verdict {
    bool duplicate = false;
    int64_t seq = 0, taken = 0;
};

struct BoardEntry {
    int64_t rank = 0;
    std::string name;
    int64_t score = 0;
    bool operator==(const BoardEntry&) const = default;
};

struct BoardAnswer {
    int64_t players = 0;
    std::vector<BoardEntry> top;
    std::optional<BoardEntry> me;  // the name is the player's own
    std::string standing;          // the player's: "verified", "unverified"
    std::vector<BoardEntry> around;
};

struct TransferCode {
    std::string code;             // ABCDE-FGHJK
    std::string expires;          // when it runs out, as the player reads it ("2027/01/04 18:22")
    std::string url;              // what the QR code opens
    std::vector<std::string> qr;  // the modules, a row a string of '0' and '1', square
};

class Api {
public:
    template <class T>
    using Done = std::function<void(std::optional<T>, const ApiError&)>;

    // `http` null: every call answers at once that there is no server.
    explicit Api(Http* http) : http_(http) {}
    void setToken(std::string token) { token_ = std::move(token); }

    void registerPlayer(const engine::storage::StoreValues& profile, Done<Registered> done);
    void me(Done<Me> done);
    void upload(const std::string& pieceText, Done<Verdict> done);
    // board: "price" or "total"; span: "week" or "all".
    void board(const std::string& board, const std::string& span, Done<BoardAnswer> done);
    void transfer(Done<TransferCode> done);
    void redeem(const std::string& code, Done<Me> done);

    // The answers' reading, for tests.
    static std::optional<Me> readMe(const std::string& body, std::string& why);
    static std::optional<BoardAnswer> readBoard(const std::string& body, std::string& why);
    static std::optional<TransferCode> readTransfer(const std::string& body, std::string& why);
    static ApiError readError(const HttpResponse& response);

private:
    template <class T>
    void call(HttpRequest request, int okStatus,
              std::function<std::optional<T>(const HttpResponse&, std::string&)> read, Done<T> done);

    Http* http_;
    std::string token_;
};

}  // namespace online
