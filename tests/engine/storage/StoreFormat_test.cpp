/*
 * Checks the text form of stored values from both sides: what encode writes and what decode
 * accepts, refuses or partly keeps. The malformed and unreadable cases mostly go through sealed(),
 * which wraps a body in a header and a trailer of count and checksum, then hand the bytes to
 * decode. Three outcomes are told apart: a clean file gives its values, a broken one gives an
 * error and no values, and a whole file with an unreadable value gives the rest plus an entry in
 * unread. Version 1 files, whose trailer has a count but no checksum, are read too.
 */
#include "engine/storage/StoreFormat.h"

#include <climits>
#include <cstdio>
#include <gtest/gtest.h>

#include "engine/storage/Crc32.h"

namespace fmt = engine::storage::format;
using engine::storage::StoreValues;

namespace {

// A version-2 file with a correct trailer around `body`, so each case below fails
// for its own reason and not for the checksum.
std::string sealed(const std::string& body, int count, bool upperHex = false) {
    // The header is part of the checksummed text; only the trailer line itself is left out.
    std::string text = "fuwarika-store 2\n" + body;
    char trailer[48];
    // The count comes from the caller and is not worked out from the body, so a case can state a
    // wrong one under a good checksum. upperHex changes the spelling only if the checksum has a
    // hex digit above 9.
    std::snprintf(trailer, sizeof trailer, upperHex ? "end %d %08X\n" : "end %d %08x\n", count,
                  static_cast<unsigned>(engine::storage::crc32(text)));
    return text + trailer;
}

}  // namespace

// Fixed numbers are needed here because the other tests build their trailers with this same crc32,
// so a wrong result could agree with itself there.
TEST(StoreFormat, Crc32MatchesTheStandardCheckValue) {
    EXPECT_EQ(engine::storage::crc32("123456789"), 0xCBF43926u);
    EXPECT_EQ(engine::storage::crc32(""), 0u);
}

TEST(StoreFormat, ValuesAndOddKeysRoundTripExactly) {
    // The keys include ones that look like syntax: "end" could pass for the trailer and "int X 5"
    // for a value line. The explicit length 10 keeps the bytes after the NUL, and 255 bytes is the
    // longest key tried; 256 is refused below.
    StoreValues values{
        {"LEVEL", 12},
        {"MIN", INT32_MIN},
        {"MAX", INT32_MAX},
        {"ZERO", 0},
        {"NEG", -1},
        {"ON", true},
        {"OFF", false},
        {"a key with spaces", 1},
        {"100%", 2},
        {"line\nbreak", 3},
        {"end", 4},
        {"int X 5", 5},
        {std::string("nul\0inside", 10), 6},
        {"\xE6\xA1\x83", 7},
        {std::string(255, 'k'), 8},
    };
    std::optional<std::string> bytes = fmt::encode(values);
    ASSERT_TRUE(bytes);
    fmt::Decoded back = fmt::decode(*bytes);
    ASSERT_TRUE(back.ok) << back.error;
    EXPECT_EQ(back.version, 2);
    EXPECT_EQ(back.values, values);
    EXPECT_EQ(fmt::encode(back.values), bytes) << "the written form is canonical";
}

TEST(StoreFormat, WrittenFileIsOneReadableLinePerValue) {
    std::string bytes = *fmt::encode({{"LEVEL", 12}, {"OPT_BGM", true}, {"a b", -3}});
    std::string body = "fuwarika-store 2\nint LEVEL 12\nbool OPT_BGM true\nint a%20b -3\n";
    // Stops here on a mismatch, since substr(body.size()) below throws if the output is shorter
    // than the body.
    ASSERT_EQ(bytes.substr(0, body.size()), body);
    char trailer[32];
    std::snprintf(trailer, sizeof trailer, "end 3 %08x\n", static_cast<unsigned>(engine::storage::crc32(body)));
    EXPECT_EQ(bytes.substr(body.size()), trailer);
}

TEST(StoreFormat, EncodeRefusesKeysThatCannotBeStored) {
    EXPECT_FALSE(fmt::encode({{"", 1}}));
    EXPECT_FALSE(fmt::encode({{std::string(fmt::kMaxKeyBytes + 1, 'k'), 1}}));
}

