// The persistent key-value store of integers and booleans: one file in the writable
// directory plus the last good file as a backup. Reads give the default for a missing
// key; a save writes the whole store atomically, so a crash at any moment leaves the
// old or the new content whole. A damaged file is kept aside and reported, never
// deleted. It never throws; failures are reported through the log and the events.
//
// A save's file calls (write, fsync, rename: milliseconds on a busy disk) run on the
// worker: beginFlush() encodes the values and hands the bytes over, and returns. Saves
// run in the order they were made, each after the one before has ended and on what
// it left (MainFile), so nothing the frame thread does waits for the disk. The store
// waits for its saves only before it renames files itself (a damaged file set aside)
// and when it is destroyed; the front ends wait for every write as the app goes to
// the background (Application::enterBackground).
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "engine/core/Context.h"
#include "engine/core/Worker.h"
#include "engine/storage/DurableSave.h"
#include "engine/storage/FileOps.h"
#include "engine/storage/StoreFormat.h"

namespace engine::storage {

class KeyValueStore : public Service {
public:
    // The file is Context::paths().writable(kFileName), read on first use. Beside it:
    // the backup, the temporary files of a save in progress (temporaryFor), and
    // damaged files kept aside as <name>.corrupt-<n> (kCorruptSuffix).
    static constexpr const char* kFileName = "profile.store";
    static constexpr const char* kBackupSuffix = ".bak";

    // Where the values read at start came from.
    enum class Source { Nothing, Main, Backup };

    explicit KeyValueStore(Context& context);
    ~KeyValueStore() override;

    // The stored value, or `defaultValue` when the key is missing or holds the other
    // type. A value read from the file that fails its type (or its range, found as
    // the file is read) costs that key alone: it is reported, the backup's value is
    // taken when the backup has one (else the default), a copy of the file is kept
    // aside, and the file never becomes the backup (engine/storage/README.md).
    int32_t getInteger(const std::string& key, int32_t defaultValue);
    bool getBool(const std::string& key, bool defaultValue);
    // Sets a value in memory until the next save. A key that cannot be stored
    // (empty, or longer than format::kMaxKeyBytes) is reported and ignored.
    void setInteger(const std::string& key, int32_t value);
    void setBool(const std::string& key, bool value);

    // One save as it was handed over.
    class Save {
    public:
        // Whether its file calls are over (never waits).
        bool written() const { return job_->done(); }
        // Waits until they are; true when the new file is in place and synced.
        bool ok() const { return job_->get().ok; }

    private:
        friend class KeyValueStore;
        explicit Save(std::shared_ptr<Task<SaveOutcome>> job) : job_(std::move(job)) {}
        std::shared_ptr<Task<SaveOutcome>> job_;
    };

    // Begins writing every value to disk: the values are encoded now, the file calls
    // run on the worker (here and now with the workers off). The save is settled, its
    // errors logged and a failure told (Event::SaveFailed), on the frame thread at the
    // start of the first frame that finds it written (Worker::Settle::WhenDone), or
    // when something awaits it. A failed save leaves the previous file untouched.
    Save beginFlush();
    // A save that is settled before it returns: false (and a report) when it failed.
    bool flush();
    // Waits for every save handed over and settles it: a fixed point for those that
    // need one (the headless runner after each call into the game, so its log is the
    // same on every machine).
    void awaitSaves();

    // Told of every save as it is handed over, when values() are what it writes (the
    // headless runner logs saves through it); an empty function removes it. Each
    // observer has a name of its own (a front end's log, its journal, the page's
    // copy to IndexedDB), so one never replaces another; they are told in the
    // order of their names.
    using FlushObserver = std::function<void(const Save&)>;
    void setFlushObserver(const std::string& name, FlushObserver observer);
    void setFlushObserver(FlushObserver observer) { setFlushObserver("", std::move(observer)); }

    // What the player should be told of; the game turns each into a notice. What
    // happened before an observer was set (a load on an early first use) is told to
    // the first one when it is set.
    enum class Event {
        SaveFailed,              // a save that failed, told as it settles
        RestoredFromBackup,      // the main file was damaged or missing; the backup was loaded
        ResetToDefaults,         // no file could be read: every value is its default
        SomeRestoredFromBackup,  // values that could not be read were taken from the backup
        SomeResetToDefaults,     // values that could not be read, nor found in the backup, are defaults
    };
    using EventObserver = std::function<void(Event)>;
    void setEventObserver(EventObserver observer);

    using Value = StoreValue;
    const std::map<std::string, Value>& values();  // for logs and tests

    Source source();
    // The main file's path (known once the store has been used).
    const std::string& path();

    // Replaces the file calls, for tests that inject faults; nullptr restores the
    // system's. Not owned; the saves in flight are settled first, with the old ones.
    void setFileOps(FileOps* ops);

private:
    void load();
    void ensureLoaded() {
        if (!loaded_) load();
    }
    // Reads and checks one file; a damaged or unreadable one is kept aside and reported.
    std::optional<format::Decoded> readChecked(const std::string& file, std::string& bytes, bool& damaged);
    bool setAside(const std::string& file, const std::string& why);
    // A file some of whose values cannot be read: a copy is kept aside, and it never
    // becomes the backup.
    void partlyUnread(const std::string& file);
    // What the backup holds for `key` (kept when the main file was loaded), or null.
    const StoreValue* inBackup(const std::string& key) const;
    void tellOnce(Event event);
    SavePlan planSave();
    void settled(SaveOutcome& outcome);
    void set(const std::string& key, Value value);
    template <class T>
    T get(const std::string& key, T defaultValue);
    template <class T>
    void wrongType(const std::string& key);
    void tell(Event event);

    Context& context_;
    Worker& worker_;
    FileOps* ops_;
    bool loaded_ = false;
    std::map<std::string, Value> values_;
    Source source_ = Source::Nothing;
    std::string path_, backupPath_, tempPath_;
    // Shared with the saves on their way, which update it one after the other; the
    // store reads or changes it only once they have settled.
    std::shared_ptr<MainFile> main_ = std::make_shared<MainFile>();
    std::vector<std::string> pendingAside_;  // damaged files a rename could not move yet
    std::set<std::string> fromFile_;         // keys whose value is still the one the file held
    StoreValues backup_;                     // the backup's values, when the main file was loaded
    std::string sourceBytes_;                // the file the values were loaded from
    bool partlyUnreadKept_ = false;          // a copy of it is aside
    std::set<Event> toldOnce_;
    std::map<std::string, FlushObserver> flushObservers_;
    EventObserver eventObserver_;
    std::vector<Event> unheard_;
};

}  // namespace engine::storage
