#include "raster/kernels/packed10_packers.h"

#include <cstring>

namespace kelzi {

namespace {

inline uint32_t word3(const uint16_t* s) {
  return uint32_t{s[0]} | (uint32_t{s[1]} << 10) | (uint32_t{s[2]} << 20);
}

inline void storeWordLe(uint32_t* destination, uint32_t value) {
  std::memcpy(destination, &value, sizeof value);  // the target is little-endian
}

inline uint32_t loadWordLe(const uint32_t* source) {
  uint32_t value;
  std::memcpy(&value, source, sizeof value);
  return value;
}

}  // namespace

void packLine10Scalar(const uint16_t* source, uint32_t* destination, int32_t pixels) {
  for (int32_t left = pixels; left > 0; left -= 24) {
    for (int k = 0; k < 16; ++k) storeWordLe(destination + k, word3(source + 3 * k));
    source += 48;
    destination += 16;
  }
}


void packWords10(PackLine10Fn packLine, const uint16_t* source, uint32_t* destination, uint32_t words) {
  const uint32_t groups = words / 16;
  packLine(source, destination, static_cast<int32_t>(groups * 24));
  for (uint32_t k = groups * 16; k < words; ++k) storeWordLe(destination + k, word3(source + 3 * k));
}

uint32_t packRun10Phased(const uint16_t* source, uint32_t* destination, uint32_t phase) {
  uint16_t s[32];
  for (int i = 0; i < 32; ++i) s[i] = source[i] & 0x3FF;
  const uint16_t* p = s;
  uint32_t left = 32;
  if (phase == 10) {
    storeWordLe(destination, loadWordLe(destination) | (uint32_t{p[0]} << 10) | (uint32_t{p[1]} << 20));
    storeWordLe(destination + 1, word3(p + 2));
    storeWordLe(destination + 2, word3(p + 5));
    p += 8;
    left -= 8;
    destination += 3;
  } else if (phase == 20) {
    storeWordLe(destination, loadWordLe(destination) | (uint32_t{p[0]} << 20));
    storeWordLe(destination + 1, word3(p + 1));
    p += 4;
    left -= 4;
    destination += 2;
  }
  while (left >= 3) {
    storeWordLe(destination++, word3(p));
    p += 3;
    left -= 3;
  }
  if (left == 2) {
    storeWordLe(destination, loadWordLe(destination) | p[0] | (uint32_t{p[1]} << 10));
    return 20;
  }
  if (left == 1) {
    storeWordLe(destination, loadWordLe(destination) | p[0]);
    return 10;
  }
  return 0;
}

}  // namespace kelzi
