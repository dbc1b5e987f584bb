#include "engine/storage/KeyValueStore.h"

#include <algorithm>
#include <type_traits>

#include "engine/platform/Log.h"

namespace engine::storage {

namespace {

constexpr const char* kTag = "store";

}  // namespace

// The worker is made first, so that it outlives the store and its last save.
KeyValueStore::KeyValueStore(Context& context)
    : context_(context), worker_(context.get<Worker>()), ops_(&systemFileOps()) {}

KeyValueStore::~KeyValueStore() { awaitSaves(); }

void KeyValueStore::setFileOps(FileOps* ops) {
    awaitSaves();
    ops_ = ops ? ops : &systemFileOps();
}

const std::string& KeyValueStore::path() {
    ensureLoaded();
    return path_;
}

KeyValueStore::Source KeyValueStore::source() {
    ensureLoaded();
    return source_;
}

const std::map<std::string, KeyValueStore::Value>& KeyValueStore::values() {
    ensureLoaded();
    return values_;
}

template <class T>
T KeyValueStore::get(const std::string& key, T defaultValue) {
    ensureLoaded();
    auto it = values_.find(key);
    if (it == values_.end()) return defaultValue;
    if (const T* v = std::get_if<T>(&it->second)) return *v;
    if (!fromFile_.count(key)) return defaultValue;  // set in this run as the other type
    wrongType<T>(key);
    it = values_.find(key);
    const T* v = std::get_if<T>(&it->second);
    return v ? *v : defaultValue;
}

int32_t KeyValueStore::getInteger(const std::string& key, int32_t defaultValue) { return get(key, defaultValue); }
bool KeyValueStore::getBool(const std::string& key, bool defaultValue) { return get(key, defaultValue); }

// A file with a good checksum can still hold what no reader asks for. That costs
// the key alone: the rest of the file is fine, and the backup may have the value.
template <class T>
void KeyValueStore::wrongType(const std::string& key) {
    const std::string& file = source_ == Source::Backup ? backupPath_ : path_;
    fromFile_.erase(key);  // said once per key
    awaitSaves();          // what saves already made have to tell comes first
    const StoreValue* kept = inBackup(key);
    const bool restored = kept && std::holds_alternative<T>(*kept);
    if (restored) values_[key] = *kept;
    tellOnce(restored ? Event::SomeRestoredFromBackup : Event::SomeResetToDefaults);
    log::error(kTag, "profile " + file + " holds " + format::escapedKey(key) + " as " +
                         (std::is_same_v<T, int32_t> ? "a boolean where an integer" : "an integer where a boolean") +
                         " is expected; " + (restored ? "took the backup's value" : "read as the default"));
    partlyUnread(file);
}

const StoreValue* KeyValueStore::inBackup(const std::string& key) const {
    auto it = backup_.find(key);
    return it == backup_.end() ? nullptr : &it->second;
}

void KeyValueStore::partlyUnread(const std::string& file) {
    if (partlyUnreadKept_) return;
    partlyUnreadKept_ = true;
    // main_ is the saves' to change while they run; they end first (none has been
    // made yet when the game reads its profile at start).
    awaitSaves();
    // Not the backup of the next save: the backup keeps what this file lacks until
    // a save of the whole profile (this run's values) replaces it.
    if (source_ == Source::Main) main_->good = false;
    IoError error;
    if (auto aside = copyAside(*ops_, file, sourceBytes_, error))
        log::error(kTag, "profile " + file + " has values that cannot be read; a copy is kept as " + *aside);
    else
        log::error(kTag,
                   "profile " + file + " has values that cannot be read; " + error.describe() + " to keep a copy");
}

void KeyValueStore::tellOnce(Event event) {
    if (toldOnce_.insert(event).second) tell(event);
}

void KeyValueStore::setInteger(const std::string& key, int32_t value) { set(key, value); }
void KeyValueStore::setBool(const std::string& key, bool value) { set(key, value); }

void KeyValueStore::set(const std::string& key, Value value) {
    ensureLoaded();
    if (!format::isValidKey(key)) {
        log::error(kTag, "refused a key of " + std::to_string(key.size()) + " bytes (1 to " +
                             std::to_string(format::kMaxKeyBytes) + " allowed)");
        return;
    }
    values_[key] = value;
    fromFile_.erase(key);
}

void KeyValueStore::load() {
    loaded_ = true;
    path_ = context_.paths().writable(kFileName);
    backupPath_ = path_ + kBackupSuffix;
    tempPath_ = temporaryFor(path_);
    sweepTemporaries(*ops_, path_);
    sweepTemporaries(*ops_, backupPath_);

    bool mainDamaged = false, backupDamaged = false;
    std::string mainBytes, backupBytes;
    std::optional<format::Decoded> fromMain = readChecked(path_, mainBytes, mainDamaged);
    // The backup is checked even when the main file is fine, so damage there is
    // found and kept aside before a save replaces it.
    std::optional<format::Decoded> fromBackup = readChecked(backupPath_, backupBytes, backupDamaged);

    const format::Decoded* loaded = nullptr;
    if (fromMain) {
        loaded = &*fromMain;
        values_ = std::move(fromMain->values);
        source_ = Source::Main;
        sourceBytes_ = mainBytes;
        *main_ = {true, std::move(mainBytes)};
        if (fromBackup) backup_ = std::move(fromBackup->values);
    } else if (fromBackup) {
        loaded = &*fromBackup;
        values_ = std::move(fromBackup->values);
        source_ = Source::Backup;
        sourceBytes_ = std::move(backupBytes);
        log::error(kTag, std::string(mainDamaged ? "" : "profile " + path_ + " is missing; ") + "loaded the backup " +
                             backupPath_);
        tell(Event::RestoredFromBackup);
    } else if (mainDamaged || backupDamaged) {
        log::error(kTag, "no readable profile in " + directoryOf(path_) + "; using the default values");
        tell(Event::ResetToDefaults);
    }
    for (const auto& entry : values_) fromFile_.insert(entry.first);
    if (!loaded || loaded->unread.empty()) return;
    const std::string& file = source_ == Source::Backup ? backupPath_ : path_;
    for (const format::Decoded::Unread& u : loaded->unread) {
        // Of either type: the reader checks the one it asks for.
        const StoreValue* kept = inBackup(u.key);
        const bool restored = kept != nullptr;
        if (restored) {
            values_[u.key] = *kept;
            fromFile_.insert(u.key);
        }
        tellOnce(restored ? Event::SomeRestoredFromBackup : Event::SomeResetToDefaults);
        log::error(kTag, "profile " + file + " " + u.why + " (" + format::escapedKey(u.key) + "); " +
                             (restored ? "took the backup's value" : "read as the default"));
    }
    partlyUnread(file);
}

std::optional<format::Decoded> KeyValueStore::readChecked(const std::string& file, std::string& bytes, bool& damaged) {
    ReadResult read = readWholeFile(*ops_, file, format::kMaxFileBytes);
    if (read.status == ReadResult::Status::Missing) return std::nullopt;
    if (read.status == ReadResult::Status::Failed) {
        damaged = true;
        setAside(file, "cannot be read (" + read.error.describe() + ")");
        return std::nullopt;
    }
    format::Decoded decoded = format::decode(read.bytes);
    if (!decoded.ok) {
        damaged = true;
        setAside(file, "is damaged (" + decoded.error + ")");
        return std::nullopt;
    }
    if (decoded.version != format::kCurrentVersion) {
        log::info(kTag, file + " is in format version " + std::to_string(decoded.version) +
                            "; the next save rewrites it in version " + std::to_string(format::kCurrentVersion));
    }
    bytes = std::move(read.bytes);
    return decoded;
}

bool KeyValueStore::setAside(const std::string& file, const std::string& why) {
    IoError error;
    if (auto aside = moveAside(*ops_, file, error)) {
        log::error(kTag, "profile " + file + " " + why + "; kept as " + *aside);
        return true;
    }
    log::error(kTag, "profile " + file + " " + why + "; " + error.describe() +
                         " to keep it aside, so saves will not replace it");
    if (std::find(pendingAside_.begin(), pendingAside_.end(), file) == pendingAside_.end())
        pendingAside_.push_back(file);
    return false;
}

void KeyValueStore::setFlushObserver(const std::string& name, FlushObserver observer) {
    if (observer) flushObservers_[name] = std::move(observer);
    else flushObservers_.erase(name);
}

void KeyValueStore::setEventObserver(EventObserver observer) {
    eventObserver_ = std::move(observer);
    if (!eventObserver_) return;
    std::vector<Event> earlier = std::move(unheard_);
    unheard_.clear();
    for (Event e : earlier) eventObserver_(e);
}

void KeyValueStore::tell(Event event) {
    if (eventObserver_) eventObserver_(event);
    else unheard_.push_back(event);
}

KeyValueStore::Save KeyValueStore::beginFlush() {
    ensureLoaded();
    // Only file calls on what they are given go to the worker, never the store. Each
    // save runs after the one before (same key) and finds in main_ what it left.
    Save save(worker_.writeFiles<SaveOutcome>(
        path_, [ops = ops_, plan = planSave(), main = main_] { return saveDurably(*ops, plan, *main); },
        [this](SaveOutcome& outcome) { settled(outcome); }, Worker::Settle::WhenDone));
    // A copy: an observer may set or remove observers.
    const auto observers = flushObservers_;
    for (const auto& [name, observer] : observers) observer(save);
    return save;
}

bool KeyValueStore::flush() {
    Save save = beginFlush();
    awaitSaves();
    return save.ok();
}

void KeyValueStore::awaitSaves() {
    if (loaded_) worker_.awaitFile(path_);
}

SavePlan KeyValueStore::planSave() {
    SavePlan plan{path_, backupPath_, tempPath_, temporaryFor(backupPath_), {}, {}};
    // A damaged file that could not be kept aside yet must not be replaced by this
    // save. It is renamed here, so the saves on their way end first (a rare wait:
    // only after such a rename failed).
    if (!pendingAside_.empty()) awaitSaves();
    std::vector<std::string> pending = std::move(pendingAside_);
    pendingAside_.clear();
    for (const std::string& file : pending) {
        if (!setAside(file, "was found damaged earlier")) {
            plan.refusal = file + " must be kept aside first";
            return plan;
        }
    }
    if (std::optional<std::string> bytes = format::encode(values_)) plan.bytes = std::move(*bytes);
    else plan.refusal = "a key cannot be written";  // set() admits only valid keys, so a fault of ours
    return plan;
}

void KeyValueStore::settled(SaveOutcome& outcome) {
    for (const SaveOutcome::Note& note : outcome.notes) log::write(note.level, kTag, note.text);
    if (!outcome.ok) tell(Event::SaveFailed);
}

}  // namespace engine::storage
