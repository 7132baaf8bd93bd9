/*
 * Computes the checksum a byte at a time through a 256-entry table built at compile time, starting
 * from all ones and inverting the result.
 */
#include "common/crc32.h"

#include <array>
#include <cstddef>

namespace kelzi {
namespace {

constexpr std::array<uint32_t, 256> buildCrcTable() {
  std::array<uint32_t, 256> table{};
  for (uint32_t i = 0; i < 256; ++i) {
    uint32_t c = i;
    // Entry 128, for example, is shifted down to 1 in seven rounds, and the eighth turns it into
    // 0xEDB88320.
    for (int k = 0; k < 8; ++k) c = (c & 1u) ? (c >> 1) ^ 0xEDB88320u : c >> 1;
    table[i] = c;
  }
  return table;
}

constexpr std::array<uint32_t, 256> kCrcTable = buildCrcTable();

inline uint32_t step(uint32_t crc, uint8_t byte) { return kCrcTable[(crc ^ byte) & 0xFFu] ^ (crc >> 8); }

}  // namespace

uint32_t computeCrc32(const uint8_t* bytes, int32_t length) {
  if (length <= 0 || !bytes) return 0;
  uint32_t crc = 0xFFFFFFFFu;
  const size_t n = static_cast<size_t>(length);
  size_t i = 0;
  for (; i + 2 <= n; i += 2) crc = step(step(crc, bytes[i]), bytes[i + 1]);
  if (i < n) crc = step(crc, bytes[i]);
  return ~crc;
}

}  // namespace kelzi
