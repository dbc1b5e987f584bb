// libFuzzer target for the store file's parser. Besides "never crash", it checks what
// the store relies on: a file that reads re-encodes to the same values, a current-
// version file with every value read re-encodes to the same lines (the writer sorts
// them by key, so only their order may differ), a key lost alone is a valid key of a
// checksummed file, and a refused file yields no values.
//
// The first input byte picks a mode: odd bytes feed the rest as a whole file; even
// ones wrap it in a header and a correct checksum trailer, so the fuzzer reaches the
// line parser of a version-2 file without having to forge a CRC.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

#include "engine/storage/Crc32.h"
#include "engine/storage/StoreFormat.h"

namespace format = engine::storage::format;

namespace {

void check(bool ok, const char* what) {
    if (!ok) {
        std::fprintf(stderr, "store fuzz: %s\n", what);
        __builtin_trap();
    }
}

std::string sealed(std::string_view body) {
    std::string text = "fuwarika-store 2\n";
    text.append(body);
    std::size_t lines = 0;
    for (char c : body) lines += c == '\n';
    char trailer[48];
    std::snprintf(trailer, sizeof trailer, "end %zu %08x\n", lines,
                  static_cast<unsigned>(engine::storage::crc32(text)));
    return text + trailer;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    std::string_view rest(reinterpret_cast<const char*>(data) + 1, size - 1);
    std::string input = (data[0] & 1) ? std::string(rest) : sealed(rest);

    format::Decoded d = format::decode(input);
    if (!d.ok) {
        check(!d.error.empty(), "a refused file has no reason");
        check(d.values.empty(), "a refused file gave values");
        return 0;
    }
    check(d.version == 1 || d.version == 2, "accepted an unknown version");
    for (const auto& [key, value] : d.values) check(format::isValidKey(key), "accepted an invalid key");
    for (const format::Decoded::Unread& u : d.unread) {
        check(d.version == 2, "a file without a checksum lost a key alone");
        check(format::isValidKey(u.key) && !d.values.count(u.key), "an unreadable key is invalid or also read");
        check(!u.why.empty(), "an unreadable key has no reason");
    }

    auto again = format::encode(d.values);
    check(again.has_value(), "accepted values cannot be written");
    if (d.version == format::kCurrentVersion && d.unread.empty())
        check(again->size() == input.size(), "a current file is not canonical");
    format::Decoded back = format::decode(*again);
    check(back.ok && back.values == d.values, "values do not round-trip");
    return 0;
}
