#include "decoder/decoder_frame_driver.h"

#include <algorithm>
#include <exception>
#include <vector>

#include "common/status_text.h"
#include "threads/os/spin_wait.h"
#include "cpu/store_fence.h"
#include "common/crc32.h"
#include "common/picture_header.h"
#include "tables/compression_records.h"
#include "transform/kernels/zigzag_scan.h"

namespace kelzi {

namespace {

// Where one pass of the frame reads its coded field and writes its picture.
struct Pass {
  uint32_t codedOffset;
  uint64_t outputOffset;
};

}  // namespace

bool isKnownCompressionId(uint32_t compressionId) {
  return findCompressionRecord(compressionId) != nullptr;
}

uint32_t expectedHeaderSize(uint32_t codedFrameHeight) { return pictureHeaderBytes(codedFrameHeight, 0); }

void fillScanWeights(const uint32_t* rasterWeights, int16_t* scanWeights) {
  for (size_t k = 0; k < 64; ++k)
    scanWeights[k] = static_cast<int16_t>(static_cast<uint16_t>(rasterWeights[kZigzagScan[k]]));
  scanWeights[64] = 0;
}

int32_t PictureHeaderReader::read(const uint8_t* field, size_t available, uint32_t codedFrameHeight) {
  rowTable = nullptr;
  if (available < kRowTableOffset) return CodecErrorInBitStream;
  headerSize = loadBigEndian32(field);
  if (headerSize != expectedHeaderSize(codedFrameHeight)) return CodecErrorInBitStream;
  if (headerSize > available) return CodecErrorInBitStream;
  crcTrailer = (field[6] & 0x10) != 0;
  alphaBits = field[7] & 7;
  depthCode = static_cast<uint8_t>(field[33] >> 5);
  compressionId = loadBigEndian32(field + 40);
  if (!isKnownCompressionId(compressionId)) return CodecNonHdFormat;
  colourCode = field[44] & 7;
  if (colourCode == 5) return CodecErrorInBitStream;
  rgbCoded = (colourCode & 1) != 0;
  if (loadBigEndian32(field + 356) != 2) return CodecErrorInBitStream;
  rowTable = field + kRowTableOffset;
  return CodecSuccess;
}

void PoolSliceJobExecutor::runSliceJobs(std::span<SliceJobContext> contexts) {
  if (contexts.empty()) return;
  arguments_.clear();
  for (SliceJobContext& c : contexts.subspan(1)) arguments_.push_back(&c);
  try {
    // The last frame's jobs, run again (or new ones when the worker count
    // changed).
    pool_.requeueJobs(&decodeSliceJob, arguments_, jobs_);
  } catch (...) {
    // The jobs that were queued end before the failure goes on.
    pool_.waitForJobs(jobs_);
    jobs_.clear();
    throw;
  }
  // The calling thread is one of the workers: it claims rows from the start
  // instead of waiting for a pool thread to take the job. When it runs out of
  // rows, the others are on their last ones: it looks for their ends rather
  // than sleep through them.
  decodeSliceJob(&contexts[0]);
  os::spinUntil([this] {
    return std::all_of(jobs_.begin(), jobs_.end(), [](const DecodeJobHandle& j) { return j->hasRun(); });
  });
  pool_.waitForJobs(jobs_);
}

uint32_t decodeSliceJob(void* argument) {
  auto* context = static_cast<SliceJobContext*>(argument);
  if (context == nullptr || !context->bandJob || context->claim == nullptr) return 0;
  BandJob& job = *context->bandJob;
  SliceClaim& claim = *context->claim;
  uint32_t field = 0;
  try {
    const uint32_t rows = claim.rowsPerField;
    const uint32_t total = rows * claim.fieldCount;
    uint32_t current = UINT32_MAX;  // the field the band job is set up for
    for (;;) {
      // One step per claim, however many workers claim at the same moment
      // (the counter may pass the total by as many as there are workers).
      const uint32_t r = claim.next.fetch_add(1);
      if (r >= total) break;
      field = r / rows;
      const uint32_t row = r % rows;
      if (field > claim.failedField.load(std::memory_order_relaxed)) break;
      if (field != current) {
        const SliceFieldPass& pass = claim.fields[field];
        job.sliceOffsets = pass.sliceOffsets;
        job.frameData = pass.frameData;
        job.frameDataBytes = pass.frameDataBytes;
        job.destination = pass.destination;
        job.fieldIndex = pass.fieldIndex;
        job.rgbCoded = pass.rgbCoded;
        job.alphaDepth = pass.alphaDepth;
        current = field;
      }
      job.rowIndex = static_cast<uint16_t>(row);
      job.partialBand = (row + 1 == rows && job.padLines != 0) ? 1 : 0;
      const int32_t status = job.run();
      if (status != 0) {
        context->status = status;
        break;
      }
    }
  } catch (...) {
    context->status = CodecFatalException;
  }
  if (context->status != 0) {
    context->failedField = field;
    uint32_t seen = claim.failedField.load(std::memory_order_relaxed);
    while (field < seen && !claim.failedField.compare_exchange_weak(seen, field, std::memory_order_relaxed)) {
    }
  }
  // Rows may have been written with non-temporal stores: make them visible
  // before the completion is signalled.
  storeFence();
  return 0;
}

int32_t decodeCompressedFrame(const DecoderFrameSetup& setup, std::span<SliceJobContext> contexts,
                              SliceJobExecutor* executor, const uint8_t* frame,
                              uint32_t compressedSize, uint8_t* output, uint32_t outputSize) {
  if (setup.fixedRaster && (reinterpret_cast<uintptr_t>(output) & 15) != 0)
    return CodecOutputBufferUnaligned;
  // Everything below reads the frame: it must at least hold one header start.
  if (compressedSize < 45) return CodecErrorInBitStream;
  if (loadBigEndian32(frame + 40) != setup.compressionId) return CodecNoInitialization;
  if (setup.bytesPerPixel == 0) return CodecDecodeModeNotSupported;

  const uint8_t fieldCode = frame[5] & 15;
  Pass passes[2];
  unsigned passCount = 0;
  if (fieldCode == 1) {
    // A one-picture frame belongs only to a frame-coded compression ID.
    if (!setup.frameCoded) return CodecNonHdFormat;
    passes[passCount++] = {0, 0};
  } else if (fieldCode == 2 || fieldCode == 3) {
    if (setup.frameCoded) return CodecNonHdFormat;
    const uint64_t rowBytes = setup.rowBytes != 0
                                  ? setup.rowBytes
                                  : uint64_t{setup.outputWidth} * setup.bytesPerPixel;
    uint64_t block = rowBytes * setup.rasterLinesPerField;
    if (setup.componentType == 64) block += block / 4;
    block += setup.interfieldGap;
    const uint32_t second = setup.frameBytes / 2;
    switch (setup.frameLayout) {
      case 1:
      case 64:
        passes[passCount++] = {0, 0};
        passes[passCount++] = {second, setup.componentType == 64 ? rowBytes / 4 : rowBytes};
        break;
      case 4:
      case 128:
        passes[passCount++] = {0, 0};
        passes[passCount++] = {second, block};
        break;
      case 8:
      case 256:
        passes[passCount++] = {0, block};
        passes[passCount++] = {second, 0};
        break;
      case 16:
      case 512:
        passes[passCount++] = {0, 0};
        break;
      case 32:
      case 1024:
        passes[passCount++] = {second, 0};
        break;
      default:
        return CodecUncompressedValidationError;
    }
  } else {
    return CodecNonHdFormat;
  }

  const uint32_t workers = std::max<uint32_t>(1, executor ? executor->workerCount() : 1);
  if (contexts.size() < workers) return CodecInitializationFailed;
  const uint32_t pictureLines = setup.frameCoded ? setup.codedLines : setup.codedLines / 2;
  const uint32_t padLines = 16 * setup.macroblockRows - pictureLines;

  // Every field is checked before any row is decoded; then the rows of both
  // fields are claimed from one counter, so that the workers stay busy across
  // the change of field instead of waiting for the first field's last row.
  SliceFieldPass fields[2];
  for (unsigned p = 0; p < passCount; ++p) {
    const Pass& pass = passes[p];
    if (pass.codedOffset >= compressedSize) return CodecErrorInBitStream;
    const uint8_t* field = frame + pass.codedOffset;
    const size_t available = compressedSize - pass.codedOffset;

    // Field size: the caller's input for a variable-size (one-field) frame,
    // else the fixed share of the frame.
    const bool variable = (field[5] & 0xF0) != 0;
    uint64_t fieldSize;
    if (variable) {
      if (passCount != 1 || pass.codedOffset != 0 || !setup.frameCoded) return CodecErrorInBitStream;
      fieldSize = compressedSize;
    } else {
      fieldSize = setup.frameCoded ? setup.frameBytes : setup.frameBytes / 2;
    }
    if (fieldSize > available) return CodecErrorInBitStream;

    PictureHeaderReader header;
    if (header.read(field, fieldSize, setup.codedLines) != 0) return CodecErrorInBitStream;
    const uint8_t options = static_cast<uint8_t>((setup.alpha ? 1 : 0) | (setup.losslessAlpha ? 2 : 0) |
                                                 (setup.alphaFlag3 ? 4 : 0));
    if (header.alphaBits != options) return CodecErrorInBitStream;
    if (header.rgbCoded != ((setup.colourField & 1) != 0) && !setup.fixedRaster)
      return CodecColourConversionForbidden;

    // The row table and the trailer must lie inside the field, and every row
    // must start inside the field's coded data.
    if (fieldSize < uint64_t{header.headerSize} + 4) return CodecErrorInBitStream;
    if (kRowTableOffset + 4ull * setup.macroblockRows > header.headerSize) return CodecErrorInBitStream;
    const size_t dataBytes = fieldSize - header.headerSize - 4;
    for (uint32_t r = 0; r < setup.macroblockRows; ++r) {
      if ((loadBigEndian32(header.rowTable + 4 * r) & ~3u) >= dataBytes) return CodecErrorInBitStream;
    }

    if (setup.verifyTrailer) {
      const uint32_t trailer = loadBigEndian32(field + fieldSize - 4);
      const uint32_t expected =
          header.crcTrailer ? computeCrc32(field, static_cast<int32_t>(fieldSize - 4)) : kFieldEndWord;
      if (trailer != expected) return CodecCrcNotOk;
    }

    SliceFieldPass& f = fields[p];
    f.sliceOffsets = header.rowTable;
    f.frameData = field + header.headerSize;
    f.frameDataBytes = dataBytes;
    f.destination = pass.outputOffset < outputSize ? output + pass.outputOffset : output + outputSize;
    f.fieldIndex = static_cast<uint8_t>(p);
    f.rgbCoded = header.rgbCoded ? 1 : 0;
    // Lossless alpha is coded at the stream's depth, whatever the raster's.
    f.alphaDepth = static_cast<uint8_t>(header.depthCode == 3 ? 12 : header.depthCode == 2 ? 10 : 8);
  }

  SliceClaim claim;
  claim.fields = fields;
  claim.fieldCount = passCount;
  claim.rowsPerField = setup.macroblockRows;
  for (uint32_t i = 0; i < workers; ++i) {
    SliceJobContext& c = contexts[i];
    c.claim = &claim;
    c.status = 0;
    c.failedField = 0;
    if (!c.bandJob) return CodecInitializationFailed;
    BandJob& job = *c.bandJob;
    fillScanWeights(setup.lumaWeights, job.lumaScanWeights);
    fillScanWeights(setup.chromaWeights, job.chromaScanWeights);
    job.rowBytes = setup.rowBytes;
    job.chromaRowBytes = setup.rowBytes2;
    job.interfieldGap = setup.interfieldGap;
    job.lastStatus = 0;
    job.coefficientBuffer = static_cast<int16_t*>(c.rowSamples.pointer);
    job.destinationEnd = output + outputSize;
    job.bytesPerPixel = setup.bytesPerPixel;
    job.record = setup.record;
    job.frameLayout = setup.frameLayout;
    job.scale = setup.scale;
    job.resample = setup.outputWidth != setup.codedWidth ? 1 : 0;
    job.lineBuffer = static_cast<int16_t*>(c.rowSamples2.pointer);
    job.outputLines = setup.outputLines;
    job.outputWidth = setup.outputWidth;
    job.padLines = padLines;
    job.rowCount = setup.macroblockRows;
    job.macroblocksPerRow = setup.macroblockColumns;
    job.alphaPresent = setup.alpha;
    job.alphaLossless = setup.losslessAlpha;
    job.alphaWanted = setup.decodeAlpha;
    job.alphaBuffer = setup.alpha && setup.decodeAlpha ? static_cast<int16_t*>(c.alphaSamples.pointer) : nullptr;
    // Set up for field 0 (the worker switches as it claims rows), so that a
    // worker that claims no row still holds the frame's pointers.
    job.sliceOffsets = fields[0].sliceOffsets;
    job.frameData = fields[0].frameData;
    job.frameDataBytes = fields[0].frameDataBytes;
    job.destination = fields[0].destination;
    job.fieldIndex = fields[0].fieldIndex;
    job.rgbCoded = fields[0].rgbCoded;
    job.alphaDepth = fields[0].alphaDepth;
  }

  if (workers == 1) {
    decodeSliceJob(&contexts[0]);
  } else {
    executor->runSliceJobs(contexts.first(workers));
  }
  // The failure of the earliest field wins (a frame fails as it did when its
  // fields were decoded one after the other), and within it the lowest
  // context's.
  int32_t status = 0;
  uint32_t statusField = UINT32_MAX;
  for (uint32_t i = 0; i < workers; ++i) {
    SliceJobContext& c = contexts[i];
    c.claim = nullptr;
    if (c.status != 0 && c.failedField < statusField) {
      status = c.status;
      statusField = c.failedField;
    }
  }
  if (status != 0) return status;
  storeFence();
  return CodecSuccess;
}

}  // namespace kelzi
