#include "engine/audio/OggPages.h"

#include <array>
#include <cstdint>
#include <cstring>
#include <vector>

namespace engine::audio {

namespace {

// Ogg's CRC-32: polynomial 0x04c11db7, not reflected, starting from 0.
const std::array<uint32_t, 256>& crcTable() {
    static const std::array<uint32_t, 256> table = [] {
        std::array<uint32_t, 256> t{};
        for (uint32_t i = 0; i < 256; ++i) {
            uint32_t r = i << 24;
            for (int k = 0; k < 8; ++k) r = (r & 0x80000000u) ? (r << 1) ^ 0x04c11db7u : r << 1;
            t[i] = r;
        }
        return t;
    }();
    return table;
}

uint32_t le32(const unsigned char* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

// The second packet of the stream, put together from the pages' segments (a
// packet ends at a lacing value below 255). Pages are known whole here.
std::vector<unsigned char> secondPacket(const FileBytes& bytes) {
    std::vector<unsigned char> packet;
    int index = 0;
    for (size_t pos = 0; pos < bytes.size();) {
        const unsigned char* p = bytes.data() + pos;
        const size_t segments = p[26];
        size_t at = pos + 27 + segments;
        for (size_t i = 0; i < segments; ++i) {
            const size_t length = p[27 + i];
            if (index == 1)
                packet.insert(packet.end(), bytes.begin() + ptrdiff_t(at), bytes.begin() + ptrdiff_t(at + length));
            at += length;
            if (length < 255 && index++ == 1) return packet;
        }
        pos = at;
    }
    return packet;
}

// The decoder reads the comment header's lengths and count as they stand and
// allocates and writes by them: a damaged count overflows its buffer. Every
// length must stay inside the packet.
bool commentHeaderFits(const std::vector<unsigned char>& packet) {
    if (packet.size() < 7 || packet[0] != 3 || std::memcmp(packet.data() + 1, "vorbis", 6) != 0)
        return true;  // not a comment header: the decoder refuses the stream itself
    size_t at = 7;
    auto field = [&](uint32_t& out) {
        if (packet.size() - at < 4) return false;
        out = le32(packet.data() + at);
        at += 4;
        return true;
    };
    uint32_t length = 0, count = 0;
    if (!field(length) || length > packet.size() - at) return false;
    at += length;
    if (!field(count) || count > (packet.size() - at) / 4) return false;
    for (uint32_t i = 0; i < count; ++i) {
        if (!field(length) || length > packet.size() - at) return false;
        at += length;
    }
    return true;
}

}  // namespace

bool checkOggPages(const FileBytes& bytes, std::string& error) {
    const auto& table = crcTable();
    size_t pos = 0;
    int pages = 0;
    uint32_t serial = 0;
    while (pos < bytes.size()) {
        const size_t left = bytes.size() - pos;
        const unsigned char* p = bytes.data() + pos;
        if (left < 27 || std::memcmp(p, "OggS", 4) != 0 || p[4] != 0) {
            error = pages == 0 ? "is not an Ogg file" : "is damaged (bad page at byte " + std::to_string(pos) + ")";
            return false;
        }
        const size_t segments = p[26];
        if (left < 27 + segments) {
            error = "is truncated";
            return false;
        }
        size_t body = 0;
        for (size_t i = 0; i < segments; ++i) body += p[27 + i];
        const size_t size = 27 + segments + body;
        if (left < size) {
            error = "is truncated";
            return false;
        }
        uint32_t crc = 0;
        for (size_t i = 0; i < size; ++i) {
            const unsigned char byte = (i >= 22 && i < 26) ? 0 : p[i];  // the checksum's own field counts as 0
            crc = (crc << 8) ^ table[((crc >> 24) ^ byte) & 0xff];
        }
        if (crc != le32(p + 22)) {
            error = "is damaged (checksum of the page at byte " + std::to_string(pos) + ")";
            return false;
        }
        const uint32_t s = le32(p + 14);
        if (pages > 0 && s != serial) {
            error = "holds more than one stream";
            return false;
        }
        serial = s;
        ++pages;
        pos += size;
    }
    if (pages == 0) {
        error = "is empty";
        return false;
    }
    if (!commentHeaderFits(secondPacket(bytes))) {
        error = "is damaged (comment header lengths past its end)";
        return false;
    }
    return true;
}

}  // namespace engine::audio
