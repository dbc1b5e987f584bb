// PostgreSQL behind the Database interface, through libpq: a pool of connections
// (one per request thread at a time), READ COMMITTED transactions, parameters sent
// as text. A serialization failure or a deadlock runs the transaction again; a
// connection that broke is dropped and the request answered 503.
#include <libpq-fe.h>

#include <cstdlib>
#include <cstring>
#include <map>
#include <thread>

#include "ConnectionPool.h"
#include "Database.h"

namespace server {

namespace {

// Type numbers of the server's built-in types we read as integers.
constexpr Oid kInt8 = 20, kInt2 = 21, kInt4 = 23, kBool = 16, kText = 25;

struct Retry : std::runtime_error {
    using std::runtime_error::runtime_error;
};

class Connection {
public:
    explicit Connection(const std::string& uri) : conn_(PQconnectdb(uri.c_str())) {
        if (PQstatus(conn_) != CONNECTION_OK) {
            const std::string why = PQerrorMessage(conn_);
            PQfinish(conn_);
            conn_ = nullptr;
            throw DatabaseUnavailable("postgresql: cannot connect: " + why);
        }
        PQsetNoticeProcessor(
            conn_, [](void*, const char*) {}, nullptr);
        // Our statements are short and many: JIT compiling one (PostgreSQL does for
        // any plan that looks costly, such as a board's read at a million players)
        // takes a hundred times what running it does. An engine without the
        // setting (a distributed one) refuses it, which changes nothing.
        PQclear(PQexec(conn_, "SET jit = off"));
        // One plan per statement and connection, made once: every statement of ours
        // finds its rows by an index whatever the values (their LIMITs are written
        // in, since a plan for an unknown LIMIT joins and sorts every row), and
        // planning a board's read costs more than running it.
        PQclear(PQexec(conn_, "SET plan_cache_mode = force_generic_plan"));
    }
    ~Connection() {
        if (conn_) PQfinish(conn_);
    }
    bool healthy() const { return conn_ && PQstatus(conn_) == CONNECTION_OK; }

    std::vector<SqlRow> run(const std::string& sql, const std::vector<SqlValue>& params, int64_t* changed) {
        std::vector<std::string> texts(params.size());
        std::vector<const char*> values(params.size());
        // Typed, so a parameter one statement of a family leaves unused still has one.
        std::vector<Oid> types(params.size(), 0);
        for (size_t i = 0; i < params.size(); ++i) {
            if (auto* n = std::get_if<int64_t>(&params[i])) {
                texts[i] = std::to_string(*n);
                types[i] = kInt8;
            } else if (auto* s = std::get_if<std::string>(&params[i])) {
                texts[i] = *s;
                types[i] = kText;
            }
            values[i] = std::holds_alternative<std::monostate>(params[i]) ? nullptr : texts[i].c_str();
        }
        // Each statement is parsed and planned once per connection (the rank query's
        // ranges cost more to plan than to run).
        PGresult* res = nullptr;
        auto prepared = statements_.find(sql);
        if (prepared == statements_.end() && !params.empty() && statements_.size() < 256) {
            const std::string name = "s" + std::to_string(statements_.size());
            PGresult* made = PQprepare(conn_, name.c_str(), sql.c_str(), int(params.size()), types.data());
            const bool ok = PQresultStatus(made) == PGRES_COMMAND_OK;
            PQclear(made);
            if (ok) prepared = statements_.emplace(sql, name).first;
        }
        if (prepared != statements_.end())
            res =
                PQexecPrepared(conn_, prepared->second.c_str(), int(params.size()), values.data(), nullptr, nullptr, 0);
        else
            res =
                PQexecParams(conn_, sql.c_str(), int(params.size()), types.data(), values.data(), nullptr, nullptr, 0);
        const ExecStatusType status = PQresultStatus(res);
        if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK) {
            const char* state = PQresultErrorField(res, PG_DIAG_SQLSTATE);
            const std::string code = state ? state : "";
            const std::string why = PQresultErrorMessage(res);
            PQclear(res);
            // 40001 serialization failure, 40P01 deadlock: another transaction won; again.
            if (code == "40001" || code == "40P01") throw Retry(why);
            throw DatabaseUnavailable("postgresql: " + why + (code.empty() ? "" : " (" + code + ")"));
        }
        std::vector<SqlRow> rows;
        const int n = PQntuples(res), columns = PQnfields(res);
        for (int r = 0; r < n; ++r) {
            SqlRow row;
            for (int c = 0; c < columns; ++c) {
                if (PQgetisnull(res, r, c)) {
                    row.emplace_back(std::monostate{});
                    continue;
                }
                const char* v = PQgetvalue(res, r, c);
                const Oid type = PQftype(res, c);
                if (type == kInt8 || type == kInt4 || type == kInt2)
                    row.emplace_back(int64_t(std::strtoll(v, nullptr, 10)));
                else if (type == kBool) row.emplace_back(int64_t(v[0] == 't'));
                else row.emplace_back(std::string(v, size_t(PQgetlength(res, r, c))));
            }
            rows.push_back(std::move(row));
        }
        if (changed) {
            const char* tuples = PQcmdTuples(res);
            *changed = tuples && *tuples ? std::strtoll(tuples, nullptr, 10) : 0;
        }
        PQclear(res);
        return rows;
    }

private:
    PGconn* conn_;
    std::map<std::string, std::string> statements_;  // SQL to its prepared name
};

class Tx : public SqlTx {
public:
    explicit Tx(Connection& c) : c_(c) {}
    std::vector<SqlRow> query(const std::string& sql, const std::vector<SqlValue>& params) override {
        return c_.run(sql, params, nullptr);
    }
    int64_t exec(const std::string& sql, const std::vector<SqlValue>& params) override {
        int64_t changed = 0;
        c_.run(sql, params, &changed);
        return changed;
    }

private:
    Connection& c_;
};

class PostgresDatabase : public Database {
public:
    explicit PostgresDatabase(std::string uri) : pool_(std::move(uri)) {}
    const char* engine() const override { return "postgresql"; }

    void transact(const std::function<void(SqlTx&)>& work, bool write) override {
        for (int attempt = 0;; ++attempt) {
            std::unique_ptr<Connection> c = pool_.take();
            try {
                if (!write) {
                    // Reads only: under READ COMMITTED a transaction would give each
                    // statement its own snapshot all the same, at two round trips more.
                    Tx tx(*c);
                    work(tx);
                    pool_.give(std::move(c));
                    return;
                }
                c->run("BEGIN", {}, nullptr);
                try {
                    Tx tx(*c);
                    work(tx);
                    c->run("COMMIT", {}, nullptr);
                } catch (...) {
                    if (c->healthy()) {
                        try {
                            c->run("ROLLBACK", {}, nullptr);
                        } catch (...) {}
                    }
                    throw;
                }
                pool_.give(std::move(c));
                return;
            } catch (const Retry& retry) {
                pool_.give(std::move(c));
                if (attempt >= 4) throw DatabaseUnavailable(std::string("postgresql: ") + retry.what());
                std::this_thread::sleep_for(std::chrono::milliseconds(2 << attempt));
            } catch (const DatabaseUnavailable&) {
                pool_.give(std::move(c));  // kept only if it still works
                throw;
            } catch (...) {
                pool_.give(std::move(c));
                throw;
            }
        }
    }

private:
    ConnectionPool<Connection> pool_;
};

}  // namespace

std::unique_ptr<Database> makePostgres(const std::string& uri) { return std::make_unique<PostgresDatabase>(uri); }

}  // namespace server
