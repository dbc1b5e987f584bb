// SQLite behind the Database interface: one file in WAL mode, synced at every
// commit (synchronous=FULL), a connection per request thread at a time (taken
// from a pool), statements prepared once per connection. Writers take the lock at
// BEGIN IMMEDIATE, so two writers never deadlock on an upgrade.
#include <sqlite3.h>

#include <map>
#include <thread>

#include "ConnectionPool.h"
#include "Database.h"

namespace server {

namespace {

// Lock contention only, thrown by fail(). It stays inside this file: transact() catches it to
// retry the transaction, and turns the last one into DatabaseUnavailable.
struct Busy : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Owns one SQLite handle and the statements prepared on it. The handle is opened with
// SQLITE_OPEN_NOMUTEX, so SQLite does no locking of its own around it and two threads must not use
// one Connection at once.
class Connection {
public:
    explicit Connection(const std::string& path) {
        const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;
        if (sqlite3_open_v2(path.c_str(), &db_, flags, nullptr) != SQLITE_OK) {
            // A failed open can still leave a handle: it carries the message and has to be closed.
            // It is null only when SQLite could not allocate one.
            const std::string why = db_ ? sqlite3_errmsg(db_) : "out of memory";
            sqlite3_close(db_);
            db_ = nullptr;
            throw DatabaseUnavailable("cannot open " + path + ": " + why);
        }
        // SQLite itself waits up to 5 seconds for a lock before a call reports busy; the retries
        // in transact() come on top of that. It is set first so that the switch to WAL, which may
        // need a lock, waits too.
        sqlite3_busy_timeout(db_, 5000);
        run("PRAGMA journal_mode=WAL");
        run("PRAGMA synchronous=FULL");
    }
    ~Connection() {
        // Statements go first: sqlite3_close refuses to close a handle that still has some.
        for (auto& [sql, stmt] : statements_) sqlite3_finalize(stmt);
        sqlite3_close(db_);
    }
    // A connection to a file breaks only with an error, and transact() drops it then.
    bool healthy() const { return true; }

    void run(const char* sql) {
        char* message = nullptr;
        const int rc = sqlite3_exec(db_, sql, nullptr, nullptr, &message);
        // Copied before the free, since fail() throws and still needs the text.
        const std::string why = message ? message : "";
        sqlite3_free(message);
        if (rc != SQLITE_OK) fail(rc, std::string(sql) + ": " + why);
    }

    [[noreturn]] void fail(int rc, const std::string& what) {
        // Extended codes keep the primary code in the low byte: SQLITE_BUSY_SNAPSHOT is 517, and
        // 517 & 0xff is 5, SQLITE_BUSY.
        const int primary = rc & 0xff;
        if (primary == SQLITE_BUSY || primary == SQLITE_LOCKED) throw Busy(what);
        // Anything else of the engine's (I/O, a full disk, a damaged file) is the
        // service being unable to keep data now; bad SQL of ours is no better.
        throw DatabaseUnavailable("sqlite: " + what + " (" + sqlite3_errstr(rc) + ")");
    }

    // The cache is keyed by the exact SQL text and drops nothing until the connection closes, so
    // values belong in parameters, not in the text. A reused statement loses its old bindings; a
    // parameter not bound again reads as NULL.
    sqlite3_stmt* prepare(const std::string& sql) {
        auto it = statements_.find(sql);
        if (it != statements_.end()) {
            sqlite3_reset(it->second);
            sqlite3_clear_bindings(it->second);
            return it->second;
        }
        sqlite3_stmt* stmt = nullptr;
        const int rc = sqlite3_prepare_v3(db_, sql.c_str(), int(sql.size()), SQLITE_PREPARE_PERSISTENT, &stmt, nullptr);
        if (rc != SQLITE_OK) fail(rc, sqlite3_errmsg(db_) + std::string(" in ") + sql);
        statements_[sql] = stmt;
        return stmt;
    }

