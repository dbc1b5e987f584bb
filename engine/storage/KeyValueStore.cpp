#include "engine/storage/KeyValueStore.h"

#include <algorithm>
#include <cerrno>
#include <type_traits>

#include "engine/platform/Log.h"

namespace engine::storage {

namespace {

constexpr const char* kTag = "store";
constexpr int kMaxAsideNames = 10000;

bool noHardLinks(int err) { return err == EPERM || err == EOPNOTSUPP || err == ENOSYS || err == EMLINK || err == EXDEV; }

}  // namespace

KeyValueStore::KeyValueStore(Context& context) : context_(context), ops_(&systemFileOps()) {}

KeyValueStore::~KeyValueStore() = default;

void KeyValueStore::setFileOps(FileOps* ops) { ops_ = ops ? ops : &systemFileOps(); }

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
    if (fromFile_.count(key)) wrongType(key, std::is_same_v<T, int32_t>);
    return defaultValue;
}

int32_t KeyValueStore::getInteger(const std::string& key, int32_t defaultValue) { return get(key, defaultValue); }
bool KeyValueStore::getBool(const std::string& key, bool defaultValue) { return get(key, defaultValue); }

// A file with a good checksum can still hold what no reader asks for; the other
// values of the file are fine, so they stay, but the file is damaged all the same.
void KeyValueStore::wrongType(const std::string& key, bool wantedInteger) {
    const std::string& file = source_ == Source::Backup ? backupPath_ : path_;
    fromFile_.erase(key);  // said once per key
    log::error(kTag, "profile " + file + " holds " + format::escapedKey(key) + " as " +
                         (wantedInteger ? "a boolean where an integer" : "an integer where a boolean") +
                         " is expected; read as the default");
    if (typeDamageFound_) return;
    typeDamageFound_ = true;
    if (source_ == Source::Main) mainGood_ = false;  // so it never becomes the backup
    setAside(file, "has a value of the wrong type");
    tell(Event::ResetToDefaults);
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
    tempPath_ = path_ + kTempSuffix;

    bool mainDamaged = false, backupDamaged = false;
    StoreValues fromMain, fromBackup;
    std::string mainBytes, backupBytes;
    bool mainOk = readChecked(path_, fromMain, mainBytes, mainDamaged);
    // The backup is checked even when the main file is fine, so damage there is
    // found and kept aside before a save replaces it.
    bool backupOk = readChecked(backupPath_, fromBackup, backupBytes, backupDamaged);

    if (mainOk) {
        values_ = std::move(fromMain);
        source_ = Source::Main;
        mainGood_ = true;
        mainBytes_ = std::move(mainBytes);
    } else if (backupOk) {
        values_ = std::move(fromBackup);
        source_ = Source::Backup;
        log::error(kTag, std::string(mainDamaged ? "" : "profile " + path_ + " is missing; ") +
                             "loaded the backup " + backupPath_);
        tell(Event::RestoredFromBackup);
    } else if (mainDamaged || backupDamaged) {
        log::error(kTag, "no readable profile in " + directoryOf(path_) + "; using the default values");
        tell(Event::ResetToDefaults);
    }
    for (const auto& entry : values_) fromFile_.insert(entry.first);
}

bool KeyValueStore::readChecked(const std::string& file, StoreValues& into, std::string& bytes, bool& damaged) {
    ReadResult read = readWholeFile(*ops_, file, format::kMaxFileBytes);
    if (read.status == ReadResult::Status::Missing) return false;
    if (read.status == ReadResult::Status::Failed) {
        damaged = true;
        setAside(file, "cannot be read (" + read.error.describe() + ")");
        return false;
    }
    format::Decoded decoded = format::decode(read.bytes);
    if (!decoded.ok) {
        damaged = true;
        setAside(file, "is damaged (" + decoded.error + ")");
        return false;
    }
    if (decoded.version != format::kCurrentVersion) {
        log::info(kTag, file + " is in format version " + std::to_string(decoded.version) +
                            "; the next save rewrites it in version " + std::to_string(format::kCurrentVersion));
    }
    into = std::move(decoded.values);
    bytes = std::move(read.bytes);
    return true;
}

bool KeyValueStore::setAside(const std::string& file, const std::string& why) {
    IoError error;
    if (auto aside = moveAside(file, error)) {
        log::error(kTag, "profile " + file + " " + why + "; kept as " + *aside);
        return true;
    }
    log::error(kTag, "profile " + file + " " + why + "; " + error.describe() + " to keep it aside, so saves will not replace it");
    if (std::find(pendingAside_.begin(), pendingAside_.end(), file) == pendingAside_.end())
        pendingAside_.push_back(file);
    return false;
}

