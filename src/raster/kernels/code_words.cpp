/*
 * Scalar word rules, which also finish the tails of the SIMD forms and so must agree with them
 * exactly.
 */
#include "raster/kernels/code_words.h"

#include <algorithm>


namespace kelzi {

TopCodeRule deepCodeRule(uint32_t bitDepth) {
  TopCodeRule rule;
  rule.inputShift = 2;
  // Any depth other than 12 gets the 10-bit rule. There sample 1000 becomes 4000, then 4032, which
  // is code 63 at the top of the word.
  rule.addend = bitDepth == 12 ? 8 : 32;
  rule.keepMask = bitDepth == 12 ? 0xFFF0 : 0xFFC0;
  return rule;
}

void topCodeWordsScalar(const uint16_t* src, uint16_t* dst, size_t n, const TopCodeRule& rule) {
  for (size_t i = 0; i < n; ++i) {
    const uint32_t widened = std::min<uint32_t>(uint32_t{src[i]} << rule.inputShift, 65535);
    const uint32_t rounded = std::min<uint32_t>(widened + rule.addend, 65535);
    dst[i] = static_cast<uint16_t>(rounded & rule.keepMask);
  }
}

void clampWordsScalar(uint16_t* words, size_t n, uint16_t low, uint16_t high) {
  // The lower limit is applied last, so it wins if low exceeds high.
  for (size_t i = 0; i < n; ++i) words[i] = std::max(std::min(words[i], high), low);
}

}  // namespace kelzi
