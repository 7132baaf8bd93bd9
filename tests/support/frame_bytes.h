// Reading the big-endian words of a coded frame in tests, written apart from
// the library's own helpers so that a test checks them rather than reuses them.
#pragma once

#include <cstdint>

namespace kelzi::test {

inline uint32_t be32(const uint8_t* p) {
  return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | p[3];
}

}  // namespace kelzi::test
