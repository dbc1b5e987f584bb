/*
 * Turns each call into one HTTP request and its answer into plain values. The public methods
 * choose path, body, expected status and reader; call() adds the token, sends, and sorts the
 * outcome into a value or an ApiError. The readers throw on the first thing that is not as
 * expected, and readJson() catches that and turns it into a reason, so the callback gets either a
 * complete value or none. The token must be set before a call that needs it, as it is copied into
 * the request when sending.
 */
#include "Api.h"

#include <ctime>

#include <nlohmann/json.hpp>

namespace online {

namespace {

using Json = nlohmann::json;

// A string field, or throws.
std::string text(const Json& j, const char* key, size_t maxBytes = 256) {
    // A missing key or a value that is not a string throws the library's exception, the length
    // check a std::string; readJson() catches both. The limit counts bytes, so 128 holds 42
    // characters of three bytes each.
    const std::string s = j.at(key).get<std::string>();
    if (s.size() > maxBytes) throw std::string(key) + " too long";
    return s;
}

Player player(const Json& j) {
    Player p{text(j, "player", 64), text(j, "name", 128), text(j, "standing", 32)};
    // The standing must be present but may be empty; the id and name may not.
    if (p.id.empty() || p.name.empty()) throw std::string("no player");
    return p;
}

BoardEntry entry(const Json& j) {
    BoardEntry e;
    e.rank = j.at("rank").get<int64_t>();
    // The name may be absent, as it can be for the player's own row.
    if (j.contains("name")) e.name = text(j, "name", 128);
    e.score = j.at("score").get<int64_t>();
    return e;
}

// A time of the server's (Unix seconds, or ISO 8601 with its offset) as "YYYY/MM/DD HH:MM":
// seconds in the player's own time zone, ISO as the server wrote it.
std::string readableTime(const Json& j) {
    char buf[32] = "";
    if (j.is_number_integer()) {
        const std::time_t t = j.get<int64_t>();
        std::tm local{};
        localtime_r(&t, &local);
        std::strftime(buf, sizeof buf, "%Y/%m/%d %H:%M", &local);
        return buf;
    }
    const std::string s = j.get<std::string>();
    // The length is tested first, so the fixed positions exist. "2027-01-04T18:22:05+09:00"
    // becomes "2027/01/04 18:22": seconds and offset are dropped, not converted.
    if (s.size() < 16 || s[4] != '-' || s[7] != '-' || s[10] != 'T' || s[13] != ':')
        throw std::string("expires: not a time");
    return s.substr(0, 4) + "/" + s.substr(5, 2) + "/" + s.substr(8, 2) + " " + s.substr(11, 5);
}

// Parsing runs with exceptions off, so broken text comes back as a discarded value. A reader must
// report failure by throwing a std::string or a Json exception, the two kinds caught here.
template <class T, class Read>
std::optional<T> readJson(const std::string& body, std::string& why, Read read) {
    Json j = Json::parse(body, nullptr, false);
    if (j.is_discarded() || !j.is_object()) {
        why = "the answer is not a JSON object";
        return std::nullopt;
    }
    try {
        return read(j);
    } catch (const std::string& w) {
        why = w;
    } catch (const Json::exception& e) {
        why = e.what();
    }
    return std::nullopt;
}

}  // namespace

// Gives every failure a code: "offline" without an answer, the server's own code when the body
// carries one, and "bad_answer" otherwise. An HTML page sent with status 502 ends as "bad_answer",
// "HTTP 502".
ApiError Api::readError(const HttpResponse& r) {
    ApiError e;
    e.status = r.status;
    e.retryAfter = r.retryAfter;
    if (!r.answered()) {
        e.code = "offline";
        e.reason = r.error.empty() ? "no answer" : r.error;
        return e;
    }
    Json j = Json::parse(r.body, nullptr, false);
    // A body that did not parse is not an object, so this one test covers it too.
    if (j.is_object() && j.contains("error") && j["error"].is_string()) {
        e.code = j["error"].get<std::string>();
        if (j.contains("reason") && j["reason"].is_string()) e.reason = j["reason"].get<std::string>();
        // A refused piece names its first difference.
        if (e.code == "mismatch" && j.contains("field") && j["field"].is_string())
            e.reason = "piece " + j.value("seq", Json(0)).dump() + ", save " + j.value("save", Json(0)).dump() + ": " +
                       j["field"].get<std::string>() + (e.reason.empty() ? "" : " (" + e.reason + ")");
    } else {
        e.code = "bad_answer";
        e.reason = "HTTP " + std::to_string(r.status);
    }
    if (e.code.size() > 64) e.code.resize(64);
    if (e.reason.size() > 300) e.reason.resize(300);
    return e;
}

template <class T>
void Api::call(HttpRequest request, int okStatus,
               std::function<std::optional<T>(const HttpResponse&, std::string&)> read, Done<T> done) {
    request.token = token_;
    // Here the callback runs before call() returns, so callers must be ready for that.
    if (!http_) return done(std::nullopt, readError({}));
    // The lambda does not capture this: it carries the reader and callback itself and uses only
    // static functions.
    http_->send(std::move(request), [okStatus, read = std::move(read), done = std::move(done)](HttpResponse r) {
        // A call that expects 201 takes 200 as well, for something that already existed; one that
        // expects 200 takes nothing else.
        if (r.status != okStatus && !(okStatus == 201 && r.status == 200)) return done(std::nullopt, readError(r));
        std::string why;
        std::optional<T> value = read(r, why);
        // The real status is kept, so an unreadable answer with 200 is not one that later() calls
        // worth repeating.
        if (!value) return done(std::nullopt, ApiError{r.status, "bad_answer", why, 0});
        done(std::move(value), ApiError{r.status, {}, {}, 0});
    });
}

void Api::registerPlayer(const engine::storage::StoreValues& profile, Done<Registered> done) {
    HttpRequest r{"POST", "/api/v1/players", Json({{"profile", journal::profileJson(profile)}}).dump(), {}};
    call<Registered>(
        std::move(r), 201,
        [](const HttpResponse& res, std::string& why) {
            return readJson<Registered>(res.body, why, [&](const Json& j) {
                const Json& seed = j.at("seed");
                // Negative numbers and fractions fail the first test, 4294967296 the second, so
                // the narrowing below loses nothing.
                if (!seed.is_number_unsigned() || seed.get<uint64_t>() > UINT32_MAX)
                    throw std::string("seed: not a 32-bit seed");
                return Registered{player(j), uint32_t(seed.get<uint64_t>()), res.status == 201};
            });
        },
        std::move(done));
}

// Reads the answer of both me() and redeem(). One missing or malformed part refuses the whole, so
// a caller never gets half a profile.
std::optional<Me> Api::readMe(const std::string& body, std::string& why) {
    return readJson<Me>(body, why, [&](const Json& j) {
        Me me;
        me.player = player(j);
        me.readOnly = j.at("readOnly").get<bool>();
        const Json& chain = j.at("chain");
        me.seq = chain.at("seq").get<int64_t>();
        me.taken = chain.at("taken").get<int64_t>();
        // Anything but null or false counts as broken, so an object or string describing the break
        // does too.
        me.broken = !chain.at("broken").is_null() && chain.at("broken") != false;
        auto random = journal::chainRandomFromJson(chain.at("random"));
        if (!random) throw std::string("chain.random: not a seed or a random state");
        me.random = *random;
        auto profile = journal::profileFromJson(j.at("profile"));
        if (!profile) throw std::string("profile: not the profile's 16 keys");
        me.profile = *profile;
        for (const Json& a : j.at("achievements"))
            me.achievements.emplace_back(text(a, "id", 64), a.at("at").get<int64_t>());
        return me;
    });
}

void Api::me(Done<Me> done) {
    call<Me>(
        HttpRequest{"GET", "/api/v1/me", {}, {}}, 200,
        [](const HttpResponse& res, std::string& why) { return readMe(res.body, why); }, std::move(done));
}

// The piece is sent exactly as given. A duplicate is a success like an accepted piece, told apart
// by the flag, so sending a piece again after a lost answer does no harm to the caller's flow; any
// other verdict is an error.
void Api::upload(const std::string& pieceText, Done<Verdict> done) {
    call<Verdict>(
        HttpRequest{"POST", "/api/v1/journal", pieceText, {}}, 200,
        [](const HttpResponse& res, std::string& why) {
            return readJson<Verdict>(res.body, why, [](const Json& j) {
                const std::string verdict = text(j, "verdict", 32);
                if (verdict != "accepted" && verdict != "duplicate") throw "verdict " + verdict;
                return Verdict{verdict == "duplicate", j.at("seq").get<int64_t>(), j.at("taken").get<int64_t>()};
            });
        },
        std::move(done));
}

std::optional<BoardAnswer> Api::readBoard(const std::string& body, std::string& why) {
    return readJson<BoardAnswer>(body, why, [](const Json& j) {
        BoardAnswer b;
        b.players = j.at("players").get<int64_t>();
        for (const Json& row : j.at("top")) b.top.push_back(entry(row));
        // The player's own: its standing, and its rank and score once it is on the board.
        if (j.contains("me") && !j["me"].is_null()) {
            // A player not yet ranked, with standing "unverified" and rank null, gets the standing
            // but leaves the entry empty.
            const Json& me = j["me"];
            if (me.contains("standing")) b.standing = text(me, "standing", 32);
            if (me.contains("rank") && !me["rank"].is_null()) b.me = entry(me);
        }
        if (j.contains("around"))
            for (const Json& row : j["around"]) b.around.push_back(entry(row));
        // Each list may hold 100 rows; one more in either refuses the whole answer.
        if (b.top.size() > 100 || b.around.size() > 100) throw std::string("too many rows");
        return b;
    });
}

void Api::board(const std::string& board, const std::string& span, Done<BoardAnswer> done) {
    call<BoardAnswer>(
        HttpRequest{"GET", "/api/v1/boards/" + board + "?span=" + span, {}, {}}, 200,
        [](const HttpResponse& res, std::string& why) { return readBoard(res.body, why); }, std::move(done));
}

// Checks the code's shape fully, so that drawing can index rows and columns by the row count
// alone: size 21 needs exactly 21 rows of 21 characters, each '0' or '1'.
std::optional<TransferCode> Api::readTransfer(const std::string& body, std::string& why) {
    return readJson<TransferCode>(body, why, [](const Json& j) {
        TransferCode t;
        t.code = text(j, "code", 32);
        t.expires = readableTime(j.at("expires"));
        t.url = text(j, "url", 512);
        const Json& qr = j.at("qr");
        const size_t size = qr.at("size").get<size_t>();
        // 177 modules is the side of the largest standard QR code.
        if (size == 0 || size > 177) throw std::string("qr.size out of range");
        for (const Json& row : qr.at("rows")) {
            std::string r = row.get<std::string>();
            if (r.size() != size || r.find_first_not_of("01") != std::string::npos)
                throw std::string("qr.rows: not a row of the code");
            t.qr.push_back(std::move(r));
        }
        if (t.qr.size() != size) throw std::string("qr.rows: not square");
        return t;
    });
}

void Api::transfer(Done<TransferCode> done) {
    call<TransferCode>(
        HttpRequest{"POST", "/api/v1/transfer", "{}", {}}, 201,
        [](const HttpResponse& res, std::string& why) { return readTransfer(res.body, why); }, std::move(done));
}

void Api::redeem(const std::string& code, Done<Me> done) {
    // Building the body through Json escapes the typed code, so a quotation mark in it stays part
    // of the string.
    call<Me>(
        HttpRequest{"POST", "/api/v1/transfer/redeem", Json({{"code", code}}).dump(), {}}, 200,
        [](const HttpResponse& res, std::string& why) { return readMe(res.body, why); }, std::move(done));
}

}  // namespace online
