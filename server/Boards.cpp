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

std::optional<Entry> entryOf(SqlTx& tx, int64_t board, int64_t period, int64_t player) {
    auto r = tx.query("SELECT score, at FROM scores WHERE board = $1 AND period = $2 AND player_id = $3",
                      {board, period, player});
    if (r.empty()) return std::nullopt;
    return Entry{asInt(r[0][0]), asInt(r[0][1])};
}

namespace {

// The number of players above the score in `column`, as an SQL expression: at each
// level the up to 15 siblings after its prefix, each level one index range.
std::string aboveExpression(const std::string& column) {
    std::string sql = "(";
    for (int level = 0; level < kLevels; ++level) {
        const std::string prefix = "(" + column + " >> " + std::to_string(kBitsPerLevel * level) + ")";
        if (level) sql += " + ";
        sql +=
            "(SELECT COALESCE(SUM(t.count), 0) FROM score_tree t WHERE t.board = $1 AND t.period = $2 AND t.level = " +
            std::to_string(level) + " AND t.prefix > " + prefix + " AND t.prefix <= (" + prefix + " | 15))";
    }
    return sql + ")";
}

}  // namespace

View view(SqlTx& tx, int64_t board, int64_t period, int limit, int64_t player, const std::optional<Entry>& own,
          int each) {
    // Parts: 0-3 the neighbours (the same score earlier, higher, the same score
    // later, lower; each nearest first, at most `each`), 4 the player's own row, 5
    // the top, 6 the number of players. Rows: part, player, name, score, at, above.
    const std::string scores =
        "SELECT s.player_id, p.name, s.score, s.at FROM scores s JOIN players p ON p.id = "
        "s.player_id WHERE s.board = $1 AND s.period = $2";
    std::string sql =
        "SELECT 6, 0, '', 0, 0, COALESCE(SUM(count), 0) FROM score_tree WHERE board = $1 AND period = $2"
        " AND level = " +
        std::to_string(kLevels - 1) + " UNION ALL SELECT 5, player_id, name, score, at, 0 FROM (" + scores +
        " ORDER BY s.score DESC, s.at, s.player_id LIMIT " + std::to_string(limit) + ") AS t";
    // The limits are written into the statement (ours, and small): a plan made for
    // an unknown LIMIT joins and sorts every row.
    std::vector<SqlValue> params = {board, period};
    if (own) {
        // The ties are row comparisons, which both engines read as one index range
        // from the player's row; written as "at < $4 OR (at = $4 AND ...)" they
        // are a filter over every row of the same score (tens of thousands at the
        // low prices of a million players).
        const std::string parts[] = {
            " AND s.score = $3 AND (s.at, s.player_id) < ($4, $5) ORDER BY s.at DESC, s.player_id DESC",
            " AND s.score > $3 ORDER BY s.score, s.at DESC, s.player_id DESC",
            " AND s.score = $3 AND (s.at, s.player_id) > ($4, $5) ORDER BY s.at, s.player_id",
            " AND s.score < $3 ORDER BY s.score DESC, s.at, s.player_id",
        };
        for (int i = 0; i < 4; ++i)
            sql += " UNION ALL SELECT " + std::to_string(i) + ", player_id, name, score, at, " +
                   aboveExpression("score") + " FROM (" + scores + parts[i] + " LIMIT " + std::to_string(each) +
                   ") AS n" + std::to_string(i);
        sql += " UNION ALL SELECT 4, $5, '', $3, $4, " + aboveExpression("$3");
        params.insert(params.end(), {own->score, own->at, player});
    }
    struct Near {
        Row row;
        int64_t at;
    };
    std::vector<Near> side[2], top;
    View v;
    for (const SqlRow& r : tx.query(sql, params)) {
        const int64_t part = asInt(r[0]);
        Near n{{1 + asInt(r[5]), asInt(r[1]), asText(r[2]), asInt(r[3])}, asInt(r[4])};
        if (part == 6) v.players = asInt(r[5]);
        else if (part == 5) top.push_back(n);
        else if (part == 4) v.rank = n.row.rank;
        else side[part < 2 ? 0 : 1].push_back(n);
    }
    // A union's rows come in no promised order: each list sorted here.
    std::sort(top.begin(), top.end(), [](const Near& a, const Near& b) {
        return std::tuple(-a.row.score, a.at, a.row.player) < std::tuple(-b.row.score, b.at, b.row.player);
    });
    for (size_t i = 0; i < top.size(); ++i) {
        top[i].row.rank = i > 0 && top[i].row.score == top[i - 1].row.score ? top[i - 1].row.rank : int64_t(i) + 1;
        v.top.push_back(top[i].row);
    }
    if (!own) return v;
    std::sort(side[0].begin(), side[0].end(), [](const Near& a, const Near& b) {
        return std::tuple(a.row.score, -a.at, -a.row.player) < std::tuple(b.row.score, -b.at, -b.row.player);
    });
    std::sort(side[1].begin(), side[1].end(), [](const Near& a, const Near& b) {
        return std::tuple(-a.row.score, a.at, a.row.player) < std::tuple(-b.row.score, b.at, b.row.player);
    });
    for (auto& s : side)
        if (int(s.size()) > each) s.resize(size_t(each));
    for (auto it = side[0].rbegin(); it != side[0].rend(); ++it) v.around.push_back(it->row);
    v.around.push_back({v.rank, player, {}, own->score});
    for (const Near& n : side[1]) v.around.push_back(n.row);
    return v;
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
