/*
 * Reads float 4:2:2 lines by handing them to the line kernel taken from the table at construction,
 * with the limits, coded depth and element order that prepareCall must first have put into
 * format_.
 */
#include "raster/readers/float_reader.h"

#include "raster/kernels/reader_kernel_table.h"

namespace kelzi {

namespace {

BandReader::Traits floatTraits() {
  BandReader::Traits t;
  t.samplesPerPixel = 2;
  t.pairs = true;
  t.groupBytes = 16;
  t.neutralWordBytes = 4;
  t.signedSamples = true;  // the missing half of a lone pixel's pair: 0.0, neutral chroma
  t.pitchAlign = 4;
  t.anyWidthOffered = false;
  t.planarOffered = true;
  return t;
}

}  // namespace

YccFloatReader::YccFloatReader() : BandReader(floatTraits()), kernel_(readerKernels().floatYccLine) {}

int32_t YccFloatReader::prepareCall(bool, const SampleLimits& limits) {
  format_.limits = limits;
  format_.bitDepth = callDepth();
  format_.chromaFirst = colourLayout == 2;
  return kConvOk;
}

void YccFloatReader::decodeLine(const uint8_t* line, size_t first, size_t pixels, bool, bool,
                                const LineOutput& out) {
  // Two pixels share 16 bytes, so pixel 16 starts at byte 128, and first must be even.
  kernel_(line + first / 2 * 16, pixels / 2, format_, out);
}

}  // namespace kelzi