// Renames `file` to the lowest free <file>.corrupt-<n>; its new name, or nullopt and why not.
std::optional<std::string> KeyValueStore::moveAside(const std::string& file, IoError& error) {
    for (int n = 0; n < kMaxAsideNames; ++n) {
        std::string aside = file + kCorruptSuffix + std::to_string(n);
        if (ops_->exists(aside)) continue;
        if (ops_->rename(file, aside) == 0) return aside;
        error = IoError{"rename", file, errno, {}};
        return std::nullopt;
    }
    error = IoError{"rename", file, 0, "no free name"};
    return std::nullopt;
}

// Frees a temporary name for a save. What a crash left there is removed; what
// unlink cannot remove (a directory someone made) is kept aside and reported, so
// no stray of any kind stops the saves.
std::optional<IoError> KeyValueStore::clearTemp(const std::string& temp) {
    if (ops_->unlink(temp) == 0 || errno == ENOENT) return std::nullopt;
    const IoError unlinkError{"unlink", temp, errno, {}};
    IoError error;
    auto aside = moveAside(temp, error);
    if (!aside) return error;
    log::error(kTag, "a stray " + temp + " was in the way of saves (" + unlinkError.describe() + "); kept as " + *aside);
    return std::nullopt;
}

std::optional<IoError> KeyValueStore::backUpMain() {
    // The backup becomes the file the main name holds now: a hard link, renamed into
    // place, so the backup is always one whole file. Without hard links, or when the
    // main file has gone (deleted behind our back), a copy of the bytes known to
    // have been in it.
    std::string linkPath = backupPath_ + kTempSuffix;
    if (auto e = clearTemp(linkPath)) return e;
    if (ops_->link(path_, linkPath) != 0) {
        int err = errno;
        if (err == ENOENT) {
            log::info(kTag, "profile " + path_ + " had disappeared; the backup is the last profile saved");
        } else if (!noHardLinks(err)) {
            return IoError{"link", path_, err, {}};
        }
        if (auto e = writeAndSync(*ops_, linkPath, mainBytes_)) {
            ops_->unlink(linkPath);
            return e;
        }
    }
    if (ops_->rename(linkPath, backupPath_) != 0) {
        IoError e{"rename", linkPath, errno, {}};
        ops_->unlink(linkPath);
        return e;
    }
    return std::nullopt;
}

void KeyValueStore::setFlushObserver(FlushObserver observer) { flushObserver_ = std::move(observer); }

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

bool KeyValueStore::flush() {
    ensureLoaded();
    bool ok = writeToDisk();
    if (flushObserver_) flushObserver_(ok);
    if (!ok) tell(Event::SaveFailed);
    return ok;
}

bool KeyValueStore::writeToDisk() {
    auto fail = [&](const IoError& e) {
        log::error(kTag, "profile not saved: " + e.describe() + "; " + path_ + " is left as it was");
        return false;
    };

    // A damaged file that could not be kept aside yet must not be replaced by this save.
    std::vector<std::string> pending = pendingAside_;
    pendingAside_.clear();
    for (const std::string& file : pending) {
        if (!setAside(file, "was found damaged earlier")) {
            log::error(kTag, "profile not saved: " + file + " must be kept aside first");
            return false;
        }
    }

    std::optional<std::string> bytes = format::encode(values_);
    if (!bytes) {  // set() admits only valid keys, so this is a fault of ours
        log::error(kTag, "profile not saved: a key cannot be written");
        return false;
    }
    if (auto e = clearTemp(tempPath_)) return fail(*e);
    if (auto e = writeAndSync(*ops_, tempPath_, *bytes)) {
        ops_->unlink(tempPath_);
        return fail(*e);
    }
    if (mainGood_) {
        if (auto e = backUpMain()) {
            ops_->unlink(tempPath_);
            return fail(*e);
        }
    }
    if (ops_->rename(tempPath_, path_) != 0) {
        IoError e{"rename", tempPath_, errno, {}};
        ops_->unlink(tempPath_);
        return fail(e);
    }
    mainGood_ = true;
    mainBytes_ = std::move(*bytes);
    if (auto e = syncDirectory(*ops_, directoryOf(path_))) {
        log::error(kTag, "profile saved to " + path_ + ", but " + e->describe() +
                             "; the save may not survive a power loss");
        return false;
    }
    return true;
}

}  // namespace engine::storage