    // Runs a statement to its end and returns all its rows at once. Parameters go by name:
    // params[0] is bound to $1, params[1] to $2, wherever they stand in the SQL.
    std::vector<SqlRow> step(const std::string& sql, const std::vector<SqlValue>& params, int64_t* changed) {
        sqlite3_stmt* stmt = prepare(sql);
        for (size_t i = 0; i < params.size(); ++i) {
            const std::string name = "$" + std::to_string(i + 1);
            const int index = sqlite3_bind_parameter_index(stmt, name.c_str());
            if (index == 0) continue;  // a parameter the statement does not use
            // SQLITE_TRANSIENT makes SQLite copy the text, so the statement keeps no pointer into
            // params.
            const SqlValue& v = params[i];
            if (auto* n = std::get_if<int64_t>(&v)) sqlite3_bind_int64(stmt, index, *n);
            else if (auto* s = std::get_if<std::string>(&v))
                sqlite3_bind_text(stmt, index, s->data(), int(s->size()), SQLITE_TRANSIENT);
            else sqlite3_bind_null(stmt, index);
        }
        std::vector<SqlRow> rows;
        for (;;) {
            const int rc = sqlite3_step(stmt);
            if (rc == SQLITE_DONE) break;
            if (rc != SQLITE_ROW) {
                // The message is taken before another call can replace it. The reset matters
                // because the statement stays in the cache and must not remain active when the
                // transaction ends.
                const std::string why = sqlite3_errmsg(db_);
                sqlite3_reset(stmt);
                fail(rc, why);
            }
            SqlRow row;
            const int columns = sqlite3_column_count(stmt);
            for (int c = 0; c < columns; ++c) {
                switch (sqlite3_column_type(stmt, c)) {
                    case SQLITE_NULL: row.emplace_back(std::monostate{}); break;
                    case SQLITE_INTEGER: row.emplace_back(int64_t(sqlite3_column_int64(stmt, c))); break;
                    // Floats and blobs also come back as strings. The text is fetched before its
                    // byte count, because the fetch may convert the value and change its length.
                    default: {
                        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, c));
                        row.emplace_back(std::string(text ? text : "", size_t(sqlite3_column_bytes(stmt, c))));
                    }
                }
            }
            rows.push_back(std::move(row));
        }
        // SQLite counts rows for INSERT, UPDATE and DELETE only; after any other statement this is
        // still the count of an earlier one.
        if (changed) *changed = sqlite3_changes64(db_);
        sqlite3_reset(stmt);
        return rows;
    }

private:
    sqlite3* db_ = nullptr;
    std::map<std::string, sqlite3_stmt*> statements_;
};

// Borrows the connection for one attempt of transact(); work must not keep it after returning.
class Tx : public SqlTx {
public:
    explicit Tx(Connection& c) : c_(c) {}
    std::vector<SqlRow> query(const std::string& sql, const std::vector<SqlValue>& params) override {
        return c_.step(sql, params, nullptr);
    }
    int64_t exec(const std::string& sql, const std::vector<SqlValue>& params) override {
        int64_t changed = 0;
        c_.step(sql, params, &changed);
        return changed;
    }

private:
    Connection& c_;
};

class SqliteDatabase : public Database {
public:
    explicit SqliteDatabase(std::string path) : pool_(std::move(path)) {}
    const char* engine() const override { return "sqlite"; }

    // Calls work up to five times, each in a new transaction, so work must bear being run again:
    // whatever it sets outside the database has to be set afresh on each call.
    void transact(const std::function<void(SqlTx&)>& work, bool write) override {
        std::unique_ptr<Connection> c = pool_.take();
        for (int attempt = 0;; ++attempt) {
            try {
                c->run(write ? "BEGIN IMMEDIATE" : "BEGIN");
                // BEGIN stands outside this block, since a BEGIN that failed leaves nothing to
                // roll back.
                try {
                    Tx tx(*c);
                    work(tx);
                    c->run("COMMIT");
                } catch (...) {
                    // SQLite may have rolled back by itself after some errors, and ROLLBACK then
                    // fails; the first exception is the one worth reporting.
                    try {
                        c->run("ROLLBACK");
                    } catch (...) {}
                    throw;
                }
                pool_.give(std::move(c));
                return;
            } catch (const Busy& busy) {
                if (attempt >= 4) {
                    pool_.give(std::move(c));
                    throw DatabaseUnavailable(std::string("sqlite: busy: ") + busy.what());
                }
                // The pauses are 5, 10, 20 and 40 ms; a fifth busy attempt gives up above.
                std::this_thread::sleep_for(std::chrono::milliseconds(5 << attempt));
            } catch (const DatabaseUnavailable&) {
                // The connection may be what failed: a fresh one next time.
                throw;
            } catch (...) {
                // An exception from work itself does not speak against the connection, so it
                // returns to the pool.
                pool_.give(std::move(c));
                throw;
            }
        }
    }

private:
    ConnectionPool<Connection> pool_;
};

}  // namespace

std::unique_ptr<Database> makeSqlite(const std::string& path) { return std::make_unique<SqliteDatabase>(path); }

}  // namespace server
