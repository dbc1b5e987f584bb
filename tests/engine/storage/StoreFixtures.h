// Shared by the store's tests: a profile of 16 values derived from one counter, a
// log catcher, a scratch directory, and file calls that fail on cue.
#pragma once

#include <cerrno>
#include <climits>
#include <cstdint>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/Context.h"
#include "engine/platform/Log.h"
#include "engine/storage/FileOps.h"
#include "engine/storage/KeyValueStore.h"
#include "support/Paths.h"

namespace storetest {

using engine::storage::StoreValue;
using engine::storage::StoreValues;

// The game's 16 keys; the values are all functions of k, so a mix of two saves shows.
inline StoreValues profileFor(int32_t k) {
    StoreValues v;
    v["LEVEL"] = k;
    v["EXP"] = k % 100;
    v["MONEY"] = k * 3 + 1000;
    v["MAX_REWARD"] = k * 5;
    v["TOTAL_MONEY"] = k * 7;
    v["SUGAR"] = 100 + k;
    v["FRAGRANCE"] = 100 + 2 * k;
    v["COLOR"] = INT32_MAX - k;
    v["SIZE"] = INT32_MIN + k;
    const char* flags[] = {"OPT_BGM", "OPT_SE", "OPT_ONOMATOPE", "HELP_0", "HELP_1", "HELP_2", "HELP_3"};
    for (int i = 0; i < 7; ++i) v[flags[i]] = ((k >> i) & 1) != 0;
    return v;
}

// The counter a profile was made from, or nullopt when it is not one whole profile.
inline std::optional<int32_t> counterOf(const StoreValues& values) {
    auto it = values.find("LEVEL");
    if (it == values.end() || !std::holds_alternative<int32_t>(it->second)) return std::nullopt;
    int32_t k = std::get<int32_t>(it->second);
    if (values != profileFor(k)) return std::nullopt;
    return k;
}

inline void put(engine::storage::KeyValueStore& store, const StoreValues& values) {
    for (const auto& [key, value] : values) {
        if (const int32_t* i = std::get_if<int32_t>(&value)) store.setInteger(key, *i);
        else store.setBool(key, std::get<bool>(value));
    }
}

// One run of the game against `dir`: a fresh context and store.
struct Session {
    engine::Context context;
    engine::storage::KeyValueStore& store;
    explicit Session(const std::string& dir, engine::storage::FileOps* ops = nullptr)
        : store(init(context, dir, ops)) {}

private:
    static engine::storage::KeyValueStore& init(engine::Context& c, const std::string& dir,
                                                engine::storage::FileOps* ops) {
        c.paths().writableDir = dir;
        auto& s = c.get<engine::storage::KeyValueStore>();
        s.setFileOps(ops);
        return s;
    }
};

inline StoreValues loadValues(const std::string& dir) {
    Session s(dir);
    return s.store.values();
}

// Saves profile k in a fresh session; true when flush() said so.
inline bool saveProfile(const std::string& dir, int32_t k, engine::storage::FileOps* ops = nullptr) {
    Session s(dir, ops);
    put(s.store, profileFor(k));
    return s.store.flush();
}

// Collects error lines while alive.
struct LogCatcher {
    std::vector<std::string> errors;
    engine::log::Sink previous;
    LogCatcher() {
        previous = engine::log::setSink([this](engine::log::Level level, const std::string&, const std::string& m) {
            if (level == engine::log::Level::Error) errors.push_back(m);
        });
    }
    ~LogCatcher() { engine::log::setSink(previous); }
    bool said(const std::string& fragment) const {
        for (const auto& e : errors)
            if (e.find(fragment) != std::string::npos) return true;
        return false;
    }
    std::string all() const {
        std::string s;
        for (const auto& e : errors) s += e + "\n";
        return s;
    }
};

inline std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

inline void writeFile(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

// File calls that fail on cue: the `index`-th call (0-based) of `op` fails with `err`,
// and with `persistent` every later one too. Calls are counted by op name.
class FaultyOps : public engine::storage::FileOps {
public:
    std::string op;
    int index = -1;
    int err = 0;
    bool persistent = false;
    std::map<std::string, int> calls;
    int injected = 0;

    void arm(std::string o, int i, int e, bool p) {
        op = std::move(o), index = i, err = e, persistent = p;
        calls.clear();
        injected = 0;
    }
    void disarm() { op.clear(); }

    // Every call that went through, as "op path [path]", for checks on their order.
    std::vector<std::string> trace;

    int open(const std::string& p, int f, mode_t m) override {
        if (fault("open")) return -1;
        int fd = FileOps::open(p, f, m);
        if (fd >= 0) fdPaths[fd] = p;
        return fd;
    }
    ssize_t write(int fd, const void* d, size_t n) override { return fault("write") ? -1 : FileOps::write(fd, d, n); }
    int fsync(int fd) override {
        if (fault("fsync")) return -1;
        trace.push_back("fsync " + fdPaths[fd]);
        return FileOps::fsync(fd);
    }
    int close(int fd) override {
        // Like the kernel: the descriptor is gone even when close reports an error.
        bool f = fault("close");
        trace.push_back("close " + fdPaths[fd]);
        int r = FileOps::close(fd);
        return f ? -1 : r;
    }
    int rename(const std::string& a, const std::string& b) override {
        if (fault("rename")) return -1;
        trace.push_back("rename " + a + " " + b);
        return FileOps::rename(a, b);
    }
    int link(const std::string& a, const std::string& b) override {
        if (fault("link")) return -1;
        trace.push_back("link " + a + " " + b);
        if (noHardLinks) {
            errno = EPERM;
            return -1;
        }
        return FileOps::link(a, b);
    }
    bool noHardLinks = false;  // a file system without hard links (not counted as a fault)

private:
    std::map<int, std::string> fdPaths;
    bool fault(const std::string& name) {
        int n = calls[name]++;
        if (name != op || n < index || (!persistent && n != index)) return false;
        ++injected;
        errno = err;
        return true;
    }
};

}  // namespace storetest
