/*
 * Decodes lines of 4:2:2 pixel pairs to luma and chroma without a matrix or filter. The input kind
 * is fixed at construction, and elementBytes derives from it both the pair size in the traits and
 * the element step in decodeLine. prepareCall must run before decodeLine, since it stores the
 * limits used there. decodeLine finds the four elements of each pair by the colour layout and
 * passes each through code, which brings it to the coded depth.
 */
#include "raster/readers/basic/basic_ycc_readers.h"

#include <cmath>
#include <cstring>

namespace kelzi {

namespace {

uint8_t elementBytes(BasicYccInput input) {
  switch (input) {
    case BasicYccInput::kBytes: return 1;
    case BasicYccInput::kFloat: return 4;
    default: return 2;
  }
}

BandReader::Traits basicYccTraits(BasicYccInput input) {
  const uint8_t bytes = elementBytes(input);
  BandReader::Traits t;
  t.samplesPerPixel = 2;
  t.pairs = true;
  t.groupBytes = static_cast<uint8_t>(4 * bytes);
  t.neutralWordBytes = bytes == 2 ? 2 : 1;
  // The neutral half pair of signed words and of floats is all zero bits.
  t.signedSamples = input == BasicYccInput::kScaled16 || input == BasicYccInput::kFloat;
  t.pitchAlign = bytes;
  t.anyWidthOffered = false;
  t.planarOffered = true;
  return t;
}

// A 16-bit working value rounded half up to D bits.
inline int32_t fromWorking(int32_t u, int depth) { return (u + (1 << (15 - depth))) >> (16 - depth); }

// Single-precision product and sum truncated toward zero, limited to 0..65535;
// NaN gives 0.
int32_t floatWorking(float e, float scale, float offset) {
  const float v = e * scale + offset;
  if (!(v > 0.0f)) return 0;
  // Compared before the cast, because converting a float beyond the range of int32_t is undefined.
  if (v >= 65535.0f) return 65535;
  return static_cast<int32_t>(v);
}

}  // namespace

BasicYccReader::BasicYccReader(BasicYccInput input) : BasicBandReader(basicYccTraits(input), input) {}

int32_t BasicYccReader::classRefusal(ReadOperation operation) const {
  // The float class reads 4:2:2 macroblocks only; planes hold 16-bit samples.
  if (operation == ReadOperation::kMacroblocks && input_ == BasicYccInput::kFloat && formatCode != 1)
    return kConvPathUnsupported;
  if (operation == ReadOperation::kPlanarLines && sampleSizeCode != 2) return kConvSampleSizeUnsupported;
  return kConvOk;
}

int32_t BasicYccReader::prepareCall(bool, const SampleLimits& limits) {
  if (const int32_t refused = callRefusal(); refused != kConvOk) return refused;
  limits_ = limits;
  return kConvOk;
}

int32_t BasicYccReader::code(const uint8_t* element, bool chroma) const {
  const int depth = bitDepth;
  switch (input_) {
    case BasicYccInput::kBytes:
      return static_cast<uint16_t>(*element << (depth - 8));
    case BasicYccInput::kWords10: {
      uint16_t e;
      std::memcpy(&e, element, 2);
      // Planes round the whole word, while macroblocks drop the low six bits first: at depth 10
      // the word 32 gives (32 + 32) >> 6 = 1 here and 32 >> 6 = 0 below.
      if (planarCall()) return fromWorking(e, depth);
      const int32_t v = e >> 6;
      if (depth >= 10) return v << (depth - 10);
      return (v + (1 << (9 - depth))) >> (10 - depth);
    }
    case BasicYccInput::kScaled16: {
      int16_t e;
      std::memcpy(&e, element, 2);
      // The chroma sum is on twice the 16-bit scale: 65537 is twice the middle 32768 plus 1 for
      // rounding, so e = 0 gives 32768 and e = 8192 gives 32768 plus the excursion.
      int32_t u = chroma ? (((int32_t{e} * chromaExcursion) >> 12) + 65537) >> 1
                         : ((int32_t{e} * static_cast<int32_t>(lumaRange) + 8192) >> 14) + blackLevel;
      u = u < 0 ? 0 : u > 65535 ? 65535 : u;
      return fromWorking(u, depth);
    }
    case BasicYccInput::kFloat: {
      float e;
      std::memcpy(&e, element, 4);
      // The .5 in each offset turns the truncation into rounding. Luma 1.0 gives 60160, code 235
      // at depth 8; chroma 0.0 gives 32768, code 128.
      const int32_t u = chroma ? floatWorking(e, 57344.0f, 32768.5f) : floatWorking(e, 56064.0f, 4096.5f);
      return fromWorking(u, depth);
    }
  }
  return 0;
}

void BasicYccReader::decodeLine(const uint8_t* line, size_t first, size_t pixels, bool, bool,
                                const LineOutput& out) {
  const size_t bytes = elementBytes(input_);
  // first must be even, as halving it finds the pair: with two-byte elements pixel 16 starts at
  // byte 8 * 8 = 64.
  const uint8_t* pair = line + first / 2 * traits_.groupBytes;
  // Element positions of Y0, Cb, Y1, Cr in a pair.
  const bool chromaFirst = colourLayout == 2;
  const size_t y0 = chromaFirst ? 1 : 0, cb = chromaFirst ? 0 : 1, y1 = chromaFirst ? 3 : 2, cr = chromaFirst ? 2 : 3;
  for (size_t k = 0; k < pixels / 2; ++k, pair += traits_.groupBytes) {
    out.luma[2 * k] = limitLuma(code(pair + y0 * bytes, false), limits_);
    out.luma[2 * k + 1] = limitLuma(code(pair + y1 * bytes, false), limits_);
    out.c1[k] = limitChroma(code(pair + cb * bytes, true), limits_);
    out.c2[k] = limitChroma(code(pair + cr * bytes, true), limits_);
  }
}

}  // namespace kelzi
