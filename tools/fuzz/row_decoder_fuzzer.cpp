// Coded macroblock rows of any content, for every coding record: the decoder
// must return 0 or -5 and never touch memory outside the row.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "decoder/decoder_frame_driver.h"
#include "decoder/row_decoder.h"
#include "tables/compression_records.h"

using namespace kelzi;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  const auto records = compressionRecords();
  const CompressionIdRecord& record = records[data[0] % records.size()];
  const uint8_t options = data[1];
  data += 2;
  size -= 2;
  const uint32_t format = (options & 3) == 0 ? 1 : record.chromaSampling;
  const uint32_t mbs = 1 + ((options >> 2) & 15);
  RowCodeTables tables = rowCodeTables(record);
  int16_t luma[65], chroma[65];
  fillScanWeights(record.lumaWeights, luma);
  fillScanWeights(record.chromaWeights, chroma);
  RowDecodeSetup setup;
  setup.tables = &tables;
  setup.chromaFormat = format;
  setup.quantShift = quantShiftFor(record.compressionId, record.bitDepth, format);
  setup.fieldMacroblocks = (options & 0x40) != 0;
  setup.lumaScanWeights = luma;
  setup.chromaScanWeights = chroma;
  setup.macroblocksPerRow = mbs;
  // An exact-size copy: any read past the row is an ASan report.
  std::unique_ptr<uint8_t[]> row(new uint8_t[size ? size : 1]);
  if (size) std::memcpy(row.get(), data, size);
  BitReader reader(row.get(), size);
  std::vector<int16_t> coefficients(size_t{mbs} * blocksPerMacroblock(format) * 64);
  std::vector<uint8_t> fieldFlags(mbs), colourFlags(mbs);
  const int32_t status = decodeMacroblockRow(setup, reader, coefficients.data(), fieldFlags.data(), colourFlags.data());
  if (status != 0 && status != -5) std::abort();
  if (status == 0 && reader.overrun()) std::abort();
  return 0;
}
