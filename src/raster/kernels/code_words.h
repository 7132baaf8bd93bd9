// Word rules of the 16-bit RGB writers: a sample's code placed at the top of a
// 16-bit word, and words limited to a legal code range. Eight words per vector
// step; every SIMD form gives the bytes of its scalar twin for every input.
#pragma once

#include <cstddef>
#include <cstdint>

namespace kelzi {

// w = min(min(s << inputShift, 65535) + addend, 65535) & keepMask.
// The widening saturates, so a sample above the 14-bit scale can never wrap
// round to a dark word. Deep RGB words of bit depth D use inputShift 2, addend
// half a code step (2^(15 - D)) and keepMask ~(2^(16 - D) - 1); 10-in-16 words
// from 16-bit colour values use inputShift 0, addend 0 and keepMask 0xFFC0.
struct TopCodeRule {
  uint8_t inputShift = 0;
  uint16_t addend = 0;
  uint16_t keepMask = 0xFFFF;
};

// The rule of a deep RGB word (bitDepth 10 or 12) from a 14-bit sample.
TopCodeRule deepCodeRule(uint32_t bitDepth);

using TopCodeKernel = void (*)(const uint16_t* src, uint16_t* dst, size_t n, const TopCodeRule& rule);
void topCodeWordsScalar(const uint16_t* src, uint16_t* dst, size_t n, const TopCodeRule& rule);
void topCodeWordsSse2(const uint16_t* src, uint16_t* dst, size_t n, const TopCodeRule& rule);

// w = max(min(w, high), low), unsigned, in place.
using ClampWordsKernel = void (*)(uint16_t* words, size_t n, uint16_t low, uint16_t high);
void clampWordsScalar(uint16_t* words, size_t n, uint16_t low, uint16_t high);
// SSE2: saturating subtraction (the level-3 writers' form).
void clampWordsSse2(uint16_t* words, size_t n, uint16_t low, uint16_t high);
// SSE4.1: unsigned word minimum and maximum (the level-4 writers' form).
void clampWordsSse41(uint16_t* words, size_t n, uint16_t low, uint16_t high);

}  // namespace kelzi
