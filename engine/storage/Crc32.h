// CRC-32 (the IEEE polynomial, as zlib and PNG use it) for the store file's trailer.
// Pure computation: no allocation, no I/O.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace engine::storage {

// The CRC-32 of `bytes`; crc32("123456789") is 0xCBF43926.
uint32_t crc32(std::string_view bytes);

}  // namespace engine::storage
