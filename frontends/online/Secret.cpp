#include "Secret.h"

#include <unistd.h>

#include <cerrno>
#include <fcntl.h>

#include "engine/storage/DurableIo.h"

namespace online {

namespace {

std::optional<std::string> fresh(std::string& why) {
    unsigned char bits[16];
    if (getentropy(bits, sizeof bits) != 0) {
        why = "the system gave no random bits";
        return std::nullopt;
    }
    static const char digits[] = "0123456789abcdef";
    std::string hex;
    for (unsigned char b : bits) {
        hex += digits[b >> 4];
        hex += digits[b & 15];
    }
    return hex;
}

// Written whole, readable by its owner only: the file is the player's key.
bool keep(engine::storage::FileOps& ops, const std::string& path, const std::string& secret, std::string& why) {
    const std::string temp = path + ".tmp";
    ops.unlink(temp);
    int fd = ops.open(temp, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) {
        why = engine::storage::IoError{"open", temp, errno, {}}.describe();
        return false;
    }
    const std::string line = secret + "\n";
    bool ok = ops.write(fd, line.data(), line.size()) == ssize_t(line.size()) && ops.fsync(fd) == 0;
    const int err = errno;
    ok = ops.close(fd) == 0 && ok;
    if (!ok || ops.rename(temp, path) != 0) {
        why = engine::storage::IoError{ok ? "rename" : "write", temp, ok ? errno : err, {}}.describe();
        ops.unlink(temp);
        return false;
    }
    engine::storage::syncDirectory(ops, engine::storage::directoryOf(path));
    return true;
}

std::optional<std::string> makeAndKeep(engine::storage::FileOps& ops, const std::string& path, std::string& why) {
    auto secret = fresh(why);
    if (!secret || !keep(ops, path, *secret, why)) return std::nullopt;
    return secret;
}

}  // namespace

bool Secret::isValid(const std::string& s) {
    if (s.size() != 32) return false;
    for (char c : s)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    return true;
}

std::optional<std::string> Secret::loadOrMake(const std::string& dataDir, std::string& why,
                                              engine::storage::FileOps* given) {
    engine::storage::FileOps& ops = given ? *given : engine::storage::systemFileOps();
    const std::string path = dataDir + "/" + kFileName;
    auto read = engine::storage::readWholeFile(ops, path, 64);
    if (read.status == engine::storage::ReadResult::Status::Missing) return makeAndKeep(ops, path, why);
    if (read.status == engine::storage::ReadResult::Status::Failed) {
        why = read.error.describe();
        return std::nullopt;
    }
    std::string s = read.bytes;
    if (!s.empty() && s.back() == '\n') s.pop_back();
    if (isValid(s)) return s;
    // Not a secret of ours: kept aside (it may be someone's), and a new one made.
    for (int n = 0; n < 100; ++n) {
        const std::string aside = path + ".corrupt-" + std::to_string(n);
        if (ops.exists(aside)) continue;
        if (ops.rename(path, aside) != 0) break;
        return makeAndKeep(ops, path, why);
    }
    why = path + " is damaged and cannot be moved aside";
    return std::nullopt;
}

std::optional<std::string> Secret::replace(const std::string& dataDir, std::string& why,
                                           engine::storage::FileOps* given) {
    engine::storage::FileOps& ops = given ? *given : engine::storage::systemFileOps();
    return makeAndKeep(ops, dataDir + "/" + kFileName, why);
}

}  // namespace online
