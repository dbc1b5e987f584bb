/*
 * Answers the requests of the service: registration, uploads, boards, transfers, restarts and
 * deletion. A token hash leads through devices to a player and tells whether that device may
 * write. Pieces form a chain per player: upload checks a piece against the stored state, has it
 * replayed outside a transaction, and then writes only if the chain has not moved meanwhile.
 * Transaction bodies hand their answer out by setting a captured reply.
 */
#include "Service.h"

#include <ctime>

#include "Boards.h"
#include "Names.h"
#include "Qr.h"
#include "Secrets.h"

namespace server {

namespace {

using nlohmann::json;

// One row of players. profile and chainRandom are where the next piece starts; pieceProfile and
// pieceRandom are where the last taken piece started, kept so that a longer upload of the same
// session can be replayed from its beginning. An empty pieceProfile means that this session is
// closed.
struct PlayerRow {
    int64_t id = 0;
    std::string name, standing, profile;
    int64_t chainSeq = 0, chainTaken = 0;
    std::string chainRandom, pieceProfile, pieceRandom, pieceDigests;
    std::optional<int64_t> brokenSeq, brokenSave, brokenAt, restartedAt;
};

struct DeviceRow {
    int64_t player = 0;
    bool writer = false;
};

// Another request changed the chain between our look and our write.
struct ChainMoved {};

std::optional<PlayerRow> loadPlayer(SqlTx& tx, int64_t id) {
    // The columns are read by position below, so the SELECT list and the indexes have to change
    // together.
    auto r = tx.query(
        "SELECT id, name, standing, profile, chain_seq, chain_taken, chain_random, piece_profile,"
        " piece_random, piece_digests, broken_seq, broken_save, broken_at, restarted_at"
        " FROM players WHERE id = $1",
        {id});
    if (r.empty()) return std::nullopt;
    const SqlRow& row = r[0];
    PlayerRow p;
    p.id = asInt(row[0]);
    p.name = asText(row[1]);
    p.standing = asText(row[2]);
    p.profile = asText(row[3]);
    p.chainSeq = asInt(row[4]);
    p.chainTaken = asInt(row[5]);
    p.chainRandom = asText(row[6]);
    p.pieceProfile = asText(row[7]);
    p.pieceRandom = asText(row[8]);
    p.pieceDigests = asText(row[9]);
    p.brokenSeq = asOptionalInt(row[10]);
    p.brokenSave = asOptionalInt(row[11]);
    p.brokenAt = asOptionalInt(row[12]);
    p.restartedAt = asOptionalInt(row[13]);
    return p;
}

std::optional<DeviceRow> loadDevice(SqlTx& tx, const std::string& hash) {
    auto r = tx.query("SELECT player_id, writer FROM devices WHERE token_hash = $1", {hash});
    if (r.empty()) return std::nullopt;
    return DeviceRow{asInt(r[0][0]), asInt(r[0][1]) != 0};
}

std::string encodeProfile(const StoreValues& values) {
    return engine::storage::format::encode(values).value_or(std::string());
}

// Bytes that do not decode give a value-initialised StoreValues, not an error.
StoreValues decodeProfile(const std::string& bytes) {
    auto d = engine::storage::format::decode(bytes);
    return d.ok ? d.values : StoreValues{};
}

// Text that is not JSON, or not a random state, gives an empty ChainRandom; the parse is told not
// to throw.
ChainRandom parseRandom(const std::string& text) {
    json j = json::parse(text, nullptr, false);
    auto r = j.is_discarded() ? std::nullopt : chainRandomFromJson(j);
    return r.value_or(ChainRandom{});
}

// Keeps the order, because upload compares the digests with the saves index by index.
std::vector<std::string> parseDigests(const std::string& text) {
    json j = json::parse(text, nullptr, false);
    if (!j.is_array()) return {};
    std::vector<std::string> out;
    for (const auto& d : j)
        if (d.is_string()) out.push_back(d.get<std::string>());
    return out;
}

json chainJson(const PlayerRow& p) {
    json broken = nullptr;
    if (p.brokenSeq)
        broken = {{"seq", *p.brokenSeq}, {"save", p.brokenSave.value_or(0)}, {"at", p.brokenAt.value_or(0)}};
    json random = json::parse(p.chainRandom, nullptr, false);
    return {{"seq", p.chainSeq},
            {"taken", p.chainTaken},
            {"random", random.is_discarded() ? json() : random},
            {"broken", broken}};
}

// The player id goes out as text: it can take 63 bits, while a reader that holds JSON numbers as
// doubles is exact only up to 2^53.
json playerJson(SqlTx& tx, const PlayerRow& p, bool writer) {
    json achievements = json::array();
    for (const SqlRow& r : tx.query("SELECT id, at FROM achievements WHERE player_id = $1 ORDER BY at, id", {p.id}))
        achievements.push_back({{"id", asText(r[0])}, {"at", asInt(r[1])}});
    return {{"player", std::to_string(p.id)}, {"name", p.name},
            {"standing", p.standing},         {"readOnly", !writer},
            {"chain", chainJson(p)},          {"profile", profileJson(decodeProfile(p.profile))},
            {"profileStore", p.profile},  // the store file's bytes, for a device that takes the profile over
            {"achievements", achievements}};
}

// The shift clears the sign bit and the or sets the lowest one, so an id is odd. That leaves 0
// free for board to pass when there is no caller.
int64_t newId() { return int64_t(randomU64() >> 1) | 1; }  // positive, never 0

// A player's rows and name, all gone.
void deletePlayerRows(SqlTx& tx, int64_t id) {
    // The schema has no foreign keys, so nothing is deleted along with the player by itself: a new
    // table with a player_id needs its own line here. The scores are left to boards::removePlayer.
    boards::removePlayer(tx, id);
    tx.exec("DELETE FROM achievements WHERE player_id = $1", {id});
    tx.exec("DELETE FROM pieces WHERE player_id = $1", {id});
    tx.exec("DELETE FROM transfers WHERE player_id = $1", {id});
    tx.exec("DELETE FROM devices WHERE player_id = $1", {id});
    tx.exec("DELETE FROM players WHERE id = $1", {id});
}

Reply unknownPlayer() {
    return errorReply(401, "unknown_player", "no player has this secret; register first (POST /api/v1/players)");
}

}  // namespace

Reply errorReply(int status, const std::string& code, const std::string& reason) {
    Reply r;
    r.status = status;
    r.body = {{"error", code}, {"reason", reason}};
    return r;
}

Service::Service(Database& db, Replayer& replayer, ServiceConfig config, Clock clock)
    : db_(db), replayer_(replayer), config_(std::move(config)), clock_(std::move(clock)) {
    // Seconds since the epoch, the unit of the time columns and of the config's durations; a clock
    // passed in has to count the same way.
    if (!clock_) clock_ = [] { return int64_t(std::time(nullptr)); };
}

// Can be repeated: a token hash already known gets its player back, a new one gets a player and
// status 201. An empty body counts as an empty object and means the default profile.
Reply Service::registerPlayer(const std::string& tokenHash, const std::string& body) {
    StoreValues profile = defaultProfile();
    json j = body.empty() ? json::object() : json::parse(body, nullptr, false);
    if (j.is_discarded() || !j.is_object()) return errorReply(400, "bad_json", "the body is not a JSON object");
    for (const auto& [key, value] : j.items())
        if (key != "profile") return errorReply(400, "bad_request", key + ": not a field of a registration");
    if (j.contains("profile")) {
        auto given = profileFromJson(j["profile"]);
        if (!given) return errorReply(400, "bad_request", "profile: not the 16 keys of the profile with their types");
        profile = *given;
    }
    // Decides the standing: a start from the default profile is verified, a profile brought along
    // is unverified, and upload then keeps its scores off the boards.
    const bool fresh = profile == defaultProfile();
    Reply reply;
    db_.transact([&](SqlTx& tx) {
        // Cleared first, so that nothing an earlier run of this body had set could stay in the
        // answer.
        reply = Reply{};
        if (auto device = loadDevice(tx, tokenHash)) {
            auto p = loadPlayer(tx, device->player);
            if (!p) throw DatabaseUnavailable("a device of a player that is gone");
            reply.body = {{"player", std::to_string(p->id)}, {"name", p->name}, {"standing", p->standing}};
            const ChainRandom r = parseRandom(p->chainRandom);
            // The seed is told again only until the first piece is taken; after that chain_random
            // holds the state the last piece ended in.
            if (p->chainSeq == 0 && r.seed) reply.body["seed"] = *r.seed;
            return;
        }
        const int64_t id = newId(), now = clock_();
        const uint32_t seed = uint32_t(randomBelow(uint64_t(1) << 32));
        const std::string standing = fresh ? "verified" : "unverified";
        const std::string bytes = encodeProfile(profile);
        std::string name;
        // A name already taken is drawn again; a pair running full gets a digit more.
        for (int attempt = 0; attempt < 64 && name.empty(); ++attempt) {
            // The argument grows by one every 16 tries: 4 for tries 0 to 15, 5 for 16 to 31, and 7
            // for the last 16.
            const std::string candidate = newDisplayName(4 + attempt / 16);
            // exec gives the number of rows written: 1 means the name was free, 0 that it was
            // taken and the insert was skipped. The conflict clause names the name column alone,
            // so a clash of ids is not skipped this way.
            if (tx.exec("INSERT INTO players (id, name, created_at, standing, profile, chain_seq, chain_taken,"
                        " chain_random, piece_profile, piece_random, piece_digests)"
                        " VALUES ($1, $2, $3, $4, $5, 0, 0, $6, '', '', '[]') ON CONFLICT (name) DO NOTHING",
                        {id, candidate, now, standing, bytes, chainRandomJson(ChainRandom{seed, {}}).dump()}) == 1)
                name = candidate;
        }
        if (name.empty()) throw DatabaseUnavailable("no free display name");
        tx.exec("INSERT INTO devices (token_hash, player_id, writer, created_at) VALUES ($1, $2, 1, $3)",
                {tokenHash, id, now});
        reply.status = 201;
        reply.body = {{"player", std::to_string(id)}, {"name", name}, {"seed", seed}, {"standing", standing}};
    });
    return reply;
}

Reply Service::me(const std::string& tokenHash) {
    Reply reply;
    db_.transact(
        [&](SqlTx& tx) {
            // Starts as the 401 and is replaced only when both the device and its player are
            // found.
            reply = unknownPlayer();
            auto device = loadDevice(tx, tokenHash);
            auto p = device ? loadPlayer(tx, device->player) : std::nullopt;
            if (p) reply = Reply{200, playerJson(tx, *p, device->writer)};
        },
        false);
    return reply;
}

// Works in three steps: a short transaction reads the state, the checks and the replay run without
// one, and a second transaction writes. The state may change during the replay, so the writes at
// the end repeat the chain position read here in their WHERE clauses.
Reply Service::upload(const std::string& tokenHash, const std::string& body) {
    PieceError error;
    std::optional<Piece> piece = parsePiece(body, config_.limits, error);
    if (!piece) return errorReply(error.status, error.code, error.reason);

    std::optional<DeviceRow> device;
    std::optional<PlayerRow> player;
    db_.transact(
        [&](SqlTx& tx) {
            device = loadDevice(tx, tokenHash);
            player = device ? loadPlayer(tx, device->player) : std::nullopt;
        },
        false);
    if (!player) return unknownPlayer();
    if (!device->writer)
        return errorReply(403, "read_only", "this profile was carried to another device; this one only reads it");
    const PlayerRow& p = *player;
    // A broken chain takes nothing more until restart clears the mark.
    if (p.brokenSeq) {
        Reply r = errorReply(409, "chain_broken", "a piece of this profile did not replay to its figures");
        r.body["chain"] = chainJson(p);
        return r;
    }
    const std::vector<std::string> taken = parseDigests(p.pieceDigests);
    // A duplicate is a 200 with nothing taken, so a client that sends a piece again after losing
    // the answer can simply go on.
    auto duplicate = [&] {
        return Reply{200, {{"verdict", "duplicate"}, {"seq", piece->seq}, {"taken", 0}, {"chain", chainJson(p)}}};
    };
    if (piece->seq < p.chainSeq) return duplicate();
    bool extend = false;
    // With chain_seq at 7, an upload of 7 may lengthen that session, 8 is the next piece, 9 is out
    // of order and 6 was answered above.
    if (piece->seq == p.chainSeq) {
        // The same session again: what it adds is replayed, what it repeats must be the same.
        if (p.pieceProfile.empty()) return duplicate();  // closed by a transfer or a restart
        // No more saves than were taken before, so comparing digests is enough and no replay is
        // needed. With 3 taken, a piece of 2 matching saves is a duplicate, while one of 5 goes on
        // to the replay.
        if (piece->saves.size() <= taken.size()) {
            for (size_t i = 0; i < piece->saves.size(); ++i)
                if (figuresDigest(piece->saves[i]) != taken[i])
                    return errorReply(409, "conflict", "save " + std::to_string(i) + " differs from the one taken");
            return duplicate();
        }
        extend = true;
    } else if (piece->seq != p.chainSeq + 1) {
        Reply r =
            errorReply(409, "out_of_order", "the next piece of this profile is " + std::to_string(p.chainSeq + 1));
        r.body["expected"] = p.chainSeq + 1;
        return r;
    }
    // A longer upload contains its earlier saves again, so it is replayed from where the session
    // began and not from where those saves led.
    const ReplayStart start = extend ? ReplayStart{decodeProfile(p.pieceProfile), parseRandom(p.pieceRandom)}
                                     : ReplayStart{decodeProfile(p.profile), parseRandom(p.chainRandom)};
    // A replay from another state could not be held against the claimed figures. The answer
    // carries the server's start instead, and the chain is not marked broken.
    if (piece->startProfile != start.profile || !(piece->startRandom == start.random)) {
        Reply r =
            errorReply(409, "start_differs", "the piece starts from another profile or random state than the server's");
        r.body["start"] = {{"profile", profileJson(start.profile)}, {"random", chainRandomJson(start.random)}};
        return r;
    }

    ReplayOutcome o;
    try {
        // This can wait for a free worker and then for the whole replay, so no transaction may be
        // open around it.
        o = replayer_.run(std::string(body), start);
    } catch (const ReplayBusy& busy) {
        Reply r = errorReply(503, "unavailable", busy.what());
        // Nothing has been written at this point, so the same piece can be sent again unchanged.
        r.retryAfter = 5;
        return r;
    }

    // The verdict: the first save whose figures differ, or a replay that failed.
    std::string field, reason;
    // Ends as the index of the save in question: the first that differs, or the shorter count when
    // only the counts differ. With 3 saves replayed and 5 claimed, it is 3.
    size_t at = 0;
    if (!o.ok) {
        field = "replay";
        reason = o.error;
        at = o.saves.size();
    } else {
        for (; at < o.saves.size() && at < piece->saves.size(); ++at) {
            field = firstDifference(o.saves[at], piece->saves[at]);
            if (!field.empty()) break;
        }
        if (field.empty() && o.saves.size() != piece->saves.size()) {
            field = "saves";
            reason = "the replay made " + std::to_string(o.saves.size()) + " saves, the piece claims " +
                     std::to_string(piece->saves.size());
        }
    }
    // The replay agrees with the piece, but the piece may tell its beginning differently from the
    // one taken before. The index stays in range: the two counts are equal here, and a longer
    // upload has more saves than were taken.
    if (field.empty() && extend) {
        for (size_t i = 0; i < taken.size(); ++i)
            if (figuresDigest(o.saves[i]) != taken[i])
                return errorReply(409, "conflict", "save " + std::to_string(i) + " differs from the one taken");
    }
    const int64_t now = clock_();
    if (!field.empty()) {
        // Marks the chain only if it still stands where it was read and is not broken already;
        // otherwise no row matches. The profile and the chain position stay at the last good
        // state, from which restart goes on.
        db_.transact([&](SqlTx& tx) {
            tx.exec(
                "UPDATE players SET broken_seq = $1, broken_save = $2, broken_at = $3"
                " WHERE id = $4 AND chain_seq = $5 AND chain_taken = $6 AND broken_seq IS NULL",
                {piece->seq, int64_t(at), now, p.id, p.chainSeq, p.chainTaken});
        });
        Reply r = errorReply(422, "mismatch",
                             reason.empty() ? "save " + std::to_string(at) + " replays to another " + field : reason);
        r.body["seq"] = piece->seq;
        r.body["save"] = at;
        r.body["field"] = field;
        // Null when the index lies past that side's saves, as for the shorter side when the counts
        // differ.
        r.body["server"] = at < o.saves.size() ? figuresJson(o.saves[at]) : json();
        r.body["client"] = at < piece->saves.size() ? figuresJson(piece->saves[at]) : json();
        return r;
    }

    // Taken: the profile, the chain and the boards move on together.
    const size_t before = extend ? taken.size() : 0;
    // Covers the whole session, the saves taken earlier included, because the new list replaces
    // the stored one and the next upload is compared with it from index 0.
    json digests = json::array();
    for (const SaveFigures& s : o.saves) digests.push_back(figuresDigest(s));
    const std::string profileBytes = o.profileBytes.empty() ? encodeProfile(o.saves.back().values) : o.profileBytes;
    const std::string pieceDigest = sha256Hex(pieceText(*piece));
    // A copy carrying the chain values written below, so that the answer can show the new chain
    // without reading it again.
    PlayerRow after = p;
    after.chainSeq = piece->seq;
    after.chainTaken = int64_t(o.saves.size());
    after.chainRandom = randomJson(o.saves.back().random).dump();
    try {
        db_.transact([&](SqlTx& tx) {
            // Two uploads of one session may have been replayed side by side. If the first moves
            // chain_taken from 3 to 5, the second still looks for 3, changes no row and throws
            // before the boards or achievements are touched.
            if (tx.exec(
                    "UPDATE players SET profile = $1, chain_seq = $2, chain_taken = $3, chain_random = $4,"
                    " piece_profile = $5, piece_random = $6, piece_digests = $7"
                    " WHERE id = $8 AND chain_seq = $9 AND chain_taken = $10 AND broken_seq IS NULL",
                    {profileBytes, after.chainSeq, after.chainTaken, after.chainRandom, encodeProfile(start.profile),
                     chainRandomJson(start.random).dump(), digests.dump(), p.id, p.chainSeq, p.chainTaken}) != 1)
                throw ChainMoved{};
            // A longer upload has the same player and seq, so it overwrites the row of the shorter
            // one.
            tx.exec(
                "INSERT INTO pieces (player_id, seq, digest, saves, frames, taken_at) VALUES ($1, $2, $3, $4, $5, $6)"
                " ON CONFLICT (player_id, seq) DO UPDATE SET digest = excluded.digest, saves = excluded.saves,"
                " frames = excluded.frames, taken_at = excluded.taken_at",
                {p.id, piece->seq, pieceDigest, int64_t(o.saves.size()), int64_t(piece->frames), now});
            // A profile whose past the server never saw is kept off the everyone boards.
            if (p.standing == "verified") {
                // The week is that of the server's clock after the replay; the piece has no say in
                // it.
                const int64_t week = boards::weekStart(now);
                // Skips the saves an earlier upload brought in, so that their scores are not
                // submitted again. With 3 taken and 5 in the piece, only indexes 3 and 4 are sent.
                for (size_t i = before; i < o.saves.size(); ++i) {
                    for (const auto& [score, key] : o.saves[i].sent) {
                        const int64_t board = boards::boardOfKey(key);
                        // A key that belongs to no board gives 0 and is passed over.
                        if (!board) continue;
                        boards::submit(tx, board, boards::kAllTime, p.id, score, now);
                        boards::submit(tx, board, week, p.id, score, now);
                    }
                }
            }
            // An achievement already stored keeps its first time, which matters when a longer
            // upload replays the beginning of its session.
            for (const std::string& id : o.achievements)
                tx.exec("INSERT INTO achievements (player_id, id, at) VALUES ($1, $2, $3) ON CONFLICT DO NOTHING",
                        {p.id, id, now});
        });
    } catch (const ChainMoved&) {
        return errorReply(409, "conflict", "another upload moved this profile's chain at the same time; send it again");
    }
    return Reply{200,
                 {{"verdict", "accepted"},
                  {"seq", piece->seq},
                  {"taken", int64_t(o.saves.size() - before)},
                  {"chain", chainJson(after)}}};
}

// Works without a player too: an empty or unknown token hash still gets the board, with me as null
// and nothing around it.
Reply Service::board(const std::string& tokenHash, const std::string& which, const std::string& span, int limit) {
    const int64_t board = which == "price" ? int64_t(boards::Price) : which == "total" ? int64_t(boards::Total) : 0;
    if (!board) return errorReply(404, "not_found", "the boards are price and total");
    if (span != "all" && span != "week") return errorReply(400, "bad_request", "span: all or week");
    if (limit < 1 || limit > config_.topLimit)
        return errorReply(400, "bad_request", "limit: 1 to " + std::to_string(config_.topLimit));
    const int64_t week = boards::weekStart(clock_());
    const int64_t period = span == "all" ? boards::kAllTime : week;
    Reply reply;
    db_.transact(
        [&](SqlTx& tx) {
            // The caller and its entry in one look, the board in one more.
            struct Me {
                int64_t id;
                std::string name, standing;
                std::optional<boards::Entry> entry;
            };
            std::optional<Me> me;
            if (!tokenHash.empty()) {
                // The LEFT JOIN keeps a player who has no score on this board and period; the
                // score is then NULL and the entry stays empty.
                auto r = tx.query(
                    "SELECT p.id, p.name, p.standing, s.score, s.at FROM devices d"
                    " JOIN players p ON p.id = d.player_id"
                    " LEFT JOIN scores s ON s.player_id = p.id AND s.board = $2 AND s.period = $3"
                    " WHERE d.token_hash = $1",
                    {tokenHash, board, period});
                if (!r.empty()) {
                    me = Me{asInt(r[0][0]), asText(r[0][1]), asText(r[0][2]), std::nullopt};
                    if (auto score = asOptionalInt(r[0][3])) me->entry = boards::Entry{*score, asInt(r[0][4])};
                }
            }
            const boards::View v =
                boards::view(tx, board, period, limit, me ? me->id : 0, me ? me->entry : std::nullopt, config_.around);
            auto rowJson = [&](const boards::Row& r) {
                json j = {{"rank", r.rank}, {"name", me && r.player == me->id ? me->name : r.name}, {"score", r.score}};
                if (me && r.player == me->id) j["me"] = true;
                return j;
            };
            json top = json::array(), around = json::array(), mine = nullptr;
            for (const boards::Row& r : v.top) top.push_back(rowJson(r));
            if (me) {
                // A known caller without an entry still learns its standing, with null for rank
                // and score. An unverified profile is such a case, since upload submits nothing
                // for it.
                mine = {{"rank", nullptr}, {"score", nullptr}, {"standing", me->standing}};
                if (me->entry) {
                    mine["rank"] = v.rank;
                    mine["score"] = me->entry->score;
                    for (const boards::Row& r : v.around) around.push_back(rowJson(r));
                }
            }
            reply = Reply{200,
                          {{"board", which},
                           {"span", span},
                           {"since", span == "week" ? json(boards::weekStartText(week)) : json()},
                           {"players", v.players},
                           {"top", top},
                           {"me", mine},
                           {"around", around}}};
        },
        false);
    return reply;
}

// Only the hash of the code is stored, so the code and the url that contains it cannot be given
// out again later; asking again makes a new one.
Reply Service::transfer(const std::string& tokenHash) {
    Reply reply;
    const std::string code = newTransferCode();
    const std::string url = config_.publicUrl + "/?transfer=" + code;
    const int64_t expires = clock_() + config_.transferSeconds;
    db_.transact([&](SqlTx& tx) {
        auto device = loadDevice(tx, tokenHash);
        if (!device) {
            reply = unknownPlayer();
            return;
        }
        if (!device->writer) {
            reply = errorReply(403, "read_only", "this profile was carried to another device already");
            return;
        }
        // player_id is unique in transfers, so a new code takes the place of the player's last
        // one, which stops working.
        tx.exec(
            "INSERT INTO transfers (code_hash, player_id, expires_at) VALUES ($1, $2, $3)"
            " ON CONFLICT (player_id) DO UPDATE SET code_hash = excluded.code_hash, expires_at = excluded.expires_at",
            {sha256Hex(code), device->player, expires});
        reply = Reply{201,
                      {{"code", shownTransferCode(code)},
                       {"expires", expires},
                       {"url", url},
                       {"qr", {{"size", 0}, {"rows", json::array()}}}}};
    });
    // The picture needs no database, so it is drawn after the transaction and only for a success;
    // the empty qr above holds its place until then.
    if (reply.status == 201) {
        const std::vector<std::string> rows = qrRows(url);
        reply.body["qr"] = {{"size", rows.size()}, {"rows", rows}};
    }
    return reply;
}

// Makes the calling device the writer of the code's profile and turns the earlier devices into
// readers. Refusals return instead of throwing, so they have to come before the first change to
// the devices: a return would not undo it.
Reply Service::redeem(const std::string& tokenHash, const std::string& body) {
    json j = json::parse(body, nullptr, false);
    if (j.is_discarded() || !j.is_object() || !j.contains("code") || !j["code"].is_string() || j.size() != 1)
        return errorReply(400, "bad_request", "the body is {\"code\": \"ABCDE-FGHJK\"}");
    // Typing is brought to the stored form first, because the lookup goes by hash and one
    // different character would miss.
    const std::optional<std::string> code = normalTransferCode(j["code"].get<std::string>());
    if (!code) return errorReply(404, "no_such_code", "that is not a transfer code");
    Reply reply;
    const int64_t now = clock_();
    db_.transact([&](SqlTx& tx) {
        auto found = tx.query("SELECT player_id, expires_at FROM transfers WHERE code_hash = $1", {sha256Hex(*code)});
        if (found.empty()) {
            reply = errorReply(404, "no_such_code", "no transfer has this code (used, replaced or never made)");
            return;
        }
        const int64_t player = asInt(found[0][0]);
        // A code still works in the very second it expires. Once it is past, the row is removed,
        // so another try with the same code finds nothing and gets the 404.
        if (asInt(found[0][1]) < now) {
            tx.exec("DELETE FROM transfers WHERE player_id = $1", {player});
            reply = errorReply(410, "code_expired", "this code was valid for 24 hours; make a new one");
            return;
        }
        if (auto device = loadDevice(tx, tokenHash)) {
            if (device->writer && device->player == player) {
                reply = errorReply(403, "transfer_own", "this device holds that profile already");
                return;
            }
            if (device->writer) {
                // A new device registers at its first start: that empty profile gives way.
                auto own = loadPlayer(tx, device->player);
                // A chain_seq above 0 means that pieces were taken, and such a profile is not
                // dropped silently. At 0 there is no taken piece to lose.
                if (own && own->chainSeq > 0) {
                    reply = errorReply(409, "device_in_use", "this device has a profile of its own; delete it first");
                    return;
                }
                if (own) deletePlayerRows(tx, own->id);
            }
            // A device a profile was carried away from only read it; the profile stays
            // with the device that writes it, and this one takes the code's.
            tx.exec("DELETE FROM devices WHERE token_hash = $1", {tokenHash});
        }
        // Has to come before the insert: it takes the right to write from the player's present
        // devices, and the new row is then the one writer. After the insert it would lock out the
        // new device too.
        tx.exec("UPDATE devices SET writer = 0 WHERE player_id = $1", {player});
        tx.exec("INSERT INTO devices (token_hash, player_id, writer, created_at) VALUES ($1, $2, 1, $3)",
                {tokenHash, player, now});
        // Makes the code good for one use.
        tx.exec("DELETE FROM transfers WHERE player_id = $1", {player});
        // The old device's unfinished session stays behind: the new one starts the next piece.
        tx.exec("UPDATE players SET piece_profile = '' WHERE id = $1", {player});
        // Read again after the updates, so that the answer shows the row as it now stands.
        auto p = loadPlayer(tx, player);
        reply = Reply{200, playerJson(tx, *p, true)};
    });
    return reply;
}

// Lets a player go on after a mismatch, from the last good profile and with a new seed. Only the
// writing device may do it, only while the chain is broken, and not again within
// config_.restartSeconds.
Reply Service::restart(const std::string& tokenHash) {
    Reply reply;
    const int64_t now = clock_();
    const uint32_t seed = uint32_t(randomBelow(uint64_t(1) << 32));
    db_.transact([&](SqlTx& tx) {
        auto device = loadDevice(tx, tokenHash);
        auto p = device ? loadPlayer(tx, device->player) : std::nullopt;
        if (!p) {
            reply = unknownPlayer();
            return;
        }
        if (!device->writer) {
            reply = errorReply(403, "read_only", "this profile was carried to another device");
            return;
        }
        if (!p->brokenSeq) {
            reply = errorReply(409, "not_broken", "the chain of this profile is whole");
            return;
        }
        if (p->restartedAt && now - *p->restartedAt < config_.restartSeconds) {
            reply = errorReply(409, "restart_too_soon", "a broken chain may be restarted once a week");
            return;
        }
        // chain_seq and profile stay as they are. If 7 was the last piece taken, the next is 8,
        // whether 8 itself broke the chain or a longer upload of 7 did. The emptied piece_profile
        // closes 7, so sending it again counts as a duplicate.
        tx.exec(
            "UPDATE players SET chain_random = $1, chain_taken = 0, piece_profile = '', piece_digests = '[]',"
            " broken_seq = NULL, broken_save = NULL, broken_at = NULL, restarted_at = $2 WHERE id = $3",
            {chainRandomJson(ChainRandom{seed, {}}).dump(), now, p->id});
        reply =
            Reply{200, {{"seed", seed}, {"seq", p->chainSeq + 1}, {"profile", profileJson(decodeProfile(p->profile))}}};
    });
    return reply;
}

Reply Service::remove(const std::string& tokenHash) {
    Reply reply;
    db_.transact([&](SqlTx& tx) {
        auto device = loadDevice(tx, tokenHash);
        if (!device) {
            reply = unknownPlayer();
            return;
        }
        // The device rows of the player go as well, so its other devices are answered as unknown
        // from then on.
        deletePlayerRows(tx, device->player);
        reply = Reply{200, {{"deleted", true}}};
    });
    return reply;
}

// Clears out what has run its course and can be called at any time, since it depends on the clock
// alone.
void Service::sweep() {
    const int64_t now = clock_();
    db_.transact([&](SqlTx& tx) {
        // The cut lies 7 * 86400 = 604800 seconds before the start of the current week, so last
        // week's boards are kept beside this week's.
        boards::dropWeeksBefore(tx, boards::weekStart(now) - 7 * 86400);
        // The same comparison as in redeem, so a code that still works is not swept away. After
        // the sweep an expired code is answered with 404 where redeem would have said 410.
        tx.exec("DELETE FROM transfers WHERE expires_at < $1", {now});
    });
}

}  // namespace server
