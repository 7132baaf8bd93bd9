#include "decoder/band_jobs.h"

#include <algorithm>
#include <atomic>

#include "decoder/alpha_layer_decoder.h"
#include "decoder/band_row.h"
#include "decoder/planes/full_size_reduction.h"
#include "transform/macroblock_colour_transform.h"
#include "decoder/planes/plane_stage_factories.h"
#include "raster/core/block_stage.h"
#include "raster/factory/converter_factory.h"
#include "common/converter_status.h"
#include "common/status_text.h"
#include "raster/core/raster_writer.h"
#include "resample/line_resampler.h"
#include "resample/resampler_config.h"
#include "cpu/cpu_features.h"
#include "tables/compression_id_catalogue.h"

namespace kelzi {

namespace {

std::atomic<bool> basicPathWriters{false};
std::atomic<bool> portableStages{false};

bool isFrameOrderLayout(uint32_t frameLayout) {
  return frameLayout == 1 || frameLayout == 2 || frameLayout == 64;
}

uint32_t log2Scale(uint32_t scale) { return scale == 4 ? 2 : scale == 2 ? 1 : 0; }

// The frame line a reduced picture of a one-picture interlaced frame starts
// at: its second field's for the layouts that hold the second field.
uint32_t keptFieldLine(uint32_t frameLayout) { return frameLayout == 32 || frameLayout == 1024 ? 1 : 0; }

// Offset of band r's first raster line from the field's destination: a band is
// 16 lines of a frame picture, or 16 lines of one field (every second raster
// line of a frame-order raster). At half or quarter size a frame-order band
// holds 16 / scale of its lines (scaledStride is the stride times the scale,
// so the product is divided by the scale twice).
uint64_t bandRowOffset(bool progressive, bool frameOrder, uint64_t scaledStride, uint32_t r, uint32_t shift,
                       uint32_t scaleShift) {
  if (progressive) return frameOrder ? (scaledStride * 16 * r) >> (2 * scaleShift) : (scaledStride * 8 * r) >> shift;
  return frameOrder ? (scaledStride * 32 * r) >> (2 * scaleShift) : (scaledStride * 16 * r) >> shift;
}

// A stage's status as the band job reports it: 0 stays 0, everything else fails
// the row (a row must never count as written when a stage refused it).
int32_t stageStatus(int32_t status) {
  return status == 0 ? 0 : mapConverterStatus(status, ConverterSite::Decode);
}

}  // namespace

std::unique_ptr<PlaneProcessor> createBandTransform(uint32_t outputDepth, uint32_t scale, uint32_t sourceDepth,
                                                    uint32_t compressionId, uint32_t simdLevel, bool portable) {
  const uint32_t s = compressionIdFacts(compressionId).interlacedOnePicture ? 1 : scale;
  const int level = static_cast<int>(simdLevel);
  if (outputDepth == 8) return createPlaneProcessor(s, portable);
  if (outputDepth != 10 && outputDepth != 12) return nullptr;
  if (scale == 1) {
    if (outputDepth == 10 && sourceDepth == 10) return createPlaneStageA(portable, 1, level);
    if (outputDepth == 10 && sourceDepth == 8) return createPlaneStageD(level);
    if (outputDepth == 12 && sourceDepth == 10) return createPlaneStageB(level);
    if (outputDepth == 12 && sourceDepth == 8) return createPlaneStageC(level);
    return nullptr;
  }
  if (sourceDepth == 10) return createPlaneStageA(portable, s, level);
  if (sourceDepth == 8) return createPlaneProcessor(s, portable);
  return nullptr;
}

void setBasicPathWritersForTests(bool on) { basicPathWriters.store(on); }
void setPortableStagesForTests(bool on) { portableStages.store(on); }

BasicBandJob::BasicBandJob(const RasterDescription& outputDescription, const CompressionIdInfo& catalogueRow,
                           const CompressionIdRecord& record, uint32_t colourField, bool alpha) {
  componentType = outputDescription.componentType;
  const uint32_t outputColourCode = outputDescription.sampling;
  const uint32_t scaleWord = outputDescription.scale;
  // Any widthMode but 4 asks for a raster of the full width, as the encoder
  // and the size queries read it: such rows are resampled from the coded width.
  planarPath = catalogueRow.codedWidth != catalogueRow.width && outputDescription.widthMode != 4;
  simdLevel = static_cast<uint32_t>(kelzi::simdLevel(getCpuFeatureMask()));
  chromaFormat = record.chromaSampling;
  alphaPresent = alpha ? 1 : 0;
  if (chromaFormat == 3) colourStage = createMacroblockColourTransform(static_cast<int>(simdLevel));
  fieldMacroblockCapable = record.fieldsInOnePicture != 0;
  fieldCoding = catalogueRow.pipelineFieldCount == 1 ? 0 : 1;
  outputDepth = catalogueRow.bitDepthCode == 0x40000 ? 12 : catalogueRow.bitDepthCode == 2 ? 10 : 8;
  sourceDepth = static_cast<uint16_t>(record.bitDepth);
  blockKinds = makeBlockComponentTable(blocksPerMacroblock(chromaFormat));
  alphaBlockKinds_ = BlockComponentTable{1, 1, 1, 1};
  factory = std::make_unique<ConverterFactory>();
  factory->setBasicPath(false);
  factory->setLevel3Flag(chromaFormat == 3);
  decimation = scaleWord;
  const bool portable = portableStages.load();
  transform =
      createBandTransform(outputDepth, scaleWord, sourceDepth, catalogueRow.compressionId, simdLevel, portable);
  fullSizeStage = compressionIdFacts(catalogueRow.compressionId).interlacedOnePicture;
  if (alpha)
    alphaTransform =
        createBandTransform(outputDepth, scaleWord, sourceDepth, catalogueRow.compressionId, simdLevel, portable);
  if (chromaFormat == 1) {
    blockWriter.reset(factory->selectBlockWriter(componentType, scaleWord, outputColourCode, colourField, 256,
                                                 simdLevel, alpha));
  } else {
    factory->setBasicPath(basicPathWriters.load());
    writer.reset(factory->createRasterWriter(componentType, scaleWord, planarPath, outputColourCode, colourField,
                                             alpha, simdLevel));
    factory->setBasicPath(false);
  }
  if (planarPath) resampler.reset(factory->createLineResampler(scaleWord));
  tables_ = rowCodeTables(record);
  quantShift_ = quantShiftFor(record.compressionId, record.bitDepth, chromaFormat);
}

BasicBandJob::~BasicBandJob() = default;

DecodeBandJob::DecodeBandJob(const RasterDescription& outputDescription, const CompressionIdInfo& catalogueRow,
                             const CompressionIdRecord& record, uint32_t colourField, bool alpha)
    : BasicBandJob(outputDescription, catalogueRow, record, colourField, alpha), coefficientScan(kRowScanElement) {}

int32_t BasicBandJob::decodeCoefficients() {
  BitReader reader;
  if (!bandRowReader(*this, reader)) return CodecErrorInBitStream;  // the row starts outside the coded data
  if (colourFlags.size() < macroblocksPerRow) colourFlags.resize(macroblocksPerRow);
  if (fieldFlags.size() < macroblocksPerRow) fieldFlags.resize(macroblocksPerRow);
  RowDecodeSetup setup;
  setup.tables = &tables_;
  setup.chromaFormat = chromaFormat;
  setup.quantShift = quantShift_;
  setup.fieldMacroblocks = fieldMacroblockCapable && fieldCoding == 1;
  setup.lumaScanWeights = lumaScanWeights;
  setup.chromaScanWeights = chromaScanWeights;
  setup.macroblocksPerRow = macroblocksPerRow;
  int32_t status = decodeMacroblockRow(setup, reader, coefficientBuffer, fieldFlags.data(), colourFlags.data());
  if (status != 0 || !alphaPresent || !alphaWanted) return status;
  if (alphaBuffer == nullptr) return CodecMemoryAllocationError;
  if (alphaLossless) return decodeLosslessAlphaRow(reader, alphaDepth, macroblocksPerRow, alphaBuffer);
  status = decodeTransformAlphaRow(setup, reader, macroblocksPerRow, alphaBuffer);
  if (status != 0) return status;
  if (!alphaTransform) return CodecNoInitialization;
  return stageStatus(alphaTransform->process(alphaBuffer, alphaBuffer, static_cast<uint16_t>(4 * macroblocksPerRow),
                                             alphaBlockKinds_.data(), &transformParams));
}

int32_t BasicBandJob::run() {
  if (coefficientBuffer == nullptr || sliceOffsets == nullptr || frameData == nullptr) return CodecMemoryAllocationError;
  int32_t status = decodeCoefficients();
  if (status != 0) return status;
  return writeDecodedRow();
}

int32_t BasicBandJob::writeDecodedRow() { return resample ? writeResampled() : writeDirect(); }

uint64_t BasicBandJob::splitHighPlaneOffset(uint64_t stride, bool frameOrder) const {
  // A split raster holds a plane of 2-bit remainders (a quarter of the pitch
  // per line) followed by the plane of high bytes: per picture in frame-order
  // layouts, per stored field in the others. The second field of a
  // frame-order raster starts a quarter line into the remainder plane (the
  // driver's offset) and so one whole line into the high-byte plane.
  const uint64_t planeLines = frameOrder ? outputLines : outputLines >> 1;
  uint64_t offset = (planeLines * stride) / 4;
  if (frameOrder) offset += (stride - stride / 4) * fieldIndex;
  return offset;
}

int32_t BasicBandJob::writeDirect() {
  const uint32_t blocks = blocksPerMacroblock(chromaFormat);
  const uint32_t r = rowIndex;
  uint64_t stride = rowBytes;
  if (stride == 0) stride = (uint64_t{bytesPerPixel} * outputWidth) >> log2Scale(scale);
  const uint32_t a = log2Scale(scale), c = scale == 4 ? 1 : 0;
  const uint64_t scaledStride = stride * scale;
  const bool frameOrder = isFrameOrderLayout(frameLayout);
  uint64_t extraOffset = 0;
  ConvertOptions options{};
  if (componentType == kComponentSplit10) {
    extraOffset = splitHighPlaneOffset(stride, frameOrder);
    options.splitTenBit = 1;
  }
  const bool progressive = record == nullptr || record->frameCoded != 0;
  // A last band whose picture lines all fall between two lines of the reduced
  // picture (a frame picture keeps every scale-th line, a field picture at
  // half size every line) has nothing to write.
  if (partialBand && a != 0) {
    const uint32_t rowShift = progressive ? a : a - 1;
    if (((16 - std::min<uint32_t>(padLines, 16)) >> rowShift) == 0) return 0;
  }
  const uint64_t rowOffset = bandRowOffset(progressive, frameOrder, scaledStride, r, a + c, a);
  // A band never starts outside the caller's raster.
  const uint64_t room = static_cast<uint64_t>(destinationEnd - destination);
  if (rowOffset + extraOffset >= room) return CodecMemoryAllocationError;
  uint8_t* bandDestination = destination + rowOffset + extraOffset;
  if (componentType == kComponentSplit10) {
    options.highPlane = bandDestination;
    options.lowPlane = destination + rowOffset / 4;
  }

  int16_t* coefficients = coefficientBuffer;
  if (chromaFormat == 3) {
    if (!colourStage) return CodecNoInitialization;
    if (colourStage->yccToRgb(coefficients, coefficients, static_cast<uint16_t>(macroblocksPerRow),
                              colourFlags.data()) < 0)
      return CodecMemoryAllocationError;
  }
  if (!transform) return CodecNoInitialization;
  const int32_t transformStatus = transform->process(coefficients, coefficients,
                                                     static_cast<uint16_t>(blocks * macroblocksPerRow),
                                                     blockKinds.data(), &transformParams);
  if (transformStatus != 0) return stageStatus(transformStatus);
  if (fieldMacroblockCapable && fieldCoding == 1 && chromaFormat == 2)
    restoreFieldMacroblocks(coefficients, fieldFlags.data(), macroblocksPerRow);
  // A picture decoded at full size for a reduced raster: its restored lines
  // reduced to the blocks the reduced-size stages leave.
  if (fullSizeStage && scale != 1)
    reduceFullSizeBlocks(reinterpret_cast<uint16_t*>(coefficients), size_t{blocks} * macroblocksPerRow, scale,
                         keptFieldLine(frameLayout));

  options.lastRowPartial = partialBand;
  options.fieldMode = 0;
  options.splitEven = 0;
  const auto* samples = reinterpret_cast<const uint16_t*>(coefficients);
  if (!writer) {
    if (!blockWriter) return CodecNoInitialization;
    // A 4:2:0 picture is one frame; its raster holds the luma plane (H lines
    // at the first pitch S), the Cb and Cr planes (H / 2 lines each at the
    // second pitch F) and, with alpha, the alpha plane (H lines at S), one
    // after another, H being the raster's lines at this scale.
    if (!progressive) return CodecOperationNotSupported;
    const uint64_t H = record ? record->codedLines : 0, F = chromaRowBytes;
    const uint64_t lines = frameOrder ? H : (H >> (c + 1)) & ~uint64_t{1};
    const uint64_t chromaLinesPerBand = frameOrder ? 8 : 8 >> (c + 1);
    const uint64_t cb = lines * stride + chromaLinesPerBand * r * F;
    const uint64_t cr = cb + (lines * F) / 2;
    const uint64_t alphaPlane = lines * stride + lines * F + rowOffset;
    // Every line the row writes lies inside the caller's raster.
    const BlockBandExtent e = blockWriter->bandExtent(outputWidth, &options);
    const bool alphaWritten = alphaPresent && alphaWanted;
    if (rowOffset + e.lumaBytes > room || cb + e.chromaBytes > room || cr + e.chromaBytes > room ||
        (alphaWritten && alphaPlane + e.lumaBytes > room))
      return CodecMemoryAllocationError;
    uint8_t* alphaDestination = alphaWritten ? destination + alphaPlane : nullptr;
    return stageStatus(blockWriter->writeBlocks(samples, reinterpret_cast<const uint16_t*>(alphaBuffer),
                                                destination + rowOffset, destination + cb, destination + cr,
                                                alphaDestination, outputWidth, &options));
  }
  if (outputWidth % 16 == 0 && !alphaPresent) {
    lastStatus = writer->writeMacroblocks(samples, bandDestination, 0, macroblocksPerRow, &options);
  } else {
    lastStatus = writer->writeMacroblocksOther(samples, reinterpret_cast<const uint16_t*>(alphaBuffer),
                                               bandDestination, outputWidth, &options);
  }
  return stageStatus(lastStatus);
}

int32_t BasicBandJob::writeResampled() {
  if (!transform || !resampler || !writer || lineBuffer == nullptr) return CodecNoInitialization;
  const uint32_t blocks = blocksPerMacroblock(chromaFormat);
  const bool fieldMbs = fieldMacroblockCapable && fieldCoding == 1;
  const uint32_t a = log2Scale(scale), c = scale == 4 ? 1 : 0;
  for (uint32_t m = 0; m < macroblocksPerRow; ++m) {
    PlaneStageOptions params = transformParams;
    params.planeColumnOffset = fullSizeStage ? 32 * m : (32 * m) >> a;
    const int32_t s = transform->process(coefficientBuffer + size_t{m} * blocks * 64, lineBuffer,
                                         static_cast<uint16_t>(blocks), blockKinds.data(), &params);
    if (s != 0) return stageStatus(s);
  }
  if (fieldMbs) {
    // The line buffer holds 16 luma lines of 16 samples per macroblock, then 16
    // Cb and 16 Cr lines of 8: interleave each flagged macroblock's two fields.
    const size_t lumaWidth = size_t{macroblocksPerRow} * 16, chromaWidth = size_t{macroblocksPerRow} * 8;
    int16_t field[16][16];
    for (uint32_t m = 0; m < macroblocksPerRow; ++m) {
      if (!fieldFlags[m]) continue;
      struct Plane {
        int16_t* base;
        size_t width, segment, start;
      } planes[3] = {{lineBuffer, lumaWidth, 16, 16 * size_t{m}},
                     {lineBuffer + 16 * lumaWidth, chromaWidth, 8, 8 * size_t{m}},
                     {lineBuffer + 16 * lumaWidth + 16 * chromaWidth, chromaWidth, 8, 8 * size_t{m}}};
      for (const Plane& p : planes) {
        for (int line = 0; line < 16; ++line)
          for (size_t x = 0; x < p.segment; ++x) field[line][x] = p.base[line * p.width + p.start + x];
        for (int i = 0; i < 8; ++i)
          for (size_t x = 0; x < p.segment; ++x) {
            p.base[(2 * i) * p.width + p.start + x] = field[i][x];
            p.base[(2 * i + 1) * p.width + p.start + x] = field[8 + i][x];
          }
      }
    }
  }
  // Full-size planes of a reduced picture: reduced into the 8-bit resampler's
  // band (the coefficients are spent, so their buffer takes it).
  const void* bandPlanes = lineBuffer;
  if (fullSizeStage && a != 0) {
    const size_t codedWidth = record ? record->codedWidth : 0;
    if (codedWidth == 0 || codedWidth % (2 * scale) != 0) return CodecOperationNotSupported;
    reduceFullSizePlanes(reinterpret_cast<const uint16_t*>(lineBuffer), reinterpret_cast<uint8_t*>(coefficientBuffer),
                         codedWidth, 16, scale, keptFieldLine(frameLayout));
    bandPlanes = coefficientBuffer;
  }
  ResampleBand band;
  int32_t lines = partialBand ? 16 - static_cast<int32_t>(padLines) : 16;
  band.firstRow = 0;
  // At reduced size the stage leaves a frame picture's band every scale-th
  // line and a field picture's band at half size every line.
  const bool framePicture = record == nullptr || record->frameCoded != 0;
  band.rowCount = a == 0 ? lines : lines >> (framePicture ? a : a - 1);
  uint64_t stride = rowBytes;
  if (stride == 0) stride = (uint64_t{bytesPerPixel} * outputWidth) >> a;
  const uint64_t scaledStride = stride * scale;
  const bool frameOrder = isFrameOrderLayout(frameLayout);
  // The resampler places the band's rows from here on: between the two fields
  // of a progressive frame, or every second line of an interlaced one.
  const bool progressive = record == nullptr || record->frameCoded != 0;
  const uint64_t rowOffset = bandRowOffset(progressive, frameOrder, scaledStride, rowIndex, a + c, a);
  if (rowOffset >= static_cast<uint64_t>(destinationEnd - destination)) return CodecMemoryAllocationError;
  band.auxBase = destination + rowOffset / 4;
  // The rows of a split raster's high-byte plane follow its remainder plane.
  const uint64_t highPlane = componentType == kComponentSplit10 ? splitHighPlaneOffset(stride, frameOrder) : 0;
  if (rowOffset + highPlane >= static_cast<uint64_t>(destinationEnd - destination)) return CodecMemoryAllocationError;
  band.destBase = destination + rowOffset + highPlane;
  return stageStatus(resampler->processLines(bandPlanes, nullptr, writer.get(), &band));
}

}  // namespace kelzi
