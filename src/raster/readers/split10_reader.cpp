#include "raster/readers/split10_reader.h"

#include "raster/core/block_geometry.h"
#include "raster/kernels/reader_kernel_table.h"

namespace kelzi {

namespace {

BandReader::Traits splitTraits() {
  BandReader::Traits t;
  t.samplesPerPixel = 2;
  t.pairs = false;     // the kernel reads a lone last pixel from the bytes the planes hold
  t.groupBytes = 2;    // high-plane bytes per pixel
  t.pitchAlign = 4;    // a remainder line is a quarter of a high-byte line
  t.anyWidthOffered = false;
  t.planarOffered = true;
  return t;
}

}  // namespace

Ycc10SplitReader::Ycc10SplitReader() : BandReader(splitTraits()), kernel_(readerKernels().split10Line) {}

Ycc10SplitReader::Ycc10SplitReader(KernelIsa top)
    : BandReader(splitTraits()), kernel_(ReaderKernelTables::forMask(kernelMaskUpTo(top)).split10Line) {}

size_t Ycc10SplitReader::storedFieldLines() const {
  return layoutGroupOf(frameLayout) == LayoutGroup::A ? size_t{height} : size_t{height} / 2;
}

bool Ycc10SplitReader::hasSources(const uint8_t* raster, const ConvertOptions& options, ReadOperation operation) {
  highBase_ = options.highPlane;
  lowBase_ = options.lowPlane;
  fromRaster_ = false;
  if (highBase_ != nullptr && lowBase_ != nullptr) return true;
  if (operation != ReadOperation::kPlanarLines || !frameLines(true) || raster == nullptr) return false;
  // The first stored field: its remainder lines, then its high-byte lines.
  lowBase_ = raster;
  highBase_ = raster + storedFieldLines() * (linePitch() / 4);
  fromRaster_ = true;
  return true;
}

bool Ycc10SplitReader::sourcesHoldLines(uint32_t endLine) const {
  if (!fromRaster_) return true;
  if (linePitch() < 2 * size_t{width}) return false;
  // Band line k lies on row k of its field (one field), or on row k / 2 of
  // field k % 2 or 1 - k % 2.
  const size_t lastRow = layoutGroupOf(frameLayout) == LayoutGroup::A ? endLine - 1 : (endLine - 1) / 2;
  return lastRow < storedFieldLines();
}

const uint8_t* Ycc10SplitReader::lineAt(const uint8_t*, uint32_t k) {
  // Stored field (0 or 1) and line within it of band line k.
  const size_t p = linePitch();
  const size_t h = height / 2;
  const size_t second = h * p + h * p / 4 + fieldGap;
  const bool asFrame = frameLines(planarCall());
  size_t field = 0, row = k;
  switch (layoutGroupOf(frameLayout)) {
    case LayoutGroup::A:
      row = asFrame ? k : 2 * size_t{k};
      break;
    case LayoutGroup::B:
      if (asFrame) {
        field = k % 2;
        row = k / 2;
      }
      break;
    case LayoutGroup::C:
      if (asFrame) {
        field = 1 - k % 2;
        row = k / 2;
      }
      break;
    default:
      break;
  }
  lowLine_ = lowBase_ + field * second + row * (p / 4);
  return highBase_ + field * second + row * p;
}

int32_t Ycc10SplitReader::prepareCall(bool, const SampleLimits& limits) {
  format_.limits = limits;
  format_.bitDepth = callDepth();
  format_.chromaFirst = colourLayout == 2;
  return kConvOk;
}

void Ycc10SplitReader::decodeLine(const uint8_t* line, size_t first, size_t pixels, bool, bool,
                                  const LineOutput& out) {
  kernel_(line, lowLine_, first, pixels, format_, out);
}

}  // namespace kelzi
