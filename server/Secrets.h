// Hashes and random numbers the service relies on: SHA-256 (the stored form of a
// player's secret and of a transfer code, and the digests of saves) and the
// system's CSPRNG (seeds, ids, names, codes). Never logs what it is given.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace server {

std::string sha256Hex(std::string_view bytes);
// Bytes from the kernel's CSPRNG (getrandom); throws std::runtime_error if it fails.
void randomBytes(void* into, size_t size);
uint64_t randomU64();
// Uniform in [0, bound) without modulo bias.
uint64_t randomBelow(uint64_t bound);

// A player's secret as a bearer token: 32 lowercase hex digits (128 bits).
bool isTokenText(std::string_view token);
// The token of an "Authorization: Bearer ..." header; nullopt when it is not one.
std::optional<std::string> bearerToken(std::string_view header);

// Transfer codes: 10 characters of Crockford's base 32 (50 bits).
std::string newTransferCode();
// The code as typed (lower case, hyphens and spaces, I L O read as 1 1 0) in its
// stored form, nullopt when it cannot be one.
std::optional<std::string> normalTransferCode(std::string_view typed);
// "ABCDE-FGHJK", for people.
std::string shownTransferCode(const std::string& code);

}  // namespace server
