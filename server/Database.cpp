#include "Database.h"

namespace server {

int64_t asInt(const SqlValue& v) {
    if (auto* n = std::get_if<int64_t>(&v)) return *n;
    if (auto* s = std::get_if<std::string>(&v)) return std::strtoll(s->c_str(), nullptr, 10);
    return 0;
}

std::string asText(const SqlValue& v) {
    if (auto* s = std::get_if<std::string>(&v)) return *s;
    if (auto* n = std::get_if<int64_t>(&v)) return std::to_string(*n);
    return {};
}

std::optional<int64_t> asOptionalInt(const SqlValue& v) {
    if (std::holds_alternative<std::monostate>(v)) return std::nullopt;
    return asInt(v);
}

std::unique_ptr<Database> Database::open(const std::string& spec, std::string& error) {
    if (spec.rfind("sqlite:", 0) == 0) {
        const std::string path = spec.substr(7);
        if (path.empty()) {
            error = "--db sqlite:PATH needs a path";
            return nullptr;
        }
        return openSqlite(path, error);
    }
    if (spec.rfind("postgresql://", 0) == 0 || spec.rfind("postgres://", 0) == 0) return openPostgres(spec, error);
    error = "--db takes sqlite:PATH or postgresql://...";
    return nullptr;
}

}  // namespace server
