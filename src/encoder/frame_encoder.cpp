#include "encoder/frame_encoder.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "api/status_text.h"
#include "encoder/crc32.h"
#include "encoder/macroblock_coder.h"
#include "encoder/quantiser_selection.h"
#include "encoder/rate_control.h"

namespace kelzi {

FrameEncoder::FrameEncoder() : runner_(createPhaseRunner()) {}

FrameEncoder::~FrameEncoder() = default;

int32_t FrameEncoder::configure(const FrameEncoderSetup& setup, RowSourceFactory sources) {
  configured_ = false;
  if (setup.fields != 1 && setup.fields != 2) return CodecEncodeModeNotSupported;
  if (!setup.tables || !setup.lumaReciprocals || !setup.chromaReciprocals || !sources) {
    return CodecNoInitialization;
  }
  if (blocksPerMacroblock(setup.chromaFormat) == 0 || setup.rowsPerField == 0 || setup.mbPerRow == 0) {
    return CodecEncodeModeNotSupported;
  }
  // Not built here: the per-macroblock field order decision and the lossless
  // alpha plane coder. Alpha planes come only with one-field frames.
  if (setup.fieldBitCoded || (setup.alpha && (setup.losslessAlpha || setup.fields != 1))) {
    return CodecEncodeModeNotSupported;
  }
  if (!runner_) return CodecMemoryAllocationError;
  setup_ = setup;
  sourceFactory_ = std::move(sources);
  setupMacroblockCoding(coding_, *setup.tables, setup.lumaReciprocals, setup.chromaReciprocals,
                        setup.chromaFormat, setup.fieldBitCoded);
  model_.build(*setup.tables);
  headerBytes_ = pictureHeaderBytes(setup.codedLines, setup.rowsPerField);

  const size_t mbs = size_t{setup.rowsPerField} * setup.mbPerRow * setup.fields;
  const size_t rows = size_t{setup.rowsPerField} * setup.fields;
  const size_t blocks = coding_.layout.blocks;
  alpha_ = setup.alpha;
  const size_t all = alpha_ ? 2 * mbs : mbs;
  try {
    coefficients_.assign(mbs * blocks * kCoefficientsPerBlock, 0);
    alphaCoefficients_.assign(alpha_ ? mbs * kAlphaBlocksPerMacroblock * kCoefficientsPerBlock : 0, 0);
    alphaLastNonzero_.assign(alpha_ ? mbs * kAlphaBlocksPerMacroblock : 0, 0);
    histogram_.assign(all * kHistogramWords, 0);
    bitCost_.assign(all * kBitCostWords, 0);
    dcBits_.assign(all, 0);
    quantIndex_.assign(all, 0);
    macroblockBits_.assign(all, 0);
    lastNonzero_.assign(mbs * blocks, 0);
    levelRanges_.assign(all * 2, 0);
    colourFlags_.assign(mbs, 0);
    fieldFlags_.assign(mbs, 0);
    rowOffsets_.assign(rows, 0);
    rowSizes_.assign(rows, 0);
    codedBytes_.assign(setup.fields, 0);
    passes_.assign(setup.fields, 0);
  } catch (const std::bad_alloc&) {
    return CodecMemoryAllocationError;
  }
  const int32_t status = setThreadCount(threads_);
  if (status != 0) return status;
  configured_ = true;
  return 0;
}

int32_t FrameEncoder::setThreadCount(uint32_t count) {
  // A count of 0 behaves as one thread.
  uint32_t n = std::clamp<uint32_t>(count, 1, kMaxEncodeThreads);
  if (setup_.rowsPerField != 0) n = std::min(n, getMaxJobCount());
  n = std::max<uint32_t>(n, 1);
  if (!sourceFactory_) {
    threads_ = n;
    return 0;
  }
  std::vector<std::unique_ptr<MacroblockRowSource>> sources;
  for (uint32_t i = 0; i < n; ++i) {
    auto source = sourceFactory_();
    if (!source) return CodecNoInitialization;
    if (const int32_t status = source->status(); status != 0) return status;
    sources.push_back(std::move(source));
  }
  const int32_t status = runner_->setThreadCount(n);
  if (status != 0) return CodecMemoryAllocationError;
  sources_ = std::move(sources);
  threads_ = n;
  return buildJobs();
}

int32_t FrameEncoder::buildJobs() {
  // T jobs per frame, T / fields per field; the rows of a field are split
  // into T / fields bands, the first ones a row longer.
  const uint32_t fields = setup_.fields;
  const uint32_t perField = std::max<uint32_t>(1, std::min(threads_, getMaxJobCount()) / fields);
  const uint32_t rows = setup_.rowsPerField;
  const uint32_t bands = std::min(perField, rows);
  rowsTable_.clear();
  jobFirstRow_.clear();
  for (uint32_t f = 0; f < fields; ++f) {
    uint32_t first = f * rows;
    for (uint32_t j = 0; j < bands; ++j) {
      const uint32_t count = rows / bands + (j < rows % bands ? 1 : 0);
      rowsTable_.push_back(static_cast<uint16_t>(count));
      jobFirstRow_.push_back(first);
      first += count;
    }
  }
  return 0;
}

int32_t FrameEncoder::runTransformPhase(const uint8_t* input) {
  const uint32_t rowsPerField = setup_.rowsPerField;
  const uint32_t perRow = setup_.mbPerRow;
  const size_t blocks = coding_.layout.blocks;
  const size_t mbs = quantIndex_.size() / (alpha_ ? 2 : 1);
  const MacroblockLayout alphaLayout = alphaMacroblockLayout();
  return runner_->run(static_cast<uint32_t>(rowsTable_.size()), [&](uint32_t job, uint32_t worker) -> int32_t {
    MacroblockRowSource& source = *sources_[worker];
    for (uint32_t i = 0; i < rowsTable_[job]; ++i) {
      const uint32_t frameRow = jobFirstRow_[job] + i;
      const size_t mb = size_t{frameRow} * perRow;
      int16_t* coefficients = coefficients_.data() + mb * blocks * kCoefficientsPerBlock;
      int16_t* alpha =
          alpha_ ? alphaCoefficients_.data() + mb * kAlphaBlocksPerMacroblock * kCoefficientsPerBlock : nullptr;
      const int32_t status = source.transformRow(input, frameRow / rowsPerField, frameRow % rowsPerField,
                                                 coefficients, alpha, colourFlags_.data() + mb,
                                                 fieldFlags_.data() + mb);
      if (status != 0) return status;
      estimateMacroblockRow(coding_, coding_.layout, model_, coefficients, perRow,
                            histogram_.data() + mb * kHistogramWords, dcBits_.data() + mb,
                            bitCost_.data() + mb * kBitCostWords);
      if (alpha) {
        const size_t am = mbs + mb;
        estimateMacroblockRow(coding_, alphaLayout, model_, alpha, perRow, histogram_.data() + am * kHistogramWords,
                              dcBits_.data() + am, bitCost_.data() + am * kBitCostWords);
      }
    }
    return 0;
  });
}

namespace {

SelectionArrays fieldArrays(std::vector<int16_t>& coefficients, std::vector<uint16_t>& bitCost,
                            std::vector<uint16_t>& quantIndex, std::vector<uint16_t>& macroblockBits,
                            std::vector<uint16_t>& dcBits, std::vector<uint8_t>& lastNonzero,
                            std::vector<uint8_t>& levelRanges, size_t firstMb, size_t count, size_t blocks) {
  SelectionArrays a;
  a.coefficients = coefficients.data() + firstMb * blocks * kCoefficientsPerBlock;
  a.bitCost = bitCost.data() + firstMb * kBitCostWords;
  a.quantIndex = quantIndex.data() + firstMb;
  a.macroblockBits = macroblockBits.data() + firstMb;
  a.dcBits = dcBits.data() + firstMb;
  a.lastNonzero = lastNonzero.data() + firstMb * blocks;
  a.levelRanges = levelRanges.data() + firstMb * 2;
  a.pictureMacroblocks = static_cast<unsigned>(count);
  return a;
}

}  // namespace

int32_t FrameEncoder::runSelectionPhase() {
  const uint32_t rows = setup_.rowsPerField;
  const uint32_t perRow = setup_.mbPerRow;
  const size_t fieldMbs = size_t{rows} * perRow;
  const uint32_t jobsPerField = std::min(kSelectionJobsPerField, rows);
  const uint32_t jobBudget = setup_.codingBitBudget / jobsPerField;
  const size_t blocks = coding_.layout.blocks;
  return runner_->run(jobsPerField * setup_.fields, [&](uint32_t job, uint32_t) -> int32_t {
    const uint32_t field = job / jobsPerField;
    SelectionArrays a = fieldArrays(coefficients_, bitCost_, quantIndex_, macroblockBits_, dcBits_, lastNonzero_,
                                    levelRanges_, field * fieldMbs, fieldMbs, blocks);
    if (alpha_) {
      a.alphaCoefficients = alphaCoefficients_.data();
      a.alphaLastNonzero = alphaLastNonzero_.data();
    }
    QuantiserSearch search;
    search.configure(rows, perRow, alpha_);
    search.setTargetBits(jobBudget);
    return selectQuantisers(search, coding_, a, job % jobsPerField, jobsPerField);
  });
}

int32_t FrameEncoder::layoutFields(uint8_t* output) {
  const uint32_t rows = setup_.rowsPerField;
  const uint32_t perRow = setup_.mbPerRow;
  const size_t fieldMbs = size_t{rows} * perRow;
  const size_t blocks = coding_.layout.blocks;
  const uint32_t share = setup_.fields == 1 ? setup_.frameBytes : setup_.frameBytes / 2;
  for (uint32_t f = 0; f < setup_.fields; ++f) {
    SelectionArrays a = fieldArrays(coefficients_, bitCost_, quantIndex_, macroblockBits_, dcBits_, lastNonzero_,
                                    levelRanges_, f * fieldMbs, fieldMbs, blocks);
    if (alpha_) {
      a.alphaCoefficients = alphaCoefficients_.data();
      a.alphaLastNonzero = alphaLastNonzero_.data();
    }
    FieldLayoutInput in;
    in.alphaMacroblocks = alpha_;
    in.rows = rows;
    in.mbPerRow = perRow;
    in.quantIndex = a.quantIndex;
    in.macroblockBits = a.macroblockBits;
    in.headerBytes = headerBytes_;
    in.shareBytes = share;
    in.maxQuantIndex = coding_.maxQuantIndex;
    in.recount = [&](unsigned m, unsigned q) { return exactMacroblockBits(coding_, a, m, q); };
    const FieldLayoutResult r = layoutField(in, rowOffsets_.data() + f * rows, rowSizes_.data() + f * rows);
    passes_[f] = r.passes;
    if (r.status != 0) return r.status;
    codedBytes_[f] = r.codedBytes;
    uint8_t* table = output + size_t{f} * (setup_.frameBytes / 2) + kRowTableOffset;
    for (uint32_t r2 = 0; r2 < rows; ++r2) storeBigEndian32(table + 4 * r2, rowOffsets_[f * rows + r2]);
  }
  return 0;
}

int32_t FrameEncoder::runCodingPhase(uint8_t* output) {
  const uint32_t rowsPerField = setup_.rowsPerField;
  const uint32_t perRow = setup_.mbPerRow;
  const size_t blocks = coding_.layout.blocks;
  return runner_->run(static_cast<uint32_t>(rowsTable_.size()), [&](uint32_t job, uint32_t) -> int32_t {
    int32_t status = 0;
    for (uint32_t i = 0; i < rowsTable_[job]; ++i) {
      const uint32_t frameRow = jobFirstRow_[job] + i;
      const uint32_t field = frameRow / rowsPerField;
      const size_t mb = size_t{frameRow} * perRow;
      RowCodingInput in;
      in.mbPerRow = perRow;
      in.coefficients = coefficients_.data() + mb * blocks * kCoefficientsPerBlock;
      in.quantIndex = quantIndex_.data() + mb;
      in.lastNonzero = lastNonzero_.data() + mb * blocks;
      in.colourFlags = colourFlags_.data() + mb;
      in.fieldFlags = fieldFlags_.data() + mb;
      if (alpha_) {
        const size_t mbs = quantIndex_.size() / 2;
        in.alphaCoefficients = alphaCoefficients_.data() + mb * kAlphaBlocksPerMacroblock * kCoefficientsPerBlock;
        in.alphaQuantIndex = quantIndex_.data() + mbs + mb;
        in.alphaLastNonzero = alphaLastNonzero_.data() + mb * kAlphaBlocksPerMacroblock;
      }
      uint8_t* base = output + size_t{field} * (setup_.frameBytes / 2) + headerBytes_;
      const int32_t s = codeMacroblockRow(coding_, in, base + rowOffsets_[frameRow], rowSizes_[frameRow]);
      if (s != 0 && status == 0) status = s;  // the other rows are still coded
    }
    return status;
  });
}

int32_t FrameEncoder::closeFields(uint8_t* output, uint32_t* outSize) {
  const uint32_t share = setup_.fields == 1 ? setup_.frameBytes : setup_.frameBytes / 2;
  uint32_t written = 0;
  for (uint32_t f = 0; f < setup_.fields; ++f) {
    uint8_t* field = output + size_t{f} * (setup_.frameBytes / 2);
    const uint32_t end = headerBytes_ + codedBytes_[f];
    if (share < end || share - end < 4) return CodecEncodeBufferOverflow;
    const uint32_t length = setup_.unpadded ? end + 4 : share;
    std::memset(field + end, 0, length - 4 - end);
    const uint32_t trailer =
        setup_.crcTrailer ? computeCrc32(field, static_cast<int32_t>(length - 4)) : kFieldEndWord;
    storeBigEndian32(field + length - 4, trailer);
    written = setup_.unpadded ? length : setup_.frameBytes;
  }
  *outSize = written;
  return 0;
}

int32_t FrameEncoder::encodeFrame(const uint8_t* input, uint8_t* output, uint32_t* outSize) {
  if (!configured_) return CodecNoInitialization;
  if (!input || !output || !outSize) return CodecInvalidParameterCode;
  *outSize = 0;
  for (uint32_t f = 0; f < setup_.fields; ++f) {
    PictureHeaderFields h;
    h.compressionId = setup_.compressionId;
    h.headerVersion = setup_.headerVersion;
    h.fieldCode = static_cast<uint8_t>(setup_.fields == 1 ? 1 : 2 + f);
    h.unpadded = setup_.unpadded;
    h.adaptiveFieldCoding = setup_.fieldBitCoded;
    h.crcTrailer = setup_.crcTrailer;
    h.alpha = setup_.alpha;
    h.losslessAlpha = setup_.losslessAlpha;
    h.alphaFlag3 = setup_.alphaFlag3;
    h.activeLines = static_cast<uint16_t>(setup_.fields == 1 ? setup_.codedLines : setup_.codedLines / 2);
    h.width = static_cast<uint16_t>(setup_.codedWidth);
    h.resolutionIndependent = setup_.resolutionIndependent;
    h.extraValue1 = setup_.extraValue1;
    h.extraValue2 = setup_.extraValue2;
    h.depthCode = headerDepthCode(setup_.sampleDepth);
    h.interlaced = setup_.interlaced;
    h.oneField = setup_.fields == 1;
    h.chromaCode = headerChromaCode(setup_.chromaFormat);
    h.colourCode = setup_.colourCode;
    h.macroblockRows = static_cast<uint16_t>(setup_.rowsPerField);
    writePictureHeader(output + size_t{f} * (setup_.frameBytes / 2), headerBytes_, h);
  }
  int32_t status = runTransformPhase(input);
  if (status == 0) status = runSelectionPhase();
  if (status == 0) status = layoutFields(output);
  if (status == 0) status = runCodingPhase(output);
  if (status == 0) status = closeFields(output, outSize);
  return status;
}

}  // namespace kelzi
