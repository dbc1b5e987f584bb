#include "Boards.h"

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <tuple>

namespace server::boards {

namespace {

constexpr int64_t kDay = 86400, kJst = 9 * 3600;

int64_t floorDiv(int64_t a, int64_t b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }

int64_t prefixAt(int64_t score, int level) { return score >> (kBitsPerLevel * level); }

// Adds `delta` at every level where the score's prefix differs from `other`'s
// (all levels when there is no other), in one order so transactions never wait
// on each other in a circle.
void count(SqlTx& tx, int64_t board, int64_t period, std::vector<std::tuple<int, int64_t, int64_t>>& changes) {
    std::sort(changes.begin(), changes.end());
    for (const auto& [level, prefix, delta] : changes) {
        tx.exec(
            "INSERT INTO score_tree (board, period, level, prefix, count) VALUES ($1, $2, $3, $4, $5)"
            " ON CONFLICT (board, period, level, prefix) DO UPDATE SET count = score_tree.count + excluded.count",
            {board, period, int64_t(level), prefix, delta});
    }
}

void move(SqlTx& tx, int64_t board, int64_t period, std::optional<int64_t> from, std::optional<int64_t> to) {
    std::vector<std::tuple<int, int64_t, int64_t>> changes;
    for (int level = 0; level < kLevels; ++level) {
        if (from && to && prefixAt(*from, level) == prefixAt(*to, level)) break;  // and so above
        if (from) changes.emplace_back(level, prefixAt(*from, level), -1);
        if (to) changes.emplace_back(level, prefixAt(*to, level), 1);
    }
    count(tx, board, period, changes);
}

std::vector<Row> rows(const std::vector<SqlRow>& result) {
    std::vector<Row> out;
    for (const SqlRow& r : result) out.push_back({0, asInt(r[0]), asText(r[1]), asInt(r[2])});
    return out;
}

}  // namespace

int64_t boardOfKey(const std::string& key) {
    if (key == "com.tarnvex.fuwarika.Price") return Price;
    if (key == "com.tarnvex.fuwarika.Total") return Total;
    return 0;
}

int64_t weekStart(int64_t unixTime) {
    const int64_t days = floorDiv(unixTime + kJst, kDay);
    const int64_t sinceMonday = ((days + 3) % 7 + 7) % 7;  // 1970-01-01 was a Thursday
    return (days - sinceMonday) * kDay - kJst;
}

std::string weekStartText(int64_t start) {
    const time_t local = time_t(start + kJst);
    std::tm t{};
    gmtime_r(&local, &t);
    char text[64];
    std::snprintf(text, sizeof text, "%04d-%02d-%02dT00:00:00+09:00", t.tm_year + 1900, t.tm_mon + 1, t.tm_mday);
    return text;
}

void submit(SqlTx& tx, int64_t board, int64_t period, int64_t player, int64_t score, int64_t at) {
    if (score < 0) return;
    const auto had = tx.query("SELECT score FROM scores WHERE board = $1 AND period = $2 AND player_id = $3",
                              {board, period, player});
    if (had.empty()) {
        tx.exec("INSERT INTO scores (board, period, player_id, score, at) VALUES ($1, $2, $3, $4, $5)",
                {board, period, player, score, at});
        move(tx, board, period, std::nullopt, score);
        return;
    }
    const int64_t old = asInt(had[0][0]);
    if (score <= old) return;
    tx.exec("UPDATE scores SET score = $4, at = $5 WHERE board = $1 AND period = $2 AND player_id = $3",
            {board, period, player, score, at});
    move(tx, board, period, old, score);
}

int64_t playersAbove(SqlTx& tx, int64_t board, int64_t period, int64_t score) {
    // At each level, the siblings after the score's own prefix under the same parent.
    std::string sql = "SELECT COALESCE(SUM(count), 0) FROM score_tree WHERE board = $1 AND period = $2 AND (";
    std::vector<SqlValue> params(2 + 2 * kLevels);
    params[0] = board;
    params[1] = period;
    for (int level = 0; level < kLevels; ++level) {
        const int64_t p = prefixAt(std::max<int64_t>(score, 0), level);
        const int64_t last = p | ((int64_t(1) << kBitsPerLevel) - 1);
        if (level) sql += " OR ";
        sql += "(level = " + std::to_string(level) + " AND prefix > $" + std::to_string(3 + 2 * level) +
               " AND prefix <= $" + std::to_string(4 + 2 * level) + ")";
        params[size_t(2 + 2 * level)] = p;
        params[size_t(3 + 2 * level)] = last;
    }
    sql += ")";
    return asInt(tx.query(sql, params).at(0).at(0));
}

int64_t players(SqlTx& tx, int64_t board, int64_t period) {
    return asInt(tx.query("SELECT COALESCE(SUM(count), 0) FROM score_tree WHERE board = $1 AND period = $2"
                          " AND level = $3",
                          {board, period, int64_t(kLevels - 1)})
                     .at(0)
                     .at(0));
}

std::vector<Row> top(SqlTx& tx, int64_t board, int64_t period, int limit) {
    std::vector<Row> out =
        rows(tx.query("SELECT s.player_id, p.name, s.score FROM scores s"
                      " JOIN players p ON p.id = s.player_id"
                      " WHERE s.board = $1 AND s.period = $2"
                      " ORDER BY s.score DESC, s.at, s.player_id LIMIT $3",
                      {board, period, int64_t(limit)}));
    // Listed in rank order: a row's rank is the place of the first with its score.
    for (size_t i = 0; i < out.size(); ++i)
        out[i].rank = i > 0 && out[i].score == out[i - 1].score ? out[i - 1].rank : int64_t(i) + 1;
    return out;
}

std::optional<Entry> entryOf(SqlTx& tx, int64_t board, int64_t period, int64_t player) {
    auto r = tx.query("SELECT score, at FROM scores WHERE board = $1 AND period = $2 AND player_id = $3",
                      {board, period, player});
    if (r.empty()) return std::nullopt;
    return Entry{asInt(r[0][0]), asInt(r[0][1])};
}

std::vector<Row> around(SqlTx& tx, int64_t board, int64_t period, int64_t player, const Entry& own, int each) {
    const std::string select =
        "SELECT s.player_id, p.name, s.score FROM scores s JOIN players p ON p.id = s.player_id"
        " WHERE s.board = $1 AND s.period = $2 AND ";
    const std::vector<SqlValue> params = {board, period, own.score, own.at, player, int64_t(each)};
    // Above: the same score listed earlier, then higher scores from the nearest up.
    std::vector<Row> above = rows(tx.query(select + "s.score = $3 AND (s.at < $4 OR (s.at = $4 AND s.player_id < $5))"
                                                    " ORDER BY s.at DESC, s.player_id DESC LIMIT $6",
                                           params));
    if (int(above.size()) < each) {
        std::vector<SqlValue> more = params;
        more[5] = int64_t(each - int(above.size()));
        for (Row& r :
             rows(tx.query(select + "s.score > $3 ORDER BY s.score, s.at DESC, s.player_id DESC LIMIT $6", more)))
            above.push_back(r);
    }
    std::vector<Row> below = rows(tx.query(select + "s.score = $3 AND (s.at > $4 OR (s.at = $4 AND s.player_id > $5))"
                                                    " ORDER BY s.at, s.player_id LIMIT $6",
                                           params));
    if (int(below.size()) < each) {
        std::vector<SqlValue> more = params;
        more[5] = int64_t(each - int(below.size()));
        for (Row& r : rows(tx.query(select + "s.score < $3 ORDER BY s.score DESC, s.at, s.player_id LIMIT $6", more)))
            below.push_back(r);
    }
    std::vector<Row> out(above.rbegin(), above.rend());
    out.push_back({0, player, {}, own.score});  // the caller names its own row
    out.insert(out.end(), below.begin(), below.end());
    for (Row& r : out) r.rank = 1 + playersAbove(tx, board, period, r.score);
    return out;
}

void removePlayer(SqlTx& tx, int64_t player) {
    for (const SqlRow& r : tx.query("SELECT board, period, score FROM scores WHERE player_id = $1", {player}))
        move(tx, asInt(r[0]), asInt(r[1]), asInt(r[2]), std::nullopt);
    tx.exec("DELETE FROM scores WHERE player_id = $1", {player});
}

void dropWeeksBefore(SqlTx& tx, int64_t keepFrom) {
    tx.exec("DELETE FROM scores WHERE period <> 0 AND period < $1", {keepFrom});
    tx.exec("DELETE FROM score_tree WHERE period <> 0 AND period < $1", {keepFrom});
}

}  // namespace server::boards
