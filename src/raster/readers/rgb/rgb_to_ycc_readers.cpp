#include "raster/readers/rgb/rgb_to_ycc_readers.h"

#include "threads/cpu_features.h"

namespace kelzi {

namespace {

BandReader::Traits matrixTraits(uint8_t sampleBytes) {
  BandReader::Traits t;
  t.samplesPerPixel = 4;
  t.pairs = false;
  t.groupBytes = static_cast<uint8_t>(4 * sampleBytes);  // bytes per pixel
  t.pitchAlign = sampleBytes;
  return t;
}

}  // namespace

RgbToYccReader::RgbToYccReader(uint8_t sampleBytes)
    : BandReader(matrixTraits(sampleBytes)),
      sampleBytes_(sampleBytes),
      kernel_(sampleBytes == 2 ? selectRgb16ToYccKernel(getCpuFeatureMask())
                               : selectRgb8ToYccKernel(getCpuFeatureMask())) {}

int32_t RgbToYccReader::prepareCall(bool, const SampleLimits& limits) {
  format_.limits = limits;
  format_.bitDepth = bitDepth;
  format_.alphaFirst = colourLayout == 4;
  format_.bt601 = codedColourFlag != 0;
  format_.chromaFilter = optionFlags[kReaderChromaFilterOption] != 0;
  return kConvOk;
}

void RgbToYccReader::decodeLine(const uint8_t* line, size_t first, size_t pixels, bool, bool,
                                const LineOutput& out) {
  kernel_(line + first * 4 * sampleBytes_, pixels, format_, out);
}

}  // namespace kelzi
