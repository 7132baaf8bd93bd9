/*
 * Turns four-channel RGB(A) lines into YCbCr with a matrix kernel chosen once, in the constructor,
 * by sample form. Before lines are decoded, prepareCall refills format_ from the reader's current
 * settings, and decodeLine passes that record on unchanged, for whole and partial macroblocks
 * alike.
 */
#include "raster/readers/rgb/rgb_to_ycc_readers.h"

#include "raster/kernels/reader_kernel_table.h"

namespace kelzi {

namespace {

BandReader::Traits matrixTraits(uint8_t sampleBytes) {
  BandReader::Traits t;
  t.samplesPerPixel = 4;
  t.pairs = false;
  t.groupBytes = static_cast<uint8_t>(4 * sampleBytes);  // bytes per pixel
  t.pitchAlign = sampleBytes;
  t.planarOffered = true;
  t.planeCodeDepth = sampleBytes == 1 ? 8 : 10;
  return t;
}

RgbToYccKernel matrixKernel(RgbMatrixSamples samples) {
  const ReaderKernels& k = readerKernels();
  switch (samples) {
    case RgbMatrixSamples::k8Bit: return k.rgb8ToYcc;
    case RgbMatrixSamples::k16Bit: return k.rgb16ToYcc;
    case RgbMatrixSamples::k10in16: return k.rgb10in16ToYcc;
    case RgbMatrixSamples::kScaled16: break;
  }
  // kScaled16 leaves the switch to reach this return, so the function yields a kernel for every
  // value.
  return k.rgbScaled16ToYcc;
}

}  // namespace

RgbToYccReader::RgbToYccReader(RgbMatrixSamples samples)
    : BandReader(matrixTraits(samples == RgbMatrixSamples::k8Bit ? 1 : 2)),
      sampleBytes_(samples == RgbMatrixSamples::k8Bit ? 1 : 2),
      kernel_(matrixKernel(samples)) {}

int32_t RgbToYccReader::prepareCall(bool, const SampleLimits& limits) {
  format_.limits = limits;
  format_.bitDepth = callDepth();
  format_.alphaFirst = colourLayout == 4;
  format_.bt601 = codedColourFlag != 0;
  format_.chromaFilter = optionFlags[kReaderChromaFilterOption] != 0;
  format_.levels.halfRange = static_cast<int16_t>(rangeConstants.halfRange[0]);
  format_.levels.blackBias = rangeConstants.blackBias[0];
  return kConvOk;
}

void RgbToYccReader::decodeLine(const uint8_t* line, size_t first, size_t pixels, bool, bool,
                                const LineOutput& out) {
  // The step is four samples whatever the layout: pixel 16 of a word raster starts 16 * 4 * 2 =
  // 128 bytes in.
  kernel_(line + first * 4 * sampleBytes_, pixels, format_, out);
}

}  // namespace kelzi
