#include "common/crc32.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace kelzi {
namespace {

// Bit-at-a-time reference, independent of the table the library builds.
uint32_t referenceCrc(const uint8_t* p, size_t n) {
  uint32_t crc = 0xFFFFFFFFu;
  for (size_t i = 0; i < n; ++i) {
    crc ^= p[i];
    for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
  }
  return ~crc;
}

TEST(Crc32, KnownValues) {
  const uint8_t digits[] = {'1', '2', '3', '4', '5', '6', '7', '8', '9'};
  EXPECT_EQ(computeCrc32(digits, 9), 0xCBF43926u);
  EXPECT_EQ(computeCrc32(digits, 0), 0u);
  EXPECT_EQ(computeCrc32(nullptr, 0), 0u);
  EXPECT_EQ(computeCrc32(digits, -4), 0u);
  const uint8_t zero = 0;
  EXPECT_EQ(computeCrc32(&zero, 1), 0xD202EF8Du);
}

// Odd and even lengths (the loop takes bytes in pairs) against the reference.
TEST(Crc32, MatchesBitwiseReference) {
  std::mt19937 rng(12345);
  std::vector<uint8_t> data(5003);
  for (auto& b : data) b = static_cast<uint8_t>(rng());
  for (size_t n : {1u, 2u, 3u, 4u, 255u, 256u, 1023u, 5003u}) {
    EXPECT_EQ(computeCrc32(data.data(), static_cast<int32_t>(n)), referenceCrc(data.data(), n)) << n;
  }
  std::vector<uint8_t> ones(777, 0xFF);
  EXPECT_EQ(computeCrc32(ones.data(), 777), referenceCrc(ones.data(), 777));
}

}  // namespace
}  // namespace kelzi
