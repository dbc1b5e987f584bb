// The persistent key-value store of integers and booleans: one file in the writable
// directory. Reads give the default for a missing key; flush() writes the whole
// store atomically, so a crash at any moment leaves the old or the new content whole.
// It never throws; failures are reported through the log and flush()'s result.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <variant>

#include "engine/core/Context.h"

namespace engine::storage {

class KeyValueStore : public Service {
public:
    // The file is Context::paths().writable(kFileName), read on first use.
    static constexpr const char* kFileName = "profile.store";

    explicit KeyValueStore(Context& context);
    ~KeyValueStore() override;

    int32_t getInteger(const std::string& key, int32_t defaultValue);
    bool getBool(const std::string& key, bool defaultValue);
    void setInteger(const std::string& key, int32_t value);
    void setBool(const std::string& key, bool value);

    // Writes every value to disk; false (and a report) when the write failed, in
    // which case the previous file is untouched.
    bool flush();

    using Value = std::variant<int32_t, bool>;
    const std::map<std::string, Value>& values();  // for logs and tests

private:
    void load();
    Context& context_;
    bool loaded_ = false;
    std::map<std::string, Value> values_;
};

}  // namespace engine::storage
