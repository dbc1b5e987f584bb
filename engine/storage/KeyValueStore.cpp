#include "engine/storage/KeyValueStore.h"

#include <algorithm>
#include <cerrno>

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

int32_t KeyValueStore::getInteger(const std::string& key, int32_t defaultValue) {
    ensureLoaded();
    auto it = values_.find(key);
    if (it == values_.end()) return defaultValue;
    const int32_t* v = std::get_if<int32_t>(&it->second);
    return v ? *v : defaultValue;
}

bool KeyValueStore::getBool(const std::string& key, bool defaultValue) {
    ensureLoaded();
    auto it = values_.find(key);
    if (it == values_.end()) return defaultValue;
    const bool* v = std::get_if<bool>(&it->second);
    return v ? *v : defaultValue;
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
    } else if (mainDamaged || backupDamaged) {
        log::error(kTag, "no readable profile in " + directoryOf(path_) + "; using the default values");
    }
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
    std::string problem = "no free name to keep it aside";
    for (int n = 0; n < kMaxAsideNames; ++n) {
        std::string aside = file + kCorruptSuffix + std::to_string(n);
        if (ops_->exists(aside)) continue;
        if (ops_->rename(file, aside) == 0) {
            log::error(kTag, "profile " + file + " " + why + "; kept as " + aside);
            return true;
        }
        problem = IoError{"rename", file, errno}.describe() + " to keep it aside";
        break;
    }
    log::error(kTag, "profile " + file + " " + why + "; " + problem + ", so saves will not replace it");
    if (std::find(pendingAside_.begin(), pendingAside_.end(), file) == pendingAside_.end())
        pendingAside_.push_back(file);
    return false;
}

std::optional<IoError> KeyValueStore::backUpMain() {
    // The backup becomes the file the main name holds now: a hard link, renamed into
    // place, so the backup is always one whole file. Without hard links, a copy of
    // the bytes known to be in it.
    std::string linkPath = backupPath_ + kTempSuffix;
    ops_->unlink(linkPath);  // a stray from an interrupted save
    if (ops_->link(path_, linkPath) != 0) {
        int err = errno;
        if (!noHardLinks(err)) return IoError{"link", path_, err};
        if (auto e = writeAndSync(*ops_, linkPath, mainBytes_)) {
            ops_->unlink(linkPath);
            return e;
        }
    }
    if (ops_->rename(linkPath, backupPath_) != 0) {
        IoError e{"rename", linkPath, errno};
        ops_->unlink(linkPath);
        return e;
    }
    return std::nullopt;
}

void KeyValueStore::setFlushObserver(FlushObserver observer) { flushObserver_ = std::move(observer); }

bool KeyValueStore::flush() {
    ensureLoaded();
    bool ok = writeToDisk();
    if (flushObserver_) flushObserver_(ok);
    return ok;
}

bool KeyValueStore::writeToDisk() {
    auto fail = [&](const IoError& e) {
        log::error(kTag, "profile not saved: " + e.describe() + "; " + path_ + " keeps the previous profile");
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
        IoError e{"rename", tempPath_, errno};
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
