// Kernels that unpack interleaved YCbCr 4:2:2 raster lines (8-bit bytes and
// 16-bit words carrying 10 or 12 significant bits, with or without alpha) into
// limited, level-shifted component lines.
//
// Every kernel reads exactly `pairs` pixel pairs starting at `src` (no byte
// beyond them) and writes 2*pairs luma (and alpha) samples and `pairs` samples
// of each colour difference. Each has a portable scalar form; the SIMD forms
// give identical samples (the reader kernel table chooses among them).
#pragma once

#include <cstddef>
#include <cstdint>

#include "raster/kernels/reader_samples.h"

namespace kelzi {

// How a 16-bit word becomes a code at the coded depth D (M = input mask).
enum class WordForm : uint8_t {
  kTruncating,  // D12: (w&M)>>4; D10: (w&M)>>6; D8: (((w&M)>>6)+2)>>2
  kRounding,    // ((w&M) + 2^(15-D)) >> (16-D)
  kSaturating,  // min((w&M) + 2^(15-D), 65535) >> (16-D)
};

struct Ycc422Format {
  SampleLimits limits;
  uint8_t bitDepth = 8;      // coded depth: 8, 10 or 12
  bool chromaFirst = false;  // two-sample pixels stored Cb Y0 Cr Y1 instead of Y0 Cb Y1 Cr
  uint16_t wordMask = 0xFFC0;  // 16-bit input: 0xFFC0 (10 bits) or 0xFFF0 (12 bits)
  WordForm wordForm = WordForm::kTruncating;
};

using Ycc422LineKernel = void (*)(const uint8_t* src, size_t pairs, const Ycc422Format& fmt,
                                  const LineOutput& out);

// Two-byte pixels: Y0 Cb Y1 Cr (or Cb Y0 Cr Y1). Code c becomes c << (D - 8).
void unpackYcc8LineScalar(const uint8_t* src, size_t pairs, const Ycc422Format& fmt,
                          const LineOutput& out);
void unpackYcc8LineSse2(const uint8_t* src, size_t pairs, const Ycc422Format& fmt,
                        const LineOutput& out);
void unpackYcc8LineAvx2(const uint8_t* src, size_t pairs, const Ycc422Format& fmt,
                        const LineOutput& out);

// Three-byte pixels chroma, luma, alpha; the chroma of an even pixel is Cb, of an
// odd pixel Cr. Alpha takes the luma limits.
void unpackYcc8AlphaLineScalar(const uint8_t* src, size_t pairs, const Ycc422Format& fmt,
                               const LineOutput& out);
void unpackYcc8AlphaLineSse2(const uint8_t* src, size_t pairs, const Ycc422Format& fmt,
                             const LineOutput& out);
void unpackYcc8AlphaLineSsse3(const uint8_t* src, size_t pairs, const Ycc422Format& fmt,
                              const LineOutput& out);

// Two-word pixels Y0 Cb Y1 Cr (or Cb Y0 Cr Y1), little-endian words.
void unpackYcc16LineScalar(const uint8_t* src, size_t pairs, const Ycc422Format& fmt,
                           const LineOutput& out);
void unpackYcc16LineSse2(const uint8_t* src, size_t pairs, const Ycc422Format& fmt,
                         const LineOutput& out);
void unpackYcc16LineAvx2(const uint8_t* src, size_t pairs, const Ycc422Format& fmt,
                         const LineOutput& out);

// Three-word pixel pairs Cb Y0 A0 Cr Y1 A1. Alpha takes the luma limits.
void unpackYcc16AlphaLineScalar(const uint8_t* src, size_t pairs, const Ycc422Format& fmt,
                                const LineOutput& out);
void unpackYcc16AlphaLineSse2(const uint8_t* src, size_t pairs, const Ycc422Format& fmt,
                              const LineOutput& out);
void unpackYcc16AlphaLineSsse3(const uint8_t* src, size_t pairs, const Ycc422Format& fmt,
                               const LineOutput& out);

// Code of one 16-bit word at depth D in the given form (the scalar reference).
int32_t wordToCode(uint16_t word, const Ycc422Format& fmt);

}  // namespace kelzi
