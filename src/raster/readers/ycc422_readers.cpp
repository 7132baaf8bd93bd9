#include "raster/readers/ycc422_readers.h"

#include <new>

#include "threads/cpu_features.h"

namespace kelzi {

namespace {

BandReader::Traits twoSampleTraits(uint8_t pairBytes, uint8_t wordBytes) {
  BandReader::Traits t;
  t.samplesPerPixel = 2;
  t.pairs = true;
  t.pairBytes = pairBytes;
  t.neutralWordBytes = wordBytes;
  t.pitchAlign = wordBytes;
  return t;
}

}  // namespace

// ---- 8-bit ----

Ycc422Reader::Ycc422Reader()
    : BandReader(twoSampleTraits(4, 1)), pairKernel_(selectYcc8LineKernel(getCpuFeatureMask())) {}

int32_t Ycc422Reader::prepareCall(bool, const SampleLimits& limits) {
  format_.limits = limits;
  format_.bitDepth = bitDepth;
  format_.chromaFirst = colourLayout == 2;
  alphaPixels_ = false;
  traits_.pairBytes = 4;
  traits_.samplesPerPixel = 2;
  return kConvOk;
}

void Ycc422Reader::decodeLine(const uint8_t* line, size_t first, size_t pixels, bool, bool,
                              const LineOutput& out) {
  if (alphaPixels_)
    alphaKernel_(line + 3 * first, pixels / 2, format_, out);
  else
    pairKernel_(line + 2 * first, pixels / 2, format_, out);
}

Ycc422AlphaReader::Ycc422AlphaReader() {
  alphaKernel_ = selectYcc8AlphaLineKernel(getCpuFeatureMask());
  traits_.alphaInAnyWidth = true;
}

int32_t Ycc422AlphaReader::prepareCall(bool anyWidth, const SampleLimits& limits) {
  Ycc422Reader::prepareCall(anyWidth, limits);
  if (anyWidth) {
    alphaPixels_ = true;
    traits_.pairBytes = 6;
    traits_.samplesPerPixel = 3;
  }
  return kConvOk;
}

// ---- 16-bit ----

Ycc16Reader::Ycc16Reader(uint8_t twelveBitInput)
    : BandReader(twoSampleTraits(8, 2)), pairKernel_(selectYcc16LineKernel(getCpuFeatureMask())) {
  classOption = twelveBitInput ? 1 : 0;
}

int32_t Ycc16Reader::prepareCall(bool, const SampleLimits& limits) {
  format_.limits = limits;
  format_.bitDepth = bitDepth;
  format_.chromaFirst = colourLayout == 2;
  format_.wordMask = classOption ? 0xFFF0 : 0xFFC0;
  format_.wordForm = WordForm::kTruncating;
  alphaPixels_ = false;
  traits_.pairBytes = 8;
  traits_.samplesPerPixel = 2;
  return kConvOk;
}

void Ycc16Reader::decodeLine(const uint8_t* line, size_t first, size_t pixels,
                             bool partialColumns, bool, const LineOutput& out) {
  if (alphaPixels_) {
    alphaKernel_(line + 6 * first, pixels / 2, format_, out);
    return;
  }
  Ycc422Format f = format_;
  if (partialColumns) f.wordForm = WordForm::kRounding;
  pairKernel_(line + 4 * first, pixels / 2, f, out);
}

Ycc16AlphaReader::Ycc16AlphaReader(uint8_t twelveBitInput) : Ycc16Reader(twelveBitInput) {
  alphaKernel_ = selectYcc16AlphaLineKernel(getCpuFeatureMask());
  traits_.alphaInAnyWidth = true;
}

int32_t Ycc16AlphaReader::prepareCall(bool anyWidth, const SampleLimits& limits) {
  Ycc16Reader::prepareCall(anyWidth, limits);
  if (anyWidth) {
    alphaPixels_ = true;
    format_.wordForm = WordForm::kSaturating;
    traits_.pairBytes = 12;
    traits_.samplesPerPixel = 3;
  }
  return kConvOk;
}

RasterReader* createYcc422Reader(uint32_t) { return new (std::nothrow) Ycc422AlphaReader(); }

RasterReader* createYcc16AlphaReader(uint32_t, uint8_t twelveBitInput) {
  return new (std::nothrow) Ycc16AlphaReader(twelveBitInput);
}

}  // namespace kelzi
