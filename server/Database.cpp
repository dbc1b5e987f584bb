/*
 * Reads column values in whichever type the engine returned them, and opens a database by its
 * address prefix, handing it out only once migrate() has succeeded.
 */
#include "Database.h"

#include "Schema.h"

namespace server {

int64_t asInt(const SqlValue& v) {
    if (auto* n = std::get_if<int64_t>(&v)) return *n;
    // Parsing stops at the first character that is not a digit, so "12x" gives 12 and text with no
    // leading number gives 0.
    if (auto* s = std::get_if<std::string>(&v)) return std::strtoll(s->c_str(), nullptr, 10);
    return 0;
}

std::string asText(const SqlValue& v) {
    if (auto* s = std::get_if<std::string>(&v)) return *s;
    if (auto* n = std::get_if<int64_t>(&v)) return std::to_string(*n);
    return {};
}

std::optional<int64_t> asOptionalInt(const SqlValue& v) {
    // NULL stays distinct from a stored 0 here, where asInt() gives 0 for both.
    if (std::holds_alternative<std::monostate>(v)) return std::nullopt;
    return asInt(v);
}

std::unique_ptr<Database> Database::open(const std::string& address, std::string& error) {
    std::unique_ptr<Database> db;
    if (address.rfind("sqlite:", 0) == 0) {
        // Skips the 7 characters of "sqlite:", so "sqlite:a.db" leaves "a.db".
        const std::string path = address.substr(7);
        if (path.empty()) {
            error = "--db sqlite:PATH needs a path";
            return nullptr;
        }
        db = makeSqlite(path);
    } else if (address.rfind("postgresql://", 0) == 0 || address.rfind("postgres://", 0) == 0) {
        db = makePostgres(address);
    } else {
        error = "--db takes sqlite:PATH or postgresql://...";
        return nullptr;
    }
    try {
        migrate(*db);
    } catch (const std::exception& e) {
        error = e.what();
        return nullptr;
    }
    return db;
}

}  // namespace server
