/*
 * Packs 10-bit samples three to a 32-bit word, in three ways. The group packer works in fixed
 * blocks of 16 words, and the exact-length form runs it on the whole blocks and finishes word by
 * word. The phased form instead lets a run begin and end inside a word; its returned phase must be
 * passed to the next run, with the destination at the word still open.
 */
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
  // A started group is handled whole, so 25 pixels read 96 samples and write 32 words.
  for (int32_t left = pixels; left > 0; left -= 24) {
    for (int k = 0; k < 16; ++k) storeWordLe(destination + k, word3(source + 3 * k));
    source += 48;
    destination += 16;
  }
}


void packWords10(PackLine10Fn packLine, const uint16_t* source, uint32_t* destination, uint32_t words) {
  const uint32_t groups = words / 16;
  // With 20 words this packs one group of 24 pixels, and the loop below adds words 16 to 19.
  packLine(source, destination, static_cast<int32_t>(groups * 24));
  for (uint32_t k = groups * 16; k < words; ++k) storeWordLe(destination + k, word3(source + 3 * k));
}

uint32_t packRun10Phased(const uint16_t* source, uint32_t samples, uint32_t* destination, uint32_t phase) {
  uint32_t slot = phase == 10 ? 1 : phase == 20 ? 2 : 0;
  if (samples == 0) return 10 * slot;
  uint32_t i = 0;
  if (slot != 0) {
    // The open word is read back so its earlier fields survive. At phase 20 with 5 samples, one
    // sample closes this word, three fill the next and one opens a third, returning 10.
    uint32_t begun = loadWordLe(destination);
    for (; slot < 3 && i < samples; ++slot, ++i) begun |= uint32_t{source[i] & 0x3FFu} << (10 * slot);
    storeWordLe(destination, begun & 0x3FFFFFFFu);
    // The run ended before filling the word, so the word stays open for the next run.
    if (slot < 3) return 10 * slot;
    ++destination;
  }
  for (; samples - i >= 3; i += 3) {
    storeWordLe(destination++, uint32_t{source[i] & 0x3FFu} | (uint32_t{source[i + 1] & 0x3FFu} << 10) |
                                   (uint32_t{source[i + 2] & 0x3FFu} << 20));
  }
  const uint32_t left = samples - i;
  if (left == 0) return 0;
  uint32_t last = source[i] & 0x3FFu;
  if (left == 2) last |= uint32_t{source[i + 1] & 0x3FFu} << 10;
  storeWordLe(destination, last);
  return 10 * left;
}

}  // namespace kelzi
