/*
 * Holds the SQL that builds the tables and applies what a database still lacks. migrate makes sure
 * the record table exists, reads the highest recorded version, refuses a database ahead of this
 * list, and runs the missing migrations in list order. schemaVersion takes the number of the last
 * entry, so the list has to stay in ascending order.
 */
#include "Schema.h"

#include <ctime>
#include <string>
#include <vector>

namespace server {

namespace {

struct Migration {
    int version;
    std::vector<const char*> statements;
};

// Append only: a released migration is never changed, a change is a new one.
const std::vector<Migration>& migrations() {
    // Built at the first call and kept, so the returned reference stays valid. In players,
    // chain_seq and chain_taken say how far the chain has got, and the broken columns are NULL
    // while it is whole.
    static const std::vector<Migration> all = {
        {1,
         {
             "CREATE TABLE IF NOT EXISTS players ("
             " id BIGINT PRIMARY KEY, name TEXT NOT NULL UNIQUE, created_at BIGINT NOT NULL,"
             " standing TEXT NOT NULL, profile TEXT NOT NULL,"
             " chain_seq BIGINT NOT NULL, chain_taken BIGINT NOT NULL, chain_random TEXT NOT NULL,"
             " piece_profile TEXT NOT NULL, piece_random TEXT NOT NULL, piece_digests TEXT NOT NULL,"
             " broken_seq BIGINT, broken_save BIGINT, broken_at BIGINT, restarted_at BIGINT)",
             "CREATE TABLE IF NOT EXISTS devices (token_hash TEXT PRIMARY KEY, player_id BIGINT NOT NULL,"
             " writer BIGINT NOT NULL, created_at BIGINT NOT NULL)",
             "CREATE INDEX IF NOT EXISTS devices_player ON devices (player_id)",
             "CREATE TABLE IF NOT EXISTS pieces (player_id BIGINT NOT NULL, seq BIGINT NOT NULL,"
             " digest TEXT NOT NULL, saves BIGINT NOT NULL, frames BIGINT NOT NULL, taken_at BIGINT NOT NULL,"
             " PRIMARY KEY (player_id, seq))",
             "CREATE TABLE IF NOT EXISTS scores (board BIGINT NOT NULL, period BIGINT NOT NULL,"
             " player_id BIGINT NOT NULL, score BIGINT NOT NULL, at BIGINT NOT NULL,"
             " PRIMARY KEY (board, period, player_id))",
             "CREATE INDEX IF NOT EXISTS scores_order ON scores (board, period, score DESC, at, player_id)",
             "CREATE INDEX IF NOT EXISTS scores_player ON scores (player_id)",
             "CREATE TABLE IF NOT EXISTS score_tree (board BIGINT NOT NULL, period BIGINT NOT NULL,"
             " level BIGINT NOT NULL, prefix BIGINT NOT NULL, count BIGINT NOT NULL,"
             " PRIMARY KEY (board, period, level, prefix))",
             "CREATE TABLE IF NOT EXISTS achievements (player_id BIGINT NOT NULL, id TEXT NOT NULL,"
             " at BIGINT NOT NULL, PRIMARY KEY (player_id, id))",
             "CREATE TABLE IF NOT EXISTS transfers (code_hash TEXT PRIMARY KEY, player_id BIGINT NOT NULL UNIQUE,"
             " expires_at BIGINT NOT NULL)",
         }},
    };
    return all;
}

}  // namespace

int schemaVersion() { return migrations().back().version; }

void migrate(Database& db) {
    // Two passes at most: a failure in attempt 0 is tried again, one in attempt 1 goes to the
    // caller. The second pass reads the version afresh and skips what is recorded by then.
    for (int attempt = 0;; ++attempt) {
        try {
            db.transact([](SqlTx& tx) {
                tx.exec(
                    "CREATE TABLE IF NOT EXISTS schema_migrations"
                    " (version BIGINT PRIMARY KEY, applied_at BIGINT NOT NULL)");
            });
            int64_t have = 0;
            db.transact(
                [&](SqlTx& tx) {
                    // MAX over an empty table is NULL, which COALESCE turns into 0, so a new
                    // database gets everything from version 1 on.
                    have = asInt(tx.query("SELECT COALESCE(MAX(version), 0) FROM schema_migrations").at(0).at(0));
                },
                false);
            // The catch below takes this exception too, so the refusal reaches the caller after a
            // second look.
            if (have > schemaVersion())
                throw DatabaseUnavailable("the database is at schema " + std::to_string(have) +
                                          ", newer than this server's " + std::to_string(schemaVersion()));
            for (const Migration& m : migrations()) {
                if (m.version <= have) continue;
                // The statements and their record share one transaction, so a failure halfway does
                // not leave a version recorded that was not fully applied. The early return leaves
                // this body alone; the loop goes on to the next migration.
                db.transact([&](SqlTx& tx) {
                    // Another server may have applied it since we looked.
                    if (!tx.query("SELECT 1 FROM schema_migrations WHERE version = $1", {int64_t(m.version)}).empty())
                        return;
                    for (const char* statement : m.statements) tx.exec(statement);
                    tx.exec("INSERT INTO schema_migrations (version, applied_at) VALUES ($1, $2)",
                            {int64_t(m.version), int64_t(std::time(nullptr))});
                });
            }
            return;
        } catch (const DatabaseUnavailable&) {
            // Two servers starting at once may race on the same CREATE; once more.
            if (attempt >= 1) throw;
        }
    }
}

}  // namespace server
