#include "raster/readers/packed/ycc10_packed_reader.h"

namespace kelzi {

namespace {

BandReader::Traits packedTraits() {
  BandReader::Traits t;
  t.samplesPerPixel = 2;
  // A packed line always holds whole groups, so the second pixel of a last,
  // lone pixel's pair lies inside the line: pairs are decoded whole.
  t.pairs = false;
  t.pitchAlign = 4;
  t.wholeBandAlways = true;
  t.planarOffered = true;
  return t;
}

}  // namespace

Ycc10PackedReader::Ycc10PackedReader() : BandReader(packedTraits()) {}

size_t Ycc10PackedReader::defaultRowBytes() const { return packed10RowBytes(width); }

int32_t Ycc10PackedReader::prepareCall(bool, const SampleLimits& limits) {
  format_.limits = limits;
  format_.bitDepth = callDepth();
  return kConvOk;
}

void Ycc10PackedReader::decodeLine(const uint8_t* line, size_t first, size_t pixels, bool, bool,
                                   const LineOutput& out) {
  const size_t pairs = (pixels + 1) / 2;
  unpackYcc10Line(line, first, pairs, format_, out);
  // The second pixel of a lone last pixel's pair lies right of the raster.
  if (pixels % 2) out.luma[pixels] = 0;
}

}  // namespace kelzi
