// The everyone boards: each player's best score per board and period, and the
// rank tree beside them that answers "how many players are above this score"
// from at most 120 rows whatever the number of players (server/README.md,
// "Boards"). Every operation runs inside the caller's transaction.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "Database.h"

namespace server::boards {

enum Board : int64_t { Price = 1, Total = 2 };
constexpr int64_t kAllTime = 0;  // the period of the all-time boards
constexpr int kLevels = 8, kBitsPerLevel = 4;

// The board a leaderboard key names (0 for none of ours).
int64_t boardOfKey(const std::string& key);
// The Unix time of the Monday 00:00 JST on or before `unixTime`.
int64_t weekStart(int64_t unixTime);
// The same as ISO 8601 at +09:00 ("2027-01-04T00:00:00+09:00").
std::string weekStartText(int64_t weekStart);

// Raises the player's score to `score` when it is higher than the one kept (or
// none is), at time `at`; the tree follows. Scores below 0 are not kept.
void submit(SqlTx& tx, int64_t board, int64_t period, int64_t player, int64_t score, int64_t at);
struct Row {
    int64_t rank = 0;
    int64_t player = 0;
    std::string name;
    int64_t score = 0;
};
struct Entry {
    int64_t score = 0, at = 0;
};
// The player's own entry, if any.
std::optional<Entry> entryOf(SqlTx& tx, int64_t board, int64_t period, int64_t player);

// A board as a player reads it, in one statement: its top `limit`, its number of
// players, and (with a player's entry) that player's row with `each` rows above
// and below, every row ranked.
struct View {
    std::vector<Row> top;
    int64_t players = 0;
    std::vector<Row> around;  // the player's own row among them (named by the caller)
    int64_t rank = 0;         // the player's, when it has an entry
};
View view(SqlTx& tx, int64_t board, int64_t period, int limit, int64_t player, const std::optional<Entry>& own,
          int each);

// Every score of the player gone, and its counts from the tree.
void removePlayer(SqlTx& tx, int64_t player);
// Weekly scores and counts of periods before `keepFrom`.
void dropWeeksBefore(SqlTx& tx, int64_t keepFrom);

}  // namespace server::boards
