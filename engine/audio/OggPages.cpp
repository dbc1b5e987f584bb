#include "engine/audio/OggPages.h"

#include <array>
#include <cstdint>
#include <cstring>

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

uint32_t le32(const unsigned char* p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24; }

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
    return true;
}

}  // namespace engine::audio
