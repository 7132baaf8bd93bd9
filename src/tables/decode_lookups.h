// Decode lookups derived from codeword tables: every code of length L is
// entered at all indices of a table of `width`-bit windows whose first L bits
// are the code ("prefix fill").
#pragma once

#include <cstddef>
#include <cstdint>

#include "tables/codeword_tables.h"

namespace kelzi {

constexpr uint16_t kLookupMiss = 0xFFFF;
constexpr uint8_t kDcLookupMiss = 0xFF;

// Flags in the low byte of an AC lookup entry (bits 0-4 hold the code length,
// the level sits in bits 9-15).
constexpr uint16_t kAcRunFollows = 0x20;
constexpr uint16_t kAcExtensionFollows = 0x40;
constexpr uint16_t kAcEndOfBlock = 0x80;

struct LookupBuildError {
  const char* what;
};

// Stores `entry` at every `width`-bit index whose first `length` bits are
// `code`, at slot (index & mask). Every slot may be written once only: a second
// write means two codes share a window (not prefix-free) or the slots alias.
template <typename T, size_t N>
constexpr void prefixFill(T (&table)[N], unsigned width, uint32_t mask, uint32_t code, unsigned length, T entry,
                          T miss) {
  if (length == 0 || length > width) throw LookupBuildError{"code longer than the window"};
  const uint32_t first = code << (width - length);
  const uint32_t count = uint32_t{1} << (width - length);
  for (uint32_t k = 0; k < count; ++k) {
    const uint32_t slot = (first + k) & mask;
    if (slot >= N) throw LookupBuildError{"slot outside the table"};
    if (table[slot] != miss) throw LookupBuildError{"two codes share a slot"};
    table[slot] = entry;
  }
}

template <typename T, size_t N>
constexpr void fillMiss(T (&table)[N], T miss) {
  for (T& v : table) v = miss;
}

struct AcLookups {
  uint16_t shortTable[256];
  uint16_t mediumTable[256];
  uint16_t longTable[512];
  uint16_t shortLimit;
  uint16_t mediumLimit;
};

// The lookup entry of AC symbol slot 0-256 (the order of AcCodeSet's two
// arrays) with code length `length`.
constexpr uint16_t acEntry(size_t slot, unsigned length) {
  uint32_t level = 0, flags = 0;
  if (slot == 0) {
    level = 64;
    flags = kAcEndOfBlock;
  } else if (slot < 65) {
    level = static_cast<uint32_t>(slot);
  } else if (slot < 129) {
    level = static_cast<uint32_t>(slot - 64);
    flags = kAcExtensionFollows;
  } else if (slot < 193) {
    level = static_cast<uint32_t>(slot - 128);
    flags = kAcRunFollows;
  } else {
    level = static_cast<uint32_t>(slot - 192);
    flags = kAcRunFollows | kAcExtensionFollows;
  }
  return static_cast<uint16_t>((level << 9) | flags | length);
}

constexpr uint32_t acCodeOfSlot(const AcCodeSet& s, size_t slot) {
  return slot < kLevelCodeCount ? s.levelCodes[slot] : s.levelRunCodes[slot - kLevelCodeCount];
}

constexpr AcLookups buildAcLookups(const AcCodeSet& s) {
  AcLookups t{};
  fillMiss(t.shortTable, kLookupMiss);
  fillMiss(t.mediumTable, kLookupMiss);
  fillMiss(t.longTable, kLookupMiss);
  int lastShort = -1;
  int lastMedium = -1;
  for (size_t slot = 0; slot < kLevelCodeCount + kLevelRunCodeCount; ++slot) {
    const uint32_t stored = acCodeOfSlot(s, slot);
    const unsigned length = codeLength(stored, 8);
    const uint32_t code = codeBits(stored, 8);
    const uint16_t entry = acEntry(slot, length);
    if (length <= 8) {
      prefixFill(t.shortTable, 8, 0xFF, code, length, entry, kLookupMiss);
      const int last = static_cast<int>(((code + 1) << (8 - length)) - 1);
      if (last > lastShort) lastShort = last;
    } else if (length <= 12) {
      prefixFill(t.mediumTable, 12, 0xFF, code, length, entry, kLookupMiss);
    } else {
      prefixFill(t.longTable, 16, 0x1FF, code, length, entry, kLookupMiss);
    }
    if (length <= 12) {
      const int last = static_cast<int>(((code + 1) << (12 - length)) - 1);
      if (last > lastMedium) lastMedium = last;
    }
  }
  for (int i = 0; i <= lastShort; ++i) {
    if (t.shortTable[i] == kLookupMiss) throw LookupBuildError{"gap below the short limit"};
  }
  t.shortLimit = static_cast<uint16_t>(lastShort);
  t.mediumLimit = static_cast<uint16_t>(lastMedium);
  return t;
}

template <size_t N>
constexpr void buildRunLookup(const RunCodeSet& s, uint16_t (&table)[N]) {
  static_assert(N == 1024);
  fillMiss(table, kLookupMiss);
  for (uint32_t run = 1; run < kRunCodeCount; ++run) {
    const unsigned length = codeLength(s.runCodes[run], 4);
    prefixFill(table, 10, 0x3FF, codeBits(s.runCodes[run], 4), length,
               static_cast<uint16_t>((run << 8) | length), kLookupMiss);
  }
}

template <size_t N>
constexpr void buildDcLookup(const DcCodeSet& s, unsigned bits, uint8_t (&table)[N]) {
  static_assert(N == 128);
  fillMiss(table, kDcLookupMiss);
  for (uint32_t c = 0; c < s.classCount; ++c) {
    const unsigned length = codeLength(s.dcCodes[c], 8);
    prefixFill(table, bits, (1u << bits) - 1, codeBits(s.dcCodes[c], 8), length,
               static_cast<uint8_t>((c << 4) | length), kDcLookupMiss);
  }
}

}  // namespace kelzi

