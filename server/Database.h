// The one storage interface of the service, with two engines behind it: SQLite
// (WAL, one file, the embedded default) and PostgreSQL (libpq, for more than one
// server process or machine). Both run the same SQL: parameters written $1, $2, ...
// (SQLite binds them by name), ON CONFLICT for upserts, BIGINT and TEXT columns.
// Every change is made inside transact(), which commits all or nothing.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <variant>
#include <vector>

namespace server {

using SqlValue = std::variant<std::monostate, int64_t, std::string>;
using SqlRow = std::vector<SqlValue>;

int64_t asInt(const SqlValue& v);  // 0 for NULL
std::string asText(const SqlValue& v);
std::optional<int64_t> asOptionalInt(const SqlValue& v);

// The database cannot be reached, or failed in a way a retry will not mend now:
// the request is answered 503 and nothing of it is kept.
struct DatabaseUnavailable : std::runtime_error {
    using std::runtime_error::runtime_error;
};

class SqlTx {
public:
    virtual ~SqlTx() = default;
    virtual std::vector<SqlRow> query(const std::string& sql, const std::vector<SqlValue>& params = {}) = 0;
    // A statement without rows; the number of rows it changed.
    virtual int64_t exec(const std::string& sql, const std::vector<SqlValue>& params = {}) = 0;
};

class Database {
public:
    virtual ~Database() = default;
    virtual const char* engine() const = 0;  // "sqlite" or "postgresql"

    // Runs `work` in one transaction and commits when it returns; rolls back when it
    // throws (and throws on). A clash with another transaction (busy, a
    // serialization failure, a deadlock) runs it again, a few times; a database
    // that is down or fails throws DatabaseUnavailable. `work` may run more than
    // once, so it keeps no state of its own across runs.
    virtual void transact(const std::function<void(SqlTx&)>& work, bool write = true) = 0;

    // "sqlite:PATH" or "postgresql://..." (a libpq URI). Applies the migrations.
    static std::unique_ptr<Database> open(const std::string& address, std::string& error);
};

// The two engines, not yet migrated (open() does that).
std::unique_ptr<Database> makeSqlite(const std::string& path);
std::unique_ptr<Database> makePostgres(const std::string& uri);

}  // namespace server
