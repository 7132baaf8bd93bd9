// The decoder's band jobs: one per worker, each decodes one macroblock row of a
// compressed field and writes it into the caller's raster through the stages it
// owns (inverse transform, 4:4:4 colour stage, raster or block writer, line
// resampler).
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "common/raster_description.h"
#include "decoder/band_job.h"
#include "decoder/planes/plane_stage.h"
#include "decoder/row_decoder.h"
#include "raster/core/convert_options.h"
#include "tables/compression_id_catalogue.h"
#include "tables/compression_records.h"

namespace kelzi {

class BlockStage;
class ConverterFactory;
class LineResampler;
class MacroblockColourTransform;
class RasterWriter;

// The portable band job. Its `run` is the one row decoder of the library; the
// SIMD job below uses the same steps, so both give identical pictures.
class BasicBandJob : public BandJob {
 public:
  // `colourField` is the decoder's range mode word for the writer choice;
  // `alpha` is set when the stream's alpha layer is to be decoded.
  BasicBandJob(const RasterDescription& outputDescription, const CompressionIdInfo& catalogueRow,
               const CompressionIdRecord& record, uint32_t colourField, bool alpha);
  ~BasicBandJob() override;
  BasicBandJob(const BasicBandJob&) = delete;
  BasicBandJob& operator=(const BasicBandJob&) = delete;

  int32_t run() override;
  // The write half of run: the decoded coefficients of the current row (in
  // coefficientBuffer, and alphaBuffer) through the inverse transform and the
  // writer or resampler into the raster.
  int32_t writeDecodedRow();

  // Stages (any may be absent: the decoder refuses a configuration that needs
  // an absent one).
  std::unique_ptr<PlaneProcessor> transform;
  std::unique_ptr<PlaneProcessor> alphaTransform;
  std::unique_ptr<RasterWriter> writer;
  std::unique_ptr<BlockStage> blockWriter;
  std::unique_ptr<LineResampler> resampler;
  std::unique_ptr<MacroblockColourTransform> colourStage;
  std::unique_ptr<ConverterFactory> factory;
  std::vector<uint8_t> colourFlags;  // per macroblock of the row
  std::vector<uint8_t> fieldFlags;

  // Fixed at construction.
  uint32_t componentType = 0;
  uint32_t chromaFormat = 0;
  uint32_t simdLevel = 0;
  uint32_t decimation = 1;
  bool fieldMacroblockCapable = false;
  uint32_t fieldCoding = 0;  // 1 when the compression ID stores two fields per frame
  uint16_t sourceDepth = 8;
  uint16_t outputDepth = 8;
  bool planarPath = false;
  // The stage decodes at full size whatever the scale (both fields coded as
  // one picture): the band job reduces its samples for a reduced raster.
  bool fullSizeStage = false;
  BlockComponentTable blockKinds{};
  PlaneStageOptions transformParams{};

 protected:
  // Decodes the row's coefficients into coefficientBuffer, then, when the
  // alpha layer is wanted, the alpha layer into alphaBuffer (inverse
  // transformed when it is transform-coded); 0, -5 or -45.
  int32_t decodeCoefficients();
  int32_t writeDirect();
  int32_t writeResampled();
  // Byte offset of the high-byte plane's rows from the remainder plane's in a
  // split 10-bit raster (rows `stride` bytes apart).
  uint64_t splitHighPlaneOffset(uint64_t stride, bool frameOrder) const;

  RowCodeTables tables_{};
  BlockComponentTable alphaBlockKinds_{};  // four luma blocks per macroblock
  uint32_t quantShift_ = 5;
};

// The job chosen on processors with any of SSE3, SSSE3, SSE4.1 and SSE4.2.
class DecodeBandJob final : public BasicBandJob {
 public:
  DecodeBandJob(const RasterDescription& outputDescription, const CompressionIdInfo& catalogueRow,
                const CompressionIdRecord& record, uint32_t colourField, bool alpha);
  const uint8_t* coefficientScan = nullptr;
};

// The inverse-transform stage for an output depth, scale and coded depth, or
// null when none serves the combination.
// Test hook (not exported from the shared library): band jobs built while it
// is set ask their converter factory for the raster writer with its
// basic-path option set (and for nothing else), so that RGB(A) output is
// written by the basic-path writer classes, which the decoder otherwise never
// chooses.
void setBasicPathWritersForTests(bool on);

// Test hook (not exported): band jobs built while it is set take the portable
// plane stages where the factories offer them (see createBandTransform).
void setPortableStagesForTests(bool on);

// `portable`: the portable stages of createPlaneProcessor and stage A; the
// 12-bit full-size and profile-depth-8 full-size stages have no portable form.
std::unique_ptr<PlaneProcessor> createBandTransform(uint32_t outputDepth, uint32_t scale, uint32_t sourceDepth,
                                                    uint32_t compressionId, uint32_t simdLevel,
                                                    bool portable = false);

}  // namespace kelzi
