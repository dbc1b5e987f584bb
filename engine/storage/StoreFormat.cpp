/*
 * Turns the store's values into the text of a save file and reads that text back. Encoding writes
 * a header line, one line per entry, then an end line with the entry count and a checksum of all
 * the bytes before it. Decoding walks the same lines in order through one cursor and checks the
 * count, and in version 2 the checksum, when it meets the end line. A fault in the structure
 * rejects the whole file, while a bad value in a version 2 file costs its key alone, which goes
 * back to KeyValueStore in the unread list. The functions share no state between calls.
 */
#include "engine/storage/StoreFormat.h"

#include <charconv>
#include <cstdio>
#include <set>

#include "engine/storage/Crc32.h"

namespace engine::storage::format {

namespace {

constexpr std::string_view kMagic = "fuwarika-store ";
constexpr char kHex[] = "0123456789ABCDEF";

// The bytes a key may show as they are. Space, newline and '%' are not among them, so an escaped
// key can never break the field or line splitting.
bool isPlain(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '.' ||
           c == '-';
}

int upperHexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

void appendKey(std::string& out, std::string_view key) {
    // Unsigned, so that a byte above 0x7F gives a nibble of 0 to 15 below and not a negative
    // index.
    for (unsigned char c : key) {
        if (isPlain(c)) {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 0xF];
        }
    }
}

// Only the canonical spelling is accepted, so a file that reads also re-encodes to itself.
std::optional<std::string> parseKey(std::string_view text) {
    std::string key;
    for (std::size_t i = 0; i < text.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        if (isPlain(c)) {
            key += static_cast<char>(c);
            continue;
        }
        // An escape needs two characters after the '%'. In "%4" the index i + 2 is 2, equal to the
        // size, so it is refused before anything past the end is read.
        if (c != '%' || i + 2 >= text.size()) return std::nullopt;
        int hi = upperHexDigit(text[i + 1]);
        int lo = upperHexDigit(text[i + 2]);
        if (hi < 0 || lo < 0) return std::nullopt;
        unsigned char decoded = static_cast<unsigned char>(hi * 16 + lo);
        // "%41" is refused because it decodes to 'A', which is written plain. Without this, one
        // key could have two spellings.
        if (isPlain(decoded)) return std::nullopt;
        key += static_cast<char>(decoded);
        i += 2;
    }
    // The length limit counts decoded bytes, as set() does, not the up to three times longer
    // escaped text.
    if (!isValidKey(key)) return std::nullopt;
    return key;
}

// Canonical decimal: no sign but '-', no leading zero, no "-0".
template <class Int>
std::optional<Int> parseCanonical(std::string_view text) {
    std::string_view digits = text;
    if (!digits.empty() && digits.front() == '-') digits.remove_prefix(1);
    // Twenty digits are enough for the largest 64-bit value. An empty text or a lone '-' ends here
    // too, which makes text.front() below valid.
    if (digits.empty() || digits.size() > 20) return std::nullopt;
    for (char c : digits)
        if (c < '0' || c > '9') return std::nullopt;
    if (digits.size() > 1 && digits.front() == '0') return std::nullopt;
    if (text.front() == '-' && digits == "0") return std::nullopt;
    Int value{};
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // Catches a number outside the range of Int, such as 2147483648 for int32_t, and a '-' before
    // an unsigned count, which from_chars does not accept.
    if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

// Takes just what "%08x" prints: eight lower-case digits, so the value always fits 32 bits.
std::optional<uint32_t> parseCrc(std::string_view text) {
    if (text.size() != 8) return std::nullopt;
    uint32_t value = 0;
    for (char c : text) {
        int d = (c >= '0' && c <= '9') ? c - '0' : (c >= 'a' && c <= 'f') ? c - 'a' + 10 : -1;
        if (d < 0) return std::nullopt;
        value = value * 16 + static_cast<uint32_t>(d);
    }
    return value;
}

// Splits "a b c" into exactly `n` fields separated by single spaces.
template <std::size_t N>
bool splitFields(std::string_view line, std::string_view (&fields)[N]) {
    for (std::size_t i = 0; i < N; ++i) {
        std::size_t space = line.find(' ');
        if (i + 1 == N) {
            if (space != std::string_view::npos) return false;
            fields[i] = line;
        } else {
            if (space == std::string_view::npos) return false;
            fields[i] = line.substr(0, space);
            line.remove_prefix(space + 1);
        }
        // Two spaces in a row, or one at either end of the line, give an empty field and fail.
        if (fields[i].empty()) return false;
    }
    return true;
}

// Line number 0 stands for the file as a whole and leaves the "line N: " prefix out.
Decoded fail(int version, std::size_t lineNumber, const std::string& what) {
    Decoded d;
    d.version = version;
    d.error = lineNumber ? "line " + std::to_string(lineNumber) + ": " + what : what;
    return d;
}

}  // namespace

bool isValidKey(std::string_view key) { return !key.empty() && key.size() <= kMaxKeyBytes; }

// Also used for log text: a newline in a key comes out as %0A and cannot split the message.
std::string escapedKey(std::string_view key) {
    std::string out;
    appendKey(out, key);
    return out;
}

std::optional<std::string> encode(const StoreValues& values) {
    std::string out;
    out += kMagic;
    out += std::to_string(kCurrentVersion);
    out += '\n';
    for (const auto& [key, value] : values) {
        // One bad key gives up the whole encoding, and planSave() turns that into a refusal, so no
        // partial store is written.
        if (!isValidKey(key)) return std::nullopt;
        if (const int32_t* i = std::get_if<int32_t>(&value)) {
            out += "int ";
            appendKey(out, key);
            out += ' ';
            out += std::to_string(*i);
        } else {
            out += "bool ";
            appendKey(out, key);
            out += std::get<bool>(value) ? " true" : " false";
        }
        out += '\n';
    }
    char trailer[48];
    // The checksum is taken before the trailer is appended, so it covers the header and all
    // entries but not the end line itself.
    std::snprintf(trailer, sizeof trailer, "end %zu %08x\n", values.size(), static_cast<unsigned>(crc32(out)));
    out += trailer;
    return out;
}

Decoded decode(std::string_view bytes) {
    if (bytes.empty()) return fail(0, 0, "empty file");
    if (bytes.size() > kMaxFileBytes) return fail(0, 0, "file too large");
    if (bytes.back() != '\n') return fail(0, 0, "cut off: the last line is incomplete");

    std::size_t lineStart = 0;
    std::size_t lineNumber = 0;
    auto nextLine = [&](std::string_view& line) {
        if (lineStart >= bytes.size()) return false;
        std::size_t end = bytes.find('\n', lineStart);  // always found: bytes ends with '\n'
        line = bytes.substr(lineStart, end - lineStart);
        lineStart = end + 1;
        ++lineNumber;
        return true;
    };

    std::string_view line;
    nextLine(line);
    if (line.substr(0, kMagic.size()) != kMagic) return fail(0, 1, "not a store file");
    auto version = parseCanonical<int>(line.substr(kMagic.size()));
    if (!version || (*version != 1 && *version != 2)) return fail(0, 1, "unknown format version");

    Decoded out;
    out.version = *version;
    // Values that fail under a checksum that may yet vouch for the file: they cost
    // their keys only once the end line has checked out.
    std::vector<Decoded::Unread> unread;
    std::set<std::string> unreadKeys;
    bool ended = false;
    while (nextLine(line)) {
        // Steps back over the line and its newline. After a 16-byte header the end line of an
        // empty store starts at offset 17, so the checksum covers bytes 0 to 16.
        std::size_t thisLineStart = lineStart - line.size() - 1;
        if (line.substr(0, 4) == "end ") {
            std::string_view f[3];
            std::optional<std::size_t> count;
            if (out.version == 1) {
                std::string_view g[2];
                if (!splitFields(line, g)) return fail(out.version, lineNumber, "bad end line");
                count = parseCanonical<std::size_t>(g[1]);
            } else {
                if (!splitFields(line, f)) return fail(out.version, lineNumber, "bad end line");
                count = parseCanonical<std::size_t>(f[1]);
                auto crc = parseCrc(f[2]);
                if (!crc) return fail(out.version, lineNumber, "bad checksum field");
                if (*crc != crc32(bytes.substr(0, thisLineStart)))
                    return fail(out.version, lineNumber, "checksum mismatch");
            }
            // Unread entries count too: five lines with one bad value make 4 + 1, which matches
            // "end 5".
            if (!count || *count != out.values.size() + unread.size())
                return fail(out.version, lineNumber, "entry count does not match");
            if (lineStart != bytes.size()) return fail(out.version, lineNumber + 1, "data after the end line");
            ended = true;
            break;
        }
        std::string_view f[3];
        if (!splitFields(line, f)) return fail(out.version, lineNumber, "expected: type key value");
        auto key = parseKey(f[1]);
        if (!key) return fail(out.version, lineNumber, "bad key");
        // Unread keys never enter out.values, so they need a set of their own for a repeat to be
        // noticed.
        if (out.values.count(*key) || unreadKeys.count(*key)) return fail(out.version, lineNumber, "key appears twice");
        std::optional<StoreValue> value;
        const char* why = nullptr;
        if (f[0] == "int") {
            if (auto i = parseCanonical<int32_t>(f[2])) value = *i;
            else why = "integer missing or out of range";
        } else if (f[0] == "bool") {
            if (f[2] == "true") value = true;
            else if (f[2] == "false") value = false;
            else why = "boolean must be true or false";
        } else {
            why = "unknown type";
        }
        if (value) {
            out.values.emplace(std::move(*key), *value);
            continue;
        }
        // Version 1 has no checksum to say the rest of the file is sound.
        if (out.version == 1) return fail(out.version, lineNumber, why);
        // Must come before the next line, which moves the key away.
        unreadKeys.insert(*key);
        unread.push_back({std::move(*key), "line " + std::to_string(lineNumber) + ": " + why});
    }
    if (!ended) return fail(out.version, 0, "cut off: no end line");
    out.ok = true;
    // Handed over only on success, so a file that fails later reports its one error and no unread
    // keys.
    out.unread = std::move(unread);
    return out;
}

}  // namespace engine::storage::format
