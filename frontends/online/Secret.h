// The player's secret: 128 random bits from the platform's CSPRNG (getentropy;
// in the browser Emscripten's getentropy is crypto.getRandomValues), kept as 32
// lowercase hex digits in <data>/online.secret, readable by its owner only and
// written whole. It is the bearer token of every request made for the player:
// never logged, never shown, never in the event log, never in a journal file.
#pragma once

#include <optional>
#include <string>

#include "engine/storage/FileOps.h"

namespace online {

class Secret {
public:
    static constexpr const char* kFileName = "online.secret";

    // The secret kept in dataDir; a new one made and kept when there is none. Nullopt
    // (and why, never the secret itself) when it can be neither read nor made; a
    // damaged file is kept aside as online.secret.corrupt-<n>.
    static std::optional<std::string> loadOrMake(const std::string& dataDir, std::string& why,
                                                 engine::storage::FileOps* ops = nullptr);
    // A new secret in place of the old one (a player the server never took).
    static std::optional<std::string> replace(const std::string& dataDir, std::string& why,
                                              engine::storage::FileOps* ops = nullptr);
    // 32 lowercase hex digits.
    static bool isValid(const std::string& secret);
};

}  // namespace online
