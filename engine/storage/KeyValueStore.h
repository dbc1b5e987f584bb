// The persistent key-value store of integers and booleans: one file in the writable
// directory plus the last good file as a backup. Reads give the default for a missing
// key; flush() writes the whole store atomically, so a crash at any moment leaves the
// old or the new content whole. A damaged file is kept aside and reported, never
// deleted. It never throws; failures are reported through the log and flush()'s result.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/core/Context.h"
#include "engine/storage/DurableIo.h"
#include "engine/storage/FileOps.h"
#include "engine/storage/StoreFormat.h"

namespace engine::storage {

class KeyValueStore : public Service {
public:
    // The file is Context::paths().writable(kFileName), read on first use. Beside it:
    // the backup, the temporary file of a save in progress, and damaged files kept
    // aside as <name>.corrupt-<n>.
    static constexpr const char* kFileName = "profile.store";
    static constexpr const char* kBackupSuffix = ".bak";
    static constexpr const char* kTempSuffix = ".tmp";
    static constexpr const char* kCorruptSuffix = ".corrupt-";

    // Where the values read at start came from.
    enum class Source { Nothing, Main, Backup };

    explicit KeyValueStore(Context& context);
    ~KeyValueStore() override;

    // The stored value, or `defaultValue` when the key is missing or holds the other
    // type. A value read from the file with the other type is damage: reported, and
    // the file is kept aside (its other values stay in use and go into the next save).
    int32_t getInteger(const std::string& key, int32_t defaultValue);
    bool getBool(const std::string& key, bool defaultValue);
    // Sets a value in memory until the next flush(). A key that cannot be stored
    // (empty, or longer than format::kMaxKeyBytes) is reported and ignored.
    void setInteger(const std::string& key, int32_t value);
    void setBool(const std::string& key, bool value);

    // Writes every value to disk; false (and a report) when the write failed, in
    // which case the previous file is untouched.
    bool flush();

    // Called at the end of every flush() with its result (the headless runner logs
    // saves through it); an empty function removes it.
    using FlushObserver = std::function<void(bool ok)>;
    void setFlushObserver(FlushObserver observer);

    // What the player should be told of; the game turns each into a notice. What
    // happened before an observer was set (a load on an early first use) is told to
    // the first one when it is set.
    enum class Event {
        SaveFailed,          // a flush() that returned false
        RestoredFromBackup,  // the main file was damaged or missing; the backup was loaded
        ResetToDefaults,     // damaged data was replaced by the defaults (all or some values)
    };
    using EventObserver = std::function<void(Event)>;
    void setEventObserver(EventObserver observer);

    using Value = StoreValue;
    const std::map<std::string, Value>& values();  // for logs and tests

    Source source();
    // The main file's path (known once the store has been used).
    const std::string& path();

    // Replaces the file calls, for tests that inject faults; nullptr restores the
    // system's. Not owned; must outlive the store's use of it.
    void setFileOps(FileOps* ops);

private:
    void load();
    void ensureLoaded() {
        if (!loaded_) load();
    }
    // Reads and checks one file; a damaged or unreadable one is kept aside and reported.
    bool readChecked(const std::string& file, StoreValues& into, std::string& bytes, bool& damaged);
    bool setAside(const std::string& file, const std::string& why);
    std::optional<std::string> moveAside(const std::string& file, IoError& error);
    std::optional<IoError> clearTemp(const std::string& temp);
    std::optional<IoError> backUpMain();
    bool writeToDisk();
    void set(const std::string& key, Value value);
    template <class T>
    T get(const std::string& key, T defaultValue);
    void wrongType(const std::string& key, bool wantedInteger);
    void tell(Event event);

    Context& context_;
    FileOps* ops_;
    bool loaded_ = false;
    std::map<std::string, Value> values_;
    Source source_ = Source::Nothing;
    std::string path_, backupPath_, tempPath_;
    bool mainGood_ = false;     // the main file on disk holds mainBytes_
    std::string mainBytes_;
    std::vector<std::string> pendingAside_;  // damaged files a rename could not move yet
    std::set<std::string> fromFile_;  // keys whose value is still the one the file held
    bool typeDamageFound_ = false;
    FlushObserver flushObserver_;
    EventObserver eventObserver_;
    std::vector<Event> unheard_;
};

}  // namespace engine::storage
