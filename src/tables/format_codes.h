// Codes that name raster formats in the records and tables.
#pragma once

#include <cstdint>

namespace kelzi {

// Video standard of a raster: frame size, field structure, active-line numbering.
enum VideoFormatCode : uint32_t {
  kVideoFormat525 = 2,      // 525-line interlaced, 720 wide
  kVideoFormat625 = 8,      // 625-line interlaced, 720 wide
  kVideoFormat1080i = 32,   // 1080-line interlaced
  kVideoFormat1080p = 64,   // 1080-line progressive
  kVideoFormat720p = 128,   // 720-line progressive
  kVideoFormat2160p = 2048, // 4096 x 2160 progressive; also the resolution-independent IDs
};

// How a frame's lines are stored in a raster buffer. Within each group the codes
// are different arrangements, told apart by the conversion and size rules.
enum FrameLayoutCode : uint32_t {
  kLayoutFieldPair1 = 1,  // both fields of an interlaced frame
  kLayoutFieldPair2 = 2,
  kLayoutFieldPair4 = 4,
  kLayoutFieldPair8 = 8,
  kLayoutOneField16 = 16,  // one field of an interlaced frame
  kLayoutOneField32 = 32,
  kLayoutFrame64 = 64,  // the whole progressive frame
  kLayoutFrame128 = 128,
  kLayoutFrame256 = 256,
  kLayoutHalfFrame512 = 512,  // half the lines of a progressive frame
  kLayoutHalfFrame1024 = 1024,
};

constexpr uint32_t kFieldPairLayouts = 1 | 2 | 4 | 8;
constexpr uint32_t kOneFieldLayouts = 16 | 32;
constexpr uint32_t kWholeFrameLayouts = 64 | 128 | 256;
constexpr uint32_t kHalfFrameLayouts = 512 | 1024;

// True when `code` is exactly one of the codes of `group`.
constexpr bool isLayoutOf(uint32_t code, uint32_t group) {
  return code != 0 && (code & (code - 1)) == 0 && (code & group) != 0;
}

// Chroma structure of a coded picture.
enum ChromaFormatCode : uint32_t {
  kChroma422 = 1,
  kChroma444 = 2,
  kChroma420 = 256,
};

// Depth of the coded samples.
enum BitDepthCode : uint32_t {
  kBitDepth8 = 1,
  kBitDepth10 = 2,
  kBitDepth12 = 0x40000,
};

}  // namespace kelzi
