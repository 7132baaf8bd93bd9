/*
 * Turns lines of four-sample pixels into luma and half-width chroma. prepareCall must run before
 * decodeLine, which relies on the limits and line buffers it sets up. decodeLine makes two passes:
 * the first brings each pixel's samples to the coded depth through sampleAt, applies the matrix,
 * writes the luma and parks the limited chroma at full width in cb_ and cr_; the second keeps or
 * filters one chroma pair for each two pixels.
 */
#include "raster/readers/basic/basic_rgb_to_ycc_readers.h"

#include <cstring>
#include <new>

#include "raster/readers/rgb/rgb_to_ycc_readers.h"

namespace kelzi {

namespace {

BandReader::Traits basicMatrixTraits(uint8_t sampleBytes) {
  BandReader::Traits t;
  t.samplesPerPixel = 4;
  t.pairs = false;
  t.groupBytes = static_cast<uint8_t>(4 * sampleBytes);  // bytes per pixel
  t.pitchAlign = sampleBytes;
  t.anyWidthOffered = false;
  t.planarOffered = true;
  return t;
}

struct Matrix {
  // Each luma row sums to 16384 and each chroma row to 0, so a grey pixel keeps its value as luma
  // and its chroma lands exactly on the offset.
  int32_t y[3], cb[3], cr[3];  // R, G, B
};
constexpr Matrix kBt601{{4899, 9617, 1868}, {-2828, -5551, 8379}, {8379, -7016, -1363}};
constexpr Matrix kBt709{{3483, 11718, 1183}, {-1920, -6459, 8379}, {8379, -7611, -768}};

// A matrix row on D-bit values with one rounding; the low 16 bits, signed.
inline int32_t row(const int32_t k[3], int32_t r, int32_t g, int32_t b, int64_t offset) {
  const int64_t sum = int64_t{k[0]} * r + int64_t{k[1]} * g + int64_t{k[2]} * b + offset + 8192;
  return static_cast<int16_t>(static_cast<uint16_t>(static_cast<uint64_t>(sum >> 14)));
}

inline int32_t bound(int32_t v, int16_t lower, int16_t upper) {
  if (v > upper) return upper;
  return v < lower ? lower : v;
}

}  // namespace

BasicRgbToYccReader::BasicRgbToYccReader(BasicRgbToYccInput input)
    : BasicBandReader(basicMatrixTraits(input == BasicRgbToYccInput::kBytes ? 1 : 2), input),
      sampleBytes_(input == BasicRgbToYccInput::kBytes ? 1 : 2) {}

int32_t BasicRgbToYccReader::classRefusal(ReadOperation operation) const {
  if (operation == ReadOperation::kPlanarLines && sampleSizeCode != 2) return kConvSampleSizeUnsupported;
  return kConvOk;
}

int32_t BasicRgbToYccReader::prepareCall(bool, const SampleLimits& limits) {
  if (const int32_t refused = callRefusal(); refused != kConvOk) return refused;
  limits_ = limits;
  // The limited chroma of every pixel of a line, before the decimation.
  try {
    if (cb_.size() < size_t{width} + 2) cb_.assign(size_t{width} + 2, 0), cr_.assign(size_t{width} + 2, 0);
  } catch (const std::bad_alloc&) {
    return kConvAllocFailed;
  }
  return kConvOk;
}

int32_t BasicRgbToYccReader::sampleAt(const uint8_t* pixel, int channel) const {
  const int depth = bitDepth;
  if (input_ == BasicRgbToYccInput::kBytes) return static_cast<uint16_t>(pixel[channel] << (depth - 8));
  uint16_t s;
  std::memcpy(&s, pixel + 2 * channel, 2);
  int32_t t = s;
  if (input_ == BasicRgbToYccInput::kWords10 && planarCall()) t = s & 0xFFC0;
  if (input_ == BasicRgbToYccInput::kScaled16) {
    t = blackLevel + ((int32_t{static_cast<int16_t>(s)} * static_cast<int32_t>(lumaRange) + 8192) >> 14);
    t = t < 0 ? 0 : t > 65535 ? 65535 : t;
  }
  // Nothing is clamped here: 65535 at depth 8 gives (65535 + 128) >> 8 = 256, one past the top
  // code, and the limits applied after the matrix bring it back.
  return (t + (1 << (15 - depth))) >> (16 - depth);
}

void BasicRgbToYccReader::decodeLine(const uint8_t* line, size_t first, size_t pixels, bool, bool,
                                     const LineOutput& out) {
  const Matrix& m = codedColourFlag != 0 ? kBt601 : kBt709;
  const int64_t offset = int64_t{1} << (bitDepth - 1 + 14);
  const bool alphaFirst = colourLayout == 4;
  const int r = alphaFirst ? 1 : 2, g = alphaFirst ? 2 : 1, b = alphaFirst ? 3 : 0;
  const bool filter = optionFlags[kReaderChromaFilterOption] != 0;
  if (pixels > cb_.size()) pixels = cb_.size();  // the frame reads at most the width
  const uint8_t* p = line + first * 4 * sampleBytes_;
  for (size_t x = 0; x < pixels; ++x, p += 4 * sampleBytes_) {
    const int32_t R = sampleAt(p, r), G = sampleAt(p, g), B = sampleAt(p, b);
    out.luma[x] = static_cast<int16_t>(bound(row(m.y, R, G, B, 0), limits_.lumaMin, limits_.lumaMax) -
                                       limits_.levelShift);
    // Pure blue at 8 bits shows why the limit is needed: the BT.601 row gives (8379 * 255 +
    // 2097152 + 8192) >> 14 = 258.
    cb_[x] = bound(row(m.cb, R, G, B, offset), limits_.chromaMin, limits_.chromaMax);
    cr_[x] = bound(row(m.cr, R, G, B, offset), limits_.chromaMin, limits_.chromaMax);
  }
  // One chroma pair per pixel pair: the first pixel's, or the [1 2 1] mean
  // around it, its left neighbour within the unit (the macroblock, or the line).
  const size_t unit = planarCall() ? pixels : formatCode == 0x20 ? 32 : 16;
  for (size_t x = 0; x < pixels; x += 2) {
    int32_t vb = cb_[x], vr = cr_[x];
    if (filter) {
      // x is even, so the right neighbour stays within a unit of 16 or 32 and falls back to x only
      // at an odd line end. At x = 16 in units of 16, codes 100, 120, 140 at pixels 15 to 17 give
      // (120 + 240 + 140) / 4 = 125.
      const size_t left = x % unit == 0 ? x : x - 1, right = x + 1 < pixels ? x + 1 : x;
      vb = (cb_[left] + 2 * cb_[x] + cb_[right]) / 4;
      vr = (cr_[left] + 2 * cr_[x] + cr_[right]) / 4;
    }
    // The shift comes off last because / 4 truncates toward zero: 100, 101, 101 give 403 / 4 =
    // 100, but with 128 taken off first, -109 / 4 = -27 would stand for 101.
    out.c1[x / 2] = static_cast<int16_t>(vb - limits_.levelShift);
    out.c2[x / 2] = static_cast<int16_t>(vr - limits_.levelShift);
  }
}

}  // namespace kelzi
