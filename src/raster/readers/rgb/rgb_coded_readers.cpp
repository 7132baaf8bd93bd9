#include "raster/readers/rgb/rgb_coded_readers.h"

#include "threads/cpu_features.h"

namespace kelzi {

namespace {

BandReader::Traits codedTraits(uint8_t sampleBytes) {
  BandReader::Traits t;
  t.shape = BandReader::Shape::k444;
  t.samplesPerPixel = 4;
  t.pairs = false;
  t.groupBytes = static_cast<uint8_t>(4 * sampleBytes);
  t.pitchAlign = sampleBytes;
  return t;
}

RgbCodedKernel codedKernel(RgbCodedInput input) {
  const uint32_t mask = getCpuFeatureMask();
  switch (input) {
    case RgbCodedInput::Bytes: return selectRgb8CodedKernel(mask);
    case RgbCodedInput::Words16: return selectRgb16CodedKernel(mask);
    default: return selectRgbWordsCodedKernel(mask);
  }
}

}  // namespace

RgbCodedReader::RgbCodedReader(RgbCodedInput input, bool fixedAlpha)
    : BandReader(codedTraits(input == RgbCodedInput::Bytes ? 1 : 2)),
      sampleBytes_(input == RgbCodedInput::Bytes ? 1 : 2),
      wordMask_(input == RgbCodedInput::Words12 ? 0xFFF0 : 0xFFC0),
      fixedAlpha_(fixedAlpha),
      kernel_(codedKernel(input)) {
  classOption = input == RgbCodedInput::Words12 ? 1 : 0;
}

int32_t RgbCodedReader::readMacroblocks(const uint8_t* raster, int16_t* macroblocks,
                                        int16_t* alphaMacroblocks, uint32_t macroblockCount,
                                        const ConvertOptions* options) {
  // The alpha variant has only the any-width read.
  if (fixedAlpha_) return kConvPathUnsupported;
  return BandReader::readMacroblocks(raster, macroblocks, alphaMacroblocks, macroblockCount,
                                     options);
}

bool RgbCodedReader::readsAlpha() const {
  return fixedAlpha_ || (optionFlag3 != 0 && (colourLayout == 4 || colourLayout == 8));
}

int32_t RgbCodedReader::prepareCall(bool, const SampleLimits& limits) {
  uint8_t samples = 4;
  // Sample index of R, G, B and alpha within a pixel.
  uint8_t r, g, b, a = 3;
  if (fixedAlpha_) {
    if (colourLayout == 4) {
      a = 0; r = 1; g = 2; b = 3;
    } else {
      b = 0; g = 1; r = 2; a = 3;
    }
  } else {
    switch (colourLayout) {
      case 64: samples = 3; r = 0; g = 1; b = 2; break;
      case 128: samples = 3; b = 0; g = 1; r = 2; break;
      case 4: a = 0; r = 1; g = 2; b = 3; break;
      case 8: b = 0; g = 1; r = 2; a = 3; break;
      default: return kConvPathUnsupported;
    }
  }
  format_.limits = limits;
  // The coded components are always centred (the no-offset flag is not read).
  format_.limits.levelShift = static_cast<int16_t>(1 << (bitDepth - 1));
  if (!fixedAlpha_) {
    // The plain readers keep the whole code range.
    format_.limits.lumaMin = format_.limits.chromaMin = 0;
    format_.limits.lumaMax = format_.limits.chromaMax = static_cast<int16_t>((1 << bitDepth) - 1);
  }
  format_.bitDepth = bitDepth;
  format_.samplesPerPixel = samples;
  format_.componentSample[0] = r;
  format_.componentSample[1] = g;
  format_.componentSample[2] = b;
  format_.alphaSample = a;
  format_.wordMask = wordMask_;
  traits_.samplesPerPixel = samples;
  traits_.groupBytes = static_cast<uint8_t>(samples * sampleBytes_);
  return kConvOk;
}

void RgbCodedReader::decodeLine(const uint8_t* line, size_t first, size_t pixels, bool,
                                bool withAlpha, const LineOutput& out) {
  (void)withAlpha;
  kernel_(line + first * format_.samplesPerPixel * sampleBytes_, pixels, format_, out);
}

}  // namespace kelzi
