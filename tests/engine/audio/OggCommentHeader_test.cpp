// The comment header's lengths are checked before the decoder sees them: it
// allocates and writes by them as they stand.
#include <gtest/gtest.h>

#include <cstring>

#include "engine/audio/OggPages.h"
#include "engine/audio/SoundData.h"
#include "support/Paths.h"

using engine::audio::FileBytes;

namespace {

// Rewrites the checksum of the page at `pos`, so only the change made is wrong.
void reseal(FileBytes& b, size_t pos) {
    const size_t segments = b[pos + 26];
    size_t size = 27 + segments;
    for (size_t i = 0; i < segments; ++i) size += b[pos + 27 + i];
    for (int i = 0; i < 4; ++i) b[pos + 22 + size_t(i)] = 0;
    uint32_t crc = 0;
    for (size_t i = 0; i < size; ++i) {
        uint32_t r = ((crc >> 24) ^ b[pos + i]) << 24;
        for (int k = 0; k < 8; ++k) r = (r & 0x80000000u) ? (r << 1) ^ 0x04c11db7u : r << 1;
        crc = (crc << 8) ^ r;
    }
    for (int i = 0; i < 4; ++i) b[pos + 22 + size_t(i)] = uint8_t(crc >> (8 * i));
}

void put32(FileBytes& b, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + size_t(i)] = uint8_t(v >> (8 * i));
}

uint32_t get32(const FileBytes& b, size_t at) {
    return uint32_t(b[at]) | uint32_t(b[at + 1]) << 8 | uint32_t(b[at + 2]) << 16 | uint32_t(b[at + 3]) << 24;
}

}  // namespace

// Found by fuzzing: a comment count or length past the packet's end made the
// decoder write outside what it had allocated.
TEST(OggCommentHeader, LengthsPastThePacketAreRefusedBeforeDecoding) {
    FileBytes good;
    std::string error;
    ASSERT_TRUE(
        engine::audio::readSoundFile(testsupport::sourceDir() + "/tests/fixtures/audio/tone48k_mono.ogg", good, error));
    ASSERT_TRUE(engine::audio::decodeSound(good, error)) << error;
    // The second page starts with the comment header: 3 "vorbis", vendor length, vendor, count.
    const size_t page2 = 27 + good[26] + [&] {
        size_t s = 0;
        for (size_t i = 0; i < good[26]; ++i) s += good[27 + i];
        return s;
    }();
    ASSERT_EQ(std::memcmp(good.data() + page2, "OggS", 4), 0);
    const size_t packet = page2 + 27 + good[page2 + 26];
    ASSERT_EQ(good[packet], 3);
    const size_t vendorLength = packet + 7, count = vendorLength + 4 + get32(good, vendorLength);

    struct Case {
        const char* name;
        size_t at;
        uint32_t value;
    };
    const Case cases[] = {
        {"vendor length past the end", vendorLength, 0xFFFFFFFFu},
        {"comment count past the end", count, 0x20000000u},
        {"one comment with no room for its length", count, get32(good, count) + 1000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FileBytes bad = good;
        put32(bad, c.at, c.value);
        reseal(bad, page2);
        error.clear();
        EXPECT_FALSE(engine::audio::checkOggPages(bad, error));
        EXPECT_NE(error.find("comment header"), std::string::npos) << error;
        EXPECT_FALSE(engine::audio::decodeSound(bad, error));
    }
}
