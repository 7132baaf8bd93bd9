/*
 * Unpacks three components from interleaved pixels of three or four samples and brings them to the
 * coded depth, with no conversion between colour spaces. The input rule given at construction
 * fixes the sample width and the arithmetic in code(). prepareCall must run before any line is
 * addressed or decoded: it sets the component order, the pixel size and the limits that decodeLine
 * relies on.
 */
#include "raster/readers/basic/basic_rgb_coded_readers.h"

#include <cstring>

#include "raster/readers/rgb/rgb_coded_readers.h"

namespace kelzi {

namespace {

// The RGB-coded band frame, without the exact-width path.
BandReader::Traits basicRgbCodedTraits(uint8_t sampleBytes) {
  BandReader::Traits t = rgbCodedBandTraits(sampleBytes);
  t.anyWidthOffered = false;
  return t;
}

// Samples per pixel of a colour layout, or 0 when it is not served.
uint8_t samplesOf(uint32_t colourLayout) {
  switch (colourLayout) {
    case 64:
    case 128: return 3;
    case 4:
    case 8: return 4;
    default: return 0;
  }
}

}  // namespace

BasicRgbCodedReader::BasicRgbCodedReader(BasicRgbInput input)
    : BasicBandReader(basicRgbCodedTraits(input == BasicRgbInput::kBytes ? 1 : 2), input),
      sampleBytes_(input == BasicRgbInput::kBytes ? 1 : 2) {}

// Three-sample layouts need form code 2, four-sample layouts form code 4. The status for a
// mismatch depends on the input rule.
int32_t BasicRgbCodedReader::classRefusal(ReadOperation operation) const {
  if (operation == ReadOperation::kPlanarLines) return kConvPathUnsupported;
  const uint8_t samples = samplesOf(colourLayout);
  if (samples == 0) return kConvPathUnsupported;
  // The form code names the pixel size; a form that does not match the layout
  // is refused like any other.
  const uint32_t form = samples == 3 ? 2 : 4;
  if (formatCode != form) return input_ == BasicRgbInput::kScaled16 ? kConvPathUnsupported : kConvNotOffered;
  return kConvOk;
}

int32_t BasicRgbCodedReader::prepareCall(bool, const SampleLimits& limits) {
  if (const int32_t refused = classRefusal(ReadOperation::kMacroblocks); refused != kConvOk) return refused;
  // Layout 4 skips the first sample of each pixel, layout 8 the last; 128 and 8 reverse the
  // component order.
  switch (colourLayout) {
    case 64: component_[0] = 0, component_[1] = 1, component_[2] = 2; break;
    case 4: component_[0] = 1, component_[1] = 2, component_[2] = 3; break;
    default: component_[0] = 2, component_[1] = 1, component_[2] = 0; break;  // 128 and 8
  }
  const uint8_t samples = samplesOf(colourLayout);
  traits_.samplesPerPixel = samples;
  traits_.groupBytes = static_cast<uint8_t>(samples * sampleBytes_);
  // Every component by the luma bounds, always centred.
  limits_ = limits;
  limits_.chromaMin = limits.lumaMin;
  limits_.chromaMax = limits.lumaMax;
  // Replaces the shift of 0 that keepUnsigned would give; at depth 10 it is 512.
  limits_.levelShift = static_cast<int16_t>(1 << (bitDepth - 1));
  return kConvOk;
}

// Returns the code before limiting, and rounding can carry it one past the top: 0xFFC0 at depth 8
// under kWords10 gives 256.
int32_t BasicRgbCodedReader::code(const uint8_t* sample) const {
  const int depth = bitDepth;
  if (input_ == BasicRgbInput::kBytes) return *sample << (depth - 8);
  uint16_t v;
  std::memcpy(&v, sample, 2);
  switch (input_) {
    // Scales full range to 255 steps of the 8-bit code, so 65535 at depth 10 gives 1020, the same
    // as byte 255.
    case BasicRgbInput::kWords16: return (int32_t{v} * 255 + (1 << (23 - depth))) >> (24 - depth);
    case BasicRgbInput::kWords10: return ((v & 0xFFC0) + (1 << (15 - depth))) >> (16 - depth);
    default: {
      const int32_t s = static_cast<int16_t>(v);
      // The factor has 14 fraction bits. With lumaRange 40000 and blackLevel 4000, sample 8192
      // gives 4000 + 20000 = 24000, which is code 375 at depth 10.
      int32_t u = blackLevel + ((s * static_cast<int32_t>(lumaRange) + 8192) >> 14);
      u = u < 0 ? 0 : u > 65535 ? 65535 : u;
      return (u + (1 << (15 - depth))) >> (16 - depth);
    }
  }
}

void BasicRgbCodedReader::decodeLine(const uint8_t* line, size_t first, size_t pixels, bool, bool,
                                     const LineOutput& out) {
  const size_t pixelBytes = traits_.groupBytes;
  const uint8_t* p = line + first * pixelBytes;
  int16_t* const lines[3] = {out.luma, out.c1, out.c2};
  // One limit function serves all three components because prepareCall gave them equal bounds.
  for (size_t x = 0; x < pixels; ++x, p += pixelBytes)
    for (int c = 0; c < 3; ++c) lines[c][x] = limitLuma(code(p + component_[c] * sampleBytes_), limits_);
}

}  // namespace kelzi
