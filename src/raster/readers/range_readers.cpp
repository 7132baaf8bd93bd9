#include "raster/readers/range_readers.h"

#include <new>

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
    : BandReader(rangeTraits(shape, samplesPerPixel, alphaVariant)), alphaVariant_(alphaVariant) {}

int32_t RangeScaledReader::classRefusal(ReadOperation operation) const {
  const bool is444 = traits_.shape == Shape::k444;
  if (is444 && !alphaVariant_ && colourLayout != 64) return kConvPathUnsupported;
  if (is444 && alphaVariant_ && operation == ReadOperation::kMacroblocks) return kConvPathUnsupported;
  return kConvOk;
}

int32_t RangeScaledReader::prepareCall(bool anyWidth, const SampleLimits& limits) {
  const bool is444 = traits_.shape == Shape::k444;
  if (is444 && !alphaVariant_ && colourLayout != 64) return kConvPathUnsupported;
  alphaPixels_ = !is444 && anyWidth && alphaVariant_;
  if (!is444) {
    traits_.samplesPerPixel = alphaPixels_ ? 3 : 2;
    traits_.groupBytes = alphaPixels_ ? 12 : 8;
  }
  RangeUnpackFormat& f = format_;
  f.limits = limits;
  f.bitDepth = callDepth();
  f.chromaFirst = colourLayout == 2;
  f.clearLowBit = is444 && traits_.samplesPerPixel == 4;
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
    unpackRange444Line(start, pixels, traits_.samplesPerPixel, f, out);
  else if (alphaPixels_)
    unpackRange422AlphaLine(start, pixels / 2, f, out);
  else
    unpackRange422Line(start, pixels / 2, f, out);
}

int32_t Ycca4444Scaled16Reader::readMacroblocks(const uint8_t*, int16_t*, int16_t*, uint32_t,
                                                const ConvertOptions*) {
  return kConvPathUnsupported;
}

RasterReader* createRangeReader422(uint32_t) { return new (std::nothrow) RangeReader422Alpha(); }

}  // namespace kelzi
