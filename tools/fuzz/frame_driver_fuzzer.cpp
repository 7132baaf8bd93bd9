// Whole compressed frames of any content through the frame driver, with band
// jobs that decode every row's coefficients: every check, the row table and
// the row decoder see hostile bytes. The decoder is configured for the ID the
// frame names, with the frame's own size as the frame size and the
// geometry the header gives.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "decoder/decoder_frame_driver.h"
#include "decoder/band_row.h"
#include "decoder/row_decoder.h"
#include "tables/compression_records.h"

using namespace kelzi;

namespace {

class CoefficientBandJob final : public BandJob {
 public:
  CoefficientBandJob(const CompressionIdRecord& r, uint32_t columns)
      : tables_(rowCodeTables(r)), record_(r), coefficients_(size_t{columns} * 12 * 64), flags_(columns),
        colour_(columns) {}
  int32_t run() override {
    BitReader reader;
    if (!bandRowReader(*this, reader)) return -3;
    RowDecodeSetup s;
    s.tables = &tables_;
    s.chromaFormat = record_.chromaSampling;
    s.quantShift = quantShiftFor(record_.compressionId, record_.bitDepth, record_.chromaSampling);
    s.fieldMacroblocks = record_.fieldsInOnePicture != 0;
    s.lumaScanWeights = lumaScanWeights;
    s.chromaScanWeights = chromaScanWeights;
    s.macroblocksPerRow = macroblocksPerRow;
    return decodeMacroblockRow(s, reader, coefficients_.data(), flags_.data(), colour_.data());
  }

 private:
  RowCodeTables tables_;
  const CompressionIdRecord& record_;
  std::vector<int16_t> coefficients_;
  std::vector<uint8_t> flags_, colour_;
};

uint32_t be16(const uint8_t* p) { return (uint32_t{p[0]} << 8) | p[1]; }
uint32_t be32(const uint8_t* p) { return (be16(p) << 16) | be16(p + 2); }

// A header's size as it is when it lies in 16..limit, else folded into it.
uint32_t bounded(uint32_t value, uint32_t limit) { return value >= 16 && value <= limit ? value : 16 + value % (limit - 15); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 48 || size > (1u << 22)) return 0;
  const CompressionIdRecord* record = findCompressionRecord(be32(data + 40));
  if (record == nullptr) return 0;
  std::unique_ptr<uint8_t[]> frame(new uint8_t[size]);
  std::memcpy(frame.get(), data, size);

  DecoderFrameSetup setup;
  setup.record = record;
  setup.compressionId = record->compressionId;
  setup.fixedRaster = record->fixedRaster != 0;
  setup.frameBytes = static_cast<uint32_t>(size & ~size_t{1});
  setup.frameCoded = record->frameCoded != 0;
  // The geometry comes from the header, for fixed-size records too, so that
  // small frames of every record keep an input quick (a fixed record's own
  // frames still take their full size).
  setup.codedLines = bounded(be16(data + 24), 1200);
  setup.codedWidth = bounded(be16(data + 26), 2048);
  setup.lumaWeights = record->lumaWeights;
  setup.chromaWeights = record->chromaWeights;
  const uint32_t lines = setup.frameCoded ? setup.codedLines : setup.codedLines / 2;
  setup.macroblockRows = (lines + 15) / 16;
  setup.macroblockColumns = (setup.codedWidth + 15) / 16;
  setup.bytesPerPixel = 2;
  setup.componentType = 1;
  setup.frameLayout = data[8] & 1 ? 8 : 64;
  setup.outputWidth = setup.codedWidth;
  setup.outputLines = setup.codedLines;
  setup.rasterLinesPerField = lines;
  setup.verifyTrailer = (data[9] & 1) != 0;
  setup.colourField = data[10] & 1;

  std::vector<SliceJobContext> contexts(1);
  contexts[0].bandJob = std::make_shared<CoefficientBandJob>(*record, setup.macroblockColumns);
  std::vector<uint8_t> output(64);
  const int32_t status = decodeCompressedFrame(setup, contexts, nullptr, frame.get(), static_cast<uint32_t>(size),
                                               output.data(), static_cast<uint32_t>(output.size()));
  if (std::getenv("KELZI_FUZZ_VERBOSE")) std::fprintf(stderr, "status %d\n", status);
  if (status > 0) std::abort();
  return 0;
}
