/*
 * Turns the caller's parameter records into a ready frame encoder and passes frames to it.
 * configureFrom checks the records, stores the derived levels, sizes and flags, configures the
 * base, then sets up the frame encoder and its threads, and marks the handle configured only after
 * all of that has succeeded. encode refuses to run without that mark. The code tables live in the
 * handle and the frame encoder receives their address, so they have to stay in place for as long
 * as it is used.
 */
#include "api/encoder_handle.h"

#include <algorithm>
#include <new>

#include "api/colour_field.h"
#include "api/configuration.h"
#include "common/status_text.h"
#include "encoder/code_tables.h"
#include "encoder/transform_stage_set.h"
#include "transform/kernels/zigzag_scan.h"

namespace kelzi {

// A failed allocation leaves the pointer null; configureFrameEncoder, setThreadCount and encode
// test for that and return CodecNoInitialization.
EncoderHandle::EncoderHandle() : frameEncoder(new (std::nothrow) FrameEncoder) {}

// Drops the frame encoder while codeTables, whose address it was given, still exists.
EncoderHandle::~EncoderHandle() { frameEncoder.reset(); }

int32_t EncoderHandle::loadCompressionParams(uint16_t id, bool withAlpha, bool lossless, bool variable) {
  const int32_t status = CodecHandleBase::loadCompressionParams(id, withAlpha, lossless, variable);
  if (status != 0) return status;
  const unsigned shift = quantReciprocalShift(id, record.bitDepth, record.chromaSampling);
  // Entry k takes the weight at kZigzagScan[k], so the reciprocals follow the scan while the
  // record's weights keep their own order.
  for (unsigned k = 0; k < 64; ++k) {
    lumaQuantReciprocals[k] = quantReciprocal(record.lumaWeights[kZigzagScan[k]], shift);
    chromaQuantReciprocals[k] = quantReciprocal(record.chromaWeights[kZigzagScan[k]], shift);
  }
  const CodewordTableView view{record.levelCodes, record.levelRunCodes, record.runCodes, record.dcCodes,
                               record.bitDepth};
  if (!buildEncoderCodeTables(view, codeTables)) return CodecCompressedValidationError;
  // Derived from the two reciprocal arrays filled above, so it has to be rebuilt whenever they
  // change.
  buildQuantiserTable(lumaQuantReciprocals, chromaQuantReciprocals, record.bitDepth, quantiserTable);
  return 0;
}

namespace {

// The profile-workflow check: a new profile configured exactly like an old
// 1080-line workflow is refused.
int32_t workflowCheck(const CompressedParams& c, const UncompressedParams& u) {
  if (c.colourTag != 1) return 0;
  const CompressionIdFacts& id = compressionIdFacts(c.compressionId);
  if (!id.workflowChecked) return 0;
  // The old workflow of the 4:4:4 ID coded RGB only.
  if (c.colourModel == 1 && id.fullChroma) return 0;
  // One departure from the old set-up is enough to pass: 1280x720, or 1920x1080 with alpha,
  // returns 0 here. A 10-bit 1920x1080 configuration with none of the listed departures goes on to
  // the level test.
  if (c.alpha != 0 || c.bitDepth == 12 || c.headerCodeA != 0 || c.headerCodeB != 0 || c.variableSize != 0 ||
      c.chromaRequest == 4 || c.width != 1920 || c.height != 1080 || u.componentType == 0x20000) {
    return 0;
  }
  // Component type 8 brings its own levels, so any of the three off its default also counts as a
  // departure. Other types have no levels to compare and go straight to the refusal.
  if (u.componentType == 8 && !(u.blackLevel == kDefaultBlackLevel && u.whiteLevel == kDefaultWhiteLevel &&
                                u.chromaExcursion == kDefaultChromaExcursion)) {
    return 0;
  }
  return NewProfileInOldWorkflow;
}

}  // namespace

int32_t EncoderHandle::configureFrom(const CompressedParams& c, const UncompressedParams& u,
                                     const EncodeOperationParams& e) {
  // A handle whose configuration fails encodes nothing until one succeeds.
  configured_ = false;
  Configuration d;
  // A failure here returns before any stored size, level or flag has changed, apart from the
  // cleared configured_.
  int32_t status = describeConfiguration(ValidationMode::Encode, c, u, 1, false, workflowCheck, d);
  if (status != 0) return status;

  const uint64_t inputBytes = d.rasterBytes;
  const uint64_t outputBytes = d.frameBytes;
  requiredInputBytes = inputBytes;
  requiredOutputBytes = outputBytes;
  // A zero requirement would let a buffer of any length through the size tests of a frame call.
  // The members are already written at this point, but the cleared configured_ keeps encode from
  // using them.
  if (inputBytes == 0 || outputBytes == 0 || inputBytes > kMaxReportedBytes || outputBytes > kMaxReportedBytes) {
    return InvalidValue;
  }
  if (u.componentType == 8) {
    // White must exceed black by at least 2: with black at 16, white 18 passes and 17 is refused.
    if (!(u.blackLevel + 1 < u.whiteLevel)) return InvalidValue;
    if (c.colourModel == 1 && u.chromaExcursion < 2) return InvalidValue;
    blackLevel = u.blackLevel;
    whiteLevel = u.whiteLevel;
    // The caller's excursion counts only for colour model 1; for any other model the default
    // replaces it.
    chromaExcursion = c.colourModel == 1 ? u.chromaExcursion : kDefaultChromaExcursion;
  } else {
    blackLevel = kDefaultBlackLevel;
    whiteLevel = kDefaultWhiteLevel;
    chromaExcursion = kDefaultChromaExcursion;
  }
  ycbcrCoded = c.colourModel != 2;
  colourField = frameColourField(c);
  crcTrailer = c.crcEnabled != 0;
  headerCodeA = c.headerCodeA;
  headerCodeB = c.headerCodeB;
  variableSize = d.alpha.variableSize;
  unpaddedOutput = variableSize;
  alpha = d.alpha.alpha;
  losslessAlpha = d.alpha.lossless;
  alphaFlag3 = isResolutionIndependentId(c.compressionId) && c.alphaFlag3 != 0;
  componentType = u.componentType;

  // The pitches and the field gap go into the stages once, with the format.
  rowBytesA = d.pitches.rowBytes;
  rowBytesB = d.pitches.rowBytes2;
  fieldGap = u.interfieldGap;
  status = CodecHandleBase::configure(d.format, d.raster, 1, kEncoderPassFlag, rowBytesA, rowBytesB, fieldGap);
  if (status != 0) return status;
  fullChromaLayout = compressionIdFacts(formatInfo.compressionId).fullChroma ? 1 : 0;
  // Held back until the base is configured, so a failure there is reported ahead of a pitch error.
  if (d.pitchStatus != 0) return d.pitchStatus;
  // The gap must be a multiple of 16: 32 passes, 24 does not.
  if (u.interfieldGap % 16 != 0) return CodecInitializationFailed;

  status = configureFrameEncoder();
  if (status != 0) return status;
  const uint32_t requested = e.threadCount;
  // Comes after the frame encoder's configuration because the count is also bounded by the frame's
  // job count. A request of 200 is passed on as 64.
  status = setThreadCount(requested > 64 ? 64 : requested);
  if (status != 0) return status;
  configured_ = true;
  return 0;
}

// Describes one picture twice, for the coder (s) and for the transform stages (r). The field
// count, rows per field and macroblocks per row come from the same sources in both and must stay
// equal.
int32_t EncoderHandle::configureFrameEncoder() {
  if (!frameEncoder) return CodecNoInitialization;
  EncoderConfig s;
  s.tables = &codeTables;
  s.lumaReciprocals = lumaQuantReciprocals;
  s.chromaReciprocals = chromaQuantReciprocals;
  s.compressionId = record.compressionId;
  s.headerVersion = record.headerVersion;
  s.resolutionIndependent = record.fixedRaster == 0;
  s.chromaFormat = record.chromaSampling;
  // Some IDs carry depth code 1 whatever depth the raster has.
  s.sampleDepth = compressionIdFacts(record.compressionId).eightBitCodedAnyDepth ? 8 : bitDepth;
  s.fields = record.frameCoded ? 1 : 2;
  s.interlaced = record.interlaced != 0;
  // Needs interlaced to be exactly 1, whereas the flag above accepts any nonzero value.
  s.fieldBitCoded = record.fieldsInOnePicture != 0 && record.interlaced == 1;
  s.codedWidth = record.codedWidth;
  s.codedLines = record.codedLines;
  s.rowsPerField = macroblockRows;
  s.mbPerRow = macroblockColumns;
  // A lossless alpha plane in unpadded frames is not part of the colour
  // budget; the frame may use the whole buffer the caller must provide, which
  // has room for the raw plane.
  s.frameBytes = alpha && losslessAlpha && unpaddedOutput
                     ? static_cast<uint32_t>(std::max<uint64_t>(record.frameBytes, requiredOutputBytes))
                     : record.frameBytes;
  s.codingBitBudget = record.codingBitBudget;
  s.crcTrailer = crcTrailer;
  s.unpadded = unpaddedOutput;
  s.alpha = alpha;
  s.losslessAlpha = losslessAlpha;
  s.alphaFlag3 = alphaFlag3;
  // Keeps the low ten bits: 0x7FF becomes 0x3FF, and 0x400 becomes 0.
  s.extraValue1 = static_cast<uint16_t>(headerCodeA & 0x3FF);
  s.extraValue2 = static_cast<uint16_t>(headerCodeB & 0x3FF);
  s.colourCode = static_cast<uint8_t>(colourField);

  TransformStageSetup r;
  r.conversionParams = conversionParams;
  r.componentType = componentType;
  r.inputColourCode = rasterDescription.sampling;
  r.rangeMode = colourField;
  r.codedDepth = record.bitDepth;
  r.streamDepth = bitDepth;
  r.chromaFormat = record.chromaSampling;
  r.rgbCoded = !ycbcrCoded;
  r.width = conversionWidth;
  // Lines of the whole frame: 540 per field with two fields gives 1080.
  r.lines = linesPerField * formatInfo.fieldCount;
  r.fields = s.fields;
  r.rowsPerField = macroblockRows;
  r.mbPerRow = macroblockColumns;
  r.frameLayout = rasterDescription.frameLayout;
  r.rowBytes = rowBytesA;
  r.rowBytes2 = rowBytesB;
  r.inputBytes = requiredInputBytes;
  r.fieldGap = fieldGap;
  r.resampled = conversionWidth != codedWidth;
  r.resampler = resampleSetup;
  // At most one of the two alpha flags is set, so the stages treat the plane either as coded alpha
  // or as lossless alpha; without alpha both are false.
  r.alpha = alpha && !losslessAlpha;
  r.losslessAlpha = alpha && losslessAlpha;
  r.fieldDecision = s.fieldBitCoded;
  if (const int32_t status = frameEncoder->configure(s, transformStageSetFactory(r)); status != 0) return status;
  // A raster path the stages do not serve would refuse every frame: refuse it
  // now, with the status a frame would give.
  return probeTransformStages(r);
}

int32_t EncoderHandle::setThreadCount(uint32_t requested) {
  if (!frameEncoder) return CodecNoInitialization;
  const int32_t status = frameEncoder->setThreadCount(requested);
  if (status != 0) return status;
  // Reads back the count the frame encoder settled on, which can be lower than the request. After
  // a failure the earlier value stays.
  threadCount = frameEncoder->threadCount();
  return 0;
}

int32_t EncoderHandle::encode(const uint8_t* input, uint8_t* output, uint64_t inputBytes, uint64_t outputBytes,
                              uint32_t* written) {
  if (!frameEncoder || !configured_) return CodecNoInitialization;
  if (inputBytes < requiredInputBytes || outputBytes < requiredOutputBytes) return InvalidValue;
  // Only the two frame pointers are tested. written is dereferenced next and must not be null; the
  // export passes a local variable.
  if (input == nullptr || output == nullptr) return InvalidValue;
  *written = 0;
  return frameEncoder->encodeFrame(input, output, written);
}

}  // namespace kelzi
