// The store file's text form: readable, versioned, with a checksum trailer. This file
// only turns values into bytes and back; it never touches the disk, and it never
// accepts a file it cannot read back exactly as written.
//
//   fuwarika-store 2               header: the format version
//   int LEVEL 12                   one line per value: type, key, value
//   bool OPT_BGM true
//   end 2 89abcdef                 entry count and CRC-32 (8 lowercase hex digits)
//                                  of every byte before the "end" line
//
// Keys are bytes; any byte outside [A-Za-z0-9_.-] is written as %XX (upper-case hex),
// so no key can break a line. Integers are canonical decimal int32 ("-0", "+1", "007"
// are refused), booleans "true" or "false". Every line ends with '\n'; nothing may
// follow the end line.
//
// Version 1 is the same without the checksum ("end <count>"). It is read, never
// written: the end line and the count still catch a cut-off file.
//
// A version-2 file whose checksum and count check out is whole, so a line in it of
// the form "type key value" whose value the store cannot hold (an integer beyond
// int32 or not in canonical form, a boolean that is not true or false, a type it
// does not know) costs that key alone: the rest of the file is read. Anything else
// out of place makes the whole file damaged.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace engine::storage {

using StoreValue = std::variant<int32_t, bool>;
using StoreValues = std::map<std::string, StoreValue>;

namespace format {

constexpr int kCurrentVersion = 2;
constexpr std::size_t kMaxKeyBytes = 255;
// Far above a profile's size; a bigger file is damage, not data.
constexpr std::size_t kMaxFileBytes = 1u << 20;

// Whether `key` can be stored: 1 to kMaxKeyBytes bytes (any bytes; odd ones are escaped).
bool isValidKey(std::string_view key);

// The key as the file spells it (odd bytes as %XX), fit for a log line.
std::string escapedKey(std::string_view key);

// The file's bytes in the current version; nullopt when a key is not valid.
std::optional<std::string> encode(const StoreValues& values);

struct Decoded {
    bool ok = false;
    int version = 0;     // the header's version when it could be read
    StoreValues values;  // empty unless ok
    std::string error;   // what is wrong, with the line number, when !ok
    // Keys of a whole file whose values could not be read, each with why (and its
    // line); they are not in `values`.
    struct Unread {
        std::string key;
        std::string why;
    };
    std::vector<Unread> unread;
};

// Reads a whole file; anything short of a complete, consistent file is an error.
Decoded decode(std::string_view bytes);

}  // namespace format
}  // namespace engine::storage