namespace kelzi {

// One-step AC lookup by the next kFastAcBits bits: where a level code, its sign
// bit and (when one follows) its run code all fit in the window, the entry
// holds the bits they take, the scan positions they advance and the signed
// level; an end of block holds its length and kFastAcEndOfBlock. Every other
// window (long codes, escapes, codes that run past the window, prefixes no code
// reaches) holds 0 and is decoded by the general lookups.
constexpr unsigned kFastAcBits = 12;
static_assert(kFastAcBits >= 10 && kFastAcBits <= 16);
// The length takes the low six bits, so a 64-bit shift by the whole entry
// consumes it.
constexpr uint32_t kFastAcLengthMask = 0x3F;
constexpr uint32_t kFastAcEndOfBlock = 0x40;
constexpr uint32_t kFastAcNegative = 0x80;

struct FastAcLookup {
  uint32_t entries[1u << kFastAcBits];  // length | flags | advance << 8 | level << 16
};

// The general AC entry of a 16-bit window, as the decoder resolves it.
constexpr uint16_t acEntryOfWindow(const uint16_t (&shortTable)[256], const uint16_t (&mediumTable)[256],
                                   const uint16_t (&longTable)[512], uint16_t shortLimit, uint16_t mediumLimit,
                                   uint32_t window16) {
  if ((window16 >> 8) <= shortLimit) return shortTable[window16 >> 8];
  if ((window16 >> 4) <= mediumLimit) return mediumTable[(window16 >> 4) & 0xFF];
  return longTable[window16 & 0x1FF];
}

constexpr FastAcLookup buildFastAcLookup(const uint16_t (&shortTable)[256], const uint16_t (&mediumTable)[256],
                                         const uint16_t (&longTable)[512], uint16_t shortLimit,
                                         uint16_t mediumLimit, const uint16_t (&runTable)[1024]) {
  FastAcLookup t{};
  for (uint32_t i = 0; i < (1u << kFastAcBits); ++i) {
    const uint32_t window16 = i << (16 - kFastAcBits);
    const uint16_t e = acEntryOfWindow(shortTable, mediumTable, longTable, shortLimit, mediumLimit, window16);
    t.entries[i] = 0;
    if (e == kLookupMiss) continue;
    const unsigned length = e & 0x1F;
    if (e & kAcEndOfBlock) {
      // Only a short-table end of block ends the block; elsewhere it is damage.
      if ((window16 >> 8) <= shortLimit && length <= kFastAcBits) t.entries[i] = length | kFastAcEndOfBlock;
      continue;
    }
    if (e & kAcExtensionFollows) continue;
    unsigned used = length + 1;  // the sign bit
    if (used > kFastAcBits) continue;
    const uint32_t negative = (i >> (kFastAcBits - used)) & 1;
    uint32_t advance = 1;
    if (e & kAcRunFollows) {
      const uint32_t rest = (i << used) & ((1u << kFastAcBits) - 1);  // the bits after the sign, left-aligned
      const uint16_t r = runTable[rest >> (kFastAcBits - 10)];
      if (r == kLookupMiss) continue;
      const unsigned runLength = r & 255;
      if (used + runLength > kFastAcBits) continue;
      used += runLength;
      advance += r >> 8;
    }
    const uint32_t level = e >> 9;
    t.entries[i] = used | (negative ? kFastAcNegative : 0) | (advance << 8) | (level << 16);
  }
  return t;
}

}  // namespace kelzi