TEST(StoreFormat, RejectsEveryMalformedFile) {
    struct Case {
        const char* name;
        std::string bytes;
    };
    // An unreadable value is tolerated only in an otherwise whole file, so here it comes with a
    // repeated key, a bad checksum or a wrong count. %41 is refused because A can be written
    // plainly, and two spellings of one key would break the canonical form.
    const Case cases[] = {
        {"missing value", sealed("int X\n", 1)},
        {"empty value", sealed("int X \n", 1)},
        {"extra field", sealed("int X 1 2\n", 1)},
        {"double space", sealed("int X  1\n", 1)},
        {"cut escape", sealed("int X% 1\n", 1)},
        {"bad escape digits", sealed("int %zz 1\n", 1)},
        {"lower-case escape", sealed("int %0a 1\n", 1)},
        {"escape of a plain letter", sealed("int %41 1\n", 1)},
        {"key too long", sealed("int " + std::string(256, 'k') + " 1\n", 1)},
        {"key twice", sealed("int X 1\nbool X true\n", 2)},
        {"key twice, once unreadable", sealed("int X 99999999999\nint X 1\n", 2)},
        {"unreadable value, checksum mismatch", std::string("fuwarika-store 2\nint X 99999999999\nend 1 00000000\n")},
        {"unreadable value, count wrong", sealed("int X 99999999999\nint Y 1\n", 1)},
        {"blank line", sealed("int X 1\n\n", 1)},
        {"count too high", sealed("int X 1\n", 2)},
        {"count too low", sealed("int X 1\nint Y 2\n", 1)},
        {"upper-case checksum", sealed("int X 1\n", 1, true)},
        {"checksum mismatch", std::string("fuwarika-store 2\nint X 1\nend 1 00000000\n")},
        {"data after the end", sealed("int X 1\n", 1) + "int Y 2\n"},
        {"no trailer in version 2", std::string("fuwarika-store 2\nint X 1\n")},
        {"no final newline", sealed("int X 1\n", 1).substr(0, sealed("int X 1\n", 1).size() - 1)},
        {"unknown version", std::string("fuwarika-store 3\nend 0\n")},
        {"version with leading zero", std::string("fuwarika-store 01\nend 0\n")},
        {"other file", std::string("<?xml version=\"1.0\"?>\n")},
        {"empty", std::string()},
        {"only newline", std::string("\n")},
        {"too large", std::string(fmt::kMaxFileBytes + 1, '\n')},
        {"version 1 without end", std::string("fuwarika-store 1\nint X 1\n")},
        {"version 1 cut at a line", std::string("fuwarika-store 1\nint X 1\nint Y 2\nend 3\n")},
        {"version 1 with a checksum", std::string("fuwarika-store 1\nint X 1\nend 1 12345678\n")},
        {"version 1 bad value", std::string("fuwarika-store 1\nint X 2147483648\nend 1\n")},
    };
    for (const Case& c : cases) {
        fmt::Decoded d = fmt::decode(c.bytes);
        EXPECT_FALSE(d.ok) << c.name;
        EXPECT_FALSE(d.error.empty()) << c.name;
        EXPECT_TRUE(d.values.empty()) << c.name;
    }
}

// A whole file (checksum and count good) with a value the store cannot hold loses
// that key alone; the reason names its line.
TEST(StoreFormat, AWholeFileWithAnUnreadableValueLosesThatKeyAlone) {
    const std::string cases[] = {
        "int X 2147483648", "int X -2147483649", "int X 99999999999999999999999",
        "int X 007",        "int X -0",          "int X +1",
        "int X 1.5",        "int X 1\r",         "bool X 2",
        "bool X TRUE",      "bool X 1",          "float X 1",
    };
    for (const std::string& line : cases) {
        SCOPED_TRACE(line);
        fmt::Decoded d = fmt::decode(sealed("int A 1\n" + line + "\nbool Z true\n", 3));
        ASSERT_TRUE(d.ok) << d.error;
        EXPECT_EQ(d.values, (StoreValues{{"A", 1}, {"Z", true}}));
        // Must hold before unread[0] is touched.
        ASSERT_EQ(d.unread.size(), 1u);
        EXPECT_EQ(d.unread[0].key, "X");
        // rfind from position 0 can match only at the start, so this is a prefix test.
        EXPECT_EQ(d.unread[0].why.rfind("line 3: ", 0), 0u) << d.unread[0].why;
    }
}

TEST(StoreFormat, ReadsVersionOneFilesThatAreComplete) {
    fmt::Decoded d = fmt::decode("fuwarika-store 1\nint LEVEL 7\nbool OPT_SE false\nend 2\n");
    ASSERT_TRUE(d.ok) << d.error;
    EXPECT_EQ(d.version, 1);
    EXPECT_EQ(d.values, (StoreValues{{"LEVEL", 7}, {"OPT_SE", false}}));

    // No values at all is still a complete file as long as the trailer says so.
    fmt::Decoded empty = fmt::decode("fuwarika-store 1\nend 0\n");
    EXPECT_TRUE(empty.ok) << empty.error;
}
