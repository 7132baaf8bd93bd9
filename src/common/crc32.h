// CRC-32 of a compressed field (reflected polynomial 0xEDB88320).
#pragma once

#include <cstdint>

namespace kelzi {

// The standard CRC-32 of `length` bytes; 0 for an empty (or negative) length.
uint32_t computeCrc32(const uint8_t* bytes, int32_t length);

}  // namespace kelzi
