/*
 * Makes, checks and replaces the secret's file in the data directory. loadOrMake returns what the
 * file holds when that passes isValid, and makes a new secret when the file is missing or a
 * damaged one has been moved aside; replace makes one without reading. Both end in makeAndKeep,
 * which hands a secret out only once it has been written. A failure comes back as nullopt with the
 * reason in why.
 */
#include "Secret.h"

#include <unistd.h>

#include "engine/storage/DurableSave.h"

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
        // The high half goes first: a byte 0x3f becomes 3f, and 16 bytes make the 32 digits
        // isValid asks for.
        hex += digits[b >> 4];
        hex += digits[b & 15];
    }
    return hex;
}

// Written whole, readable by its owner only (as every durable write is): the file is the player's key.
bool keep(engine::storage::FileOps& ops, const std::string& path, const std::string& secret, std::string& why) {
    if (auto failed = engine::storage::replaceDurably(ops, path, path + ".tmp", secret + "\n")) {
        why = failed->describe();
        return false;
    }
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
    // Only a missing file leads straight to a new secret. A failed read says nothing of what the
    // file holds, and writing then could replace a good one.
    if (read.status == engine::storage::ReadResult::Status::Missing) return makeAndKeep(ops, path, why);
    if (read.status == engine::storage::ReadResult::Status::Failed) {
        why = read.error.describe();
        return std::nullopt;
    }
    std::string s = read.bytes;
    // keep ends the file with a newline; one is dropped here, and a file without it reads the
    // same.
    if (!s.empty() && s.back() == '\n') s.pop_back();
    if (isValid(s)) return s;
    // Not a secret of ours: kept aside (it may be someone's), and a new one made.
    engine::storage::IoError error;
    // The move has to succeed first, as makeAndKeep writes to this same path.
    if (engine::storage::moveAside(ops, path, error)) return makeAndKeep(ops, path, why);
    why = path + " is damaged and cannot be moved aside (" + error.describe() + ")";
    return std::nullopt;
}

std::optional<std::string> Secret::replace(const std::string& dataDir, std::string& why,
                                           engine::storage::FileOps* given) {
    engine::storage::FileOps& ops = given ? *given : engine::storage::systemFileOps();
    return makeAndKeep(ops, dataDir + "/" + kFileName, why);
}

}  // namespace online
