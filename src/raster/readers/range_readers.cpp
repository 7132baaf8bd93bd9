#include "raster/readers/range_readers.h"

#include <new>

#include "common/raster_description.h"
#include "raster/kernels/reader_kernel_table.h"

namespace kelzi {

namespace {

BandReader::Traits rangeTraits(BandReader::Shape shape, uint8_t samplesPerPixel, bool alphaVariant) {
  BandReader::Traits t;
  t.shape = shape;
  t.samplesPerPixel = samplesPerPixel;
  t.signedSamples = true;
  t.neutralWordBytes = 2;
  t.pitchAlign = 2;
  t.alphaInAnyWidth = alphaVariant;
  if (shape == BandReader::Shape::kYcc422) {
    t.pairs = true;
    t.groupBytes = 8;
    t.planarOffered = true;
  } else {
    t.pairs = false;
    t.groupBytes = static_cast<uint8_t>(2 * samplesPerPixel);
  }
  return t;
}

}  // namespace

RangeScaledReader::RangeScaledReader(Shape shape, uint8_t samplesPerPixel, bool alphaVariant)
    : BandReader(rangeTraits(shape, samplesPerPixel, alphaVariant)),
      alphaVariant_(alphaVariant),
      pairKernel_(readerKernels().range422Line),
      pixelKernel_(readerKernels().range444Line),
      alphaPairKernel_(readerKernels().range422AlphaLine) {}

namespace {

// Samples per pixel and the sample of luma, Cb, Cr and alpha of the 4:4:4
// pixel layouts: the components take the places of R, G and B as the
// RGB-coded readers and the decoder's writers give them (R G B: Y Cb Cr;
// B G R A: Cr Cb Y A; A R G B: A Y Cb Cr); the YCbCr with alpha layout 0x8000
// is Cb Y Cr A. False for a layout not served.
bool layout444(uint32_t colourLayout, uint8_t& samples, uint8_t comp[3], uint8_t& alpha) {
  auto set = [&](uint8_t n, uint8_t y, uint8_t cb, uint8_t cr, uint8_t a) {
    samples = n;
    comp[0] = y, comp[1] = cb, comp[2] = cr;
    alpha = a;
    return true;
  };
  switch (colourLayout) {
    case 64: return set(3, 0, 1, 2, 0);
    case 128: return set(3, 2, 1, 0, 0);
    case 4: return set(4, 1, 2, 3, 0);
    case 8: return set(4, 2, 1, 0, 3);
    case 0x800: return set(4, 0, 1, 2, 3);
    case 0x1000: return set(4, 3, 2, 1, 0);
    case kColourLayoutYcca4444: return set(4, 1, 0, 2, 3);
    default: return false;
  }
}

}  // namespace

int32_t RangeScaledReader::classRefusal(ReadOperation operation) const {
  if (traits_.shape != Shape::k444) return kConvOk;
  uint8_t samples, comp[3], alpha;
  if (!layout444(colourLayout, samples, comp, alpha)) return kConvPathUnsupported;
  // The alpha class reads alpha, in its any-width read only.
  if (alphaVariant_ && (samples != 4 || operation == ReadOperation::kMacroblocks)) return kConvPathUnsupported;
  return kConvOk;
}

int32_t RangeScaledReader::prepareCall(bool anyWidth, const SampleLimits& limits) {
  const bool is444 = traits_.shape == Shape::k444;
  if (is444) {
    uint8_t samples, alpha;
    if (!layout444(colourLayout, samples, format_.componentSample, alpha)) return kConvPathUnsupported;
    if (alphaVariant_ && samples != 4) return kConvPathUnsupported;
    format_.samplesPerPixel = samples;
    format_.alphaSample = alpha;
    traits_.samplesPerPixel = samples;
    traits_.groupBytes = static_cast<uint8_t>(2 * samples);
  }
  alphaPixels_ = !is444 && anyWidth && alphaVariant_;
  if (!is444) {
    traits_.samplesPerPixel = alphaPixels_ ? 3 : 2;
    traits_.groupBytes = alphaPixels_ ? 12 : 8;
  }
  RangeUnpackFormat& f = format_;
  f.limits = limits;
  f.bitDepth = callDepth();
  f.chromaFirst = colourLayout == 2;
  // The alpha class drops bit 0 of the samples of its whole macroblocks.
  f.clearLowBit = is444 && alphaVariant_;
  if (planarCall())
    f.form = RangeCodeForm::kTenBitsFirst;
  else if (is444)
    f.form = RangeCodeForm::kTruncate;
  else
    f.form = formatCode == 1 ? RangeCodeForm::kHalfUp : RangeCodeForm::kTenBitsFirst;
  f.precise = false;
  f.levels.halfRange = rangeConstants.halfRange[0];
  f.levels.blackBias = rangeConstants.blackBias[0];
  f.levels.halfExcursion = rangeConstants.halfExcursion[0];
  f.levels.levelRange = static_cast<int32_t>(lumaRange);
  f.levels.blackLevel = static_cast<int32_t>(blackLevel32);
  f.levels.excursion = chromaExcursion;
  return kConvOk;
}

void RangeScaledReader::decodeLine(const uint8_t* line, size_t first, size_t pixels, bool partialColumns, bool,
                                   const LineOutput& out) {
  RangeUnpackFormat f = format_;
  if (partialColumns) {
    // The partial last macroblock: the precise rule, codes half up.
    f.precise = true;
    f.form = RangeCodeForm::kHalfUp;
    f.clearLowBit = false;
  }
  const uint8_t* start = line + (traits_.pairs ? first / 2 : first) * traits_.groupBytes;
  if (traits_.shape == Shape::k444)
    pixelKernel_(start, pixels, f, out);
  else if (alphaPixels_)
    alphaPairKernel_(start, pixels / 2, f, out);
  else
    pairKernel_(start, pixels / 2, f, out);
}

int32_t Ycca4444Scaled16Reader::readMacroblocks(const uint8_t*, int16_t*, int16_t*, uint32_t,
                                                const ConvertOptions*) {
  return kConvPathUnsupported;
}

RasterReader* createRangeReader422(uint32_t) { return new (std::nothrow) RangeReader422Alpha(); }

}  // namespace kelzi
