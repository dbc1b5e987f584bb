/*
 * Hashes with OpenSSL, draws random numbers from the kernel, and checks and formats bearer tokens
 * and transfer codes. The draws build on each other, from randomBytes through randomU64 to
 * randomBelow, which picks the characters of a code. normalTransferCode undoes what
 * shownTransferCode and a person's typing add, so that a code hashes to the same value however it
 * was typed.
 */
#include "Secrets.h"

#include <sys/random.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>

#include <openssl/evp.h>

namespace server {

namespace {
constexpr char kCrockford[] = "0123456789ABCDEFGHJKMNPQRSTVWXYZ";
constexpr size_t kCodeLength = 10;
}  // namespace

std::string sha256Hex(std::string_view bytes) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int size = 0;
    if (!EVP_Digest(bytes.data(), bytes.size(), digest, &size, EVP_sha256(), nullptr))
        throw std::runtime_error("SHA-256 failed");
    static const char hex[] = "0123456789abcdef";
    std::string out;
    for (unsigned i = 0; i < size; ++i) {
        // High half first: the byte 0xa3 becomes "a3".
        out += hex[digest[i] >> 4];
        out += hex[digest[i] & 15];
    }
    return out;
}

void randomBytes(void* into, size_t size) {
    auto* p = static_cast<unsigned char*>(into);
    while (size > 0) {
        // getrandom may fill less than was asked, so the loop goes on from where it stopped.
        const ssize_t n = getrandom(p, size, 0);
        if (n < 0) {
            if (errno == EINTR) continue;
            throw std::runtime_error(std::string("getrandom: ") + std::strerror(errno));
        }
        p += n;
        size -= size_t(n);
    }
}

uint64_t randomU64() {
    uint64_t v;
    randomBytes(&v, sizeof v);
    return v;
}

// The bound must not be 0. For 32, UINT64_MAX % 32 is 31, so the limit is 2^64 - 32: the top 32
// values are drawn again and the rest divide evenly among the remainders 0 to 31.
uint64_t randomBelow(uint64_t bound) {
    // Draws past the largest multiple of the bound are drawn again.
    const uint64_t limit = UINT64_MAX - UINT64_MAX % bound;
    for (;;) {
        const uint64_t v = randomU64();
        if (v < limit) return v % bound;
    }
}

bool isTokenText(std::string_view token) {
    if (token.size() != 32) return false;
    for (char c : token)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    return true;
}

std::optional<std::string> bearerToken(std::string_view header) {
    constexpr std::string_view kScheme = "Bearer ";
    if (header.size() <= kScheme.size() || strncasecmp(header.data(), "bearer ", kScheme.size()) != 0)
        return std::nullopt;
    std::string_view token = header.substr(kScheme.size());
    while (!token.empty() && token.front() == ' ') token.remove_prefix(1);
    while (!token.empty() && token.back() == ' ') token.remove_suffix(1);
    if (!isTokenText(token)) return std::nullopt;
    return std::string(token);
}

std::string newTransferCode() {
    std::string code;
    for (size_t i = 0; i < kCodeLength; ++i) code += kCrockford[randomBelow(32)];
    return code;
}

std::optional<std::string> normalTransferCode(std::string_view typed) {
    std::string code;
    for (char c : typed) {
        if (c == '-' || c == ' ') continue;
        if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
        if (c == 'I' || c == 'L') c = '1';
        if (c == 'O') c = '0';
        // strchr also finds the zero that ends the alphabet, so a zero byte in the input needs its
        // own test.
        if (!std::strchr(kCrockford, c) || c == '\0') return std::nullopt;
        code += c;
        if (code.size() > kCodeLength) return std::nullopt;
    }
    if (code.size() != kCodeLength) return std::nullopt;
    return code;
}

// Needs at least five characters, because substr throws when it starts past the end.
std::string shownTransferCode(const std::string& code) { return code.substr(0, 5) + "-" + code.substr(5); }

}  // namespace server
