/*
 * Decodes interleaved YCbCr 4:2:2 lines, with or without an alpha sample per pixel, in bytes or
 * words. The constructor fetches the kernels, prepareCall settles the pixel form and word rule for
 * one call, and decodeLine picks the kernel from that state. The 16-bit planar path also runs
 * prepareCall, then calls pairKernel_ directly.
 */
#include "raster/readers/ycc422_readers.h"

#include <new>

#include "raster/kernels/reader_kernel_table.h"

namespace kelzi {

namespace {

BandReader::Traits interleavedTraits(uint8_t sampleBytes, bool alphaVariant) {
  BandReader::Traits t;
  t.samplesPerPixel = 2;
  t.pairs = true;
  t.groupBytes = static_cast<uint8_t>(4 * sampleBytes);
  t.neutralWordBytes = sampleBytes;
  t.pitchAlign = sampleBytes;
  t.alphaInAnyWidth = alphaVariant;
  t.planarOffered = true;
  t.planeCodeDepth = sampleBytes == 1 ? 8 : 10;
  return t;
}

}  // namespace

YccInterleavedReader::YccInterleavedReader(uint8_t sampleBytes, bool alphaVariant)
    : BandReader(interleavedTraits(sampleBytes, alphaVariant)), sampleBytes_(sampleBytes) {
  const ReaderKernels& k = readerKernels();
  pairKernel_ = sampleBytes == 2 ? k.ycc16Line : k.ycc8Line;
  if (alphaVariant) alphaKernel_ = sampleBytes == 2 ? k.ycc16AlphaLine : k.ycc8AlphaLine;
}

int32_t YccInterleavedReader::prepareCall(bool anyWidth, const SampleLimits& limits) {
  // alphaKernel_ is set only for the alpha variant, so other readers keep two-sample pixels in the
  // any-width read too.
  alphaPixels_ = anyWidth && alphaKernel_;
  format_.limits = limits;
  format_.bitDepth = callDepth();
  format_.chromaFirst = colourLayout == 2;
  format_.wordMask = classOption ? 0xFFF0 : 0xFFC0;
  format_.wordForm = alphaPixels_ ? WordForm::kSaturating : WordForm::kTruncating;
  traits_.samplesPerPixel = alphaPixels_ ? 3 : 2;
  traits_.groupBytes = static_cast<uint8_t>((alphaPixels_ ? 6 : 4) * sampleBytes_);
  return kConvOk;
}

void YccInterleavedReader::decodeLine(const uint8_t* line, size_t first, size_t pixels,
                                      bool partialColumns, bool, const LineOutput& out) {
  // Dividing first by two counts whole pairs, so first has to be even: pixel 16 of a word raster
  // starts 8 * 8 = 64 bytes in, or 8 * 12 = 96 with alpha.
  const uint8_t* start = line + first / 2 * traits_.groupBytes;
  if (alphaPixels_) {
    alphaKernel_(start, pixels / 2, format_, out);
  } else if (partialColumns && sampleBytes_ == 2) {
    // Rounds in a copy, so format_ keeps truncating for the whole macroblocks of later lines.
    Ycc422Format f = format_;
    f.wordForm = WordForm::kRounding;
    pairKernel_(start, pixels / 2, f, out);
  } else {
    pairKernel_(start, pixels / 2, format_, out);
  }
}

RasterReader* createYcc422Reader(uint32_t) { return new (std::nothrow) Ycc422AlphaReader(); }

RasterReader* createYcc16AlphaReader(uint32_t, uint8_t twelveBitInput) {
  return new (std::nothrow) Ycc16AlphaReader(twelveBitInput);
}

}  // namespace kelzi
