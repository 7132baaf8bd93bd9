// Reads the compressed parameters back from the picture header of a frame.
#include "api/colour_field.h"
#include "common/frame_header_fields.h"
#include "common/status_text.h"
#include "kelzi.h"
#include "tables/compression_records.h"

using namespace kelzi;
namespace fh = kelzi::frame_header;

namespace {

constexpr uint32_t kCompressedParamsSize = 60;

// Codes other than 1 to 3 give 0, which the caller stores as the bit depth without refusing the
// frame.
uint32_t bitDepthOfCode(uint32_t depthCode) {
  switch (depthCode) {
    case 1:
      return 8;
    case 2:
      return 10;
    case 3:
      return 12;
    default:
      return 0;
  }
}

// Chroma format code of the header to the chromaRequest word.
constexpr uint32_t kChromaRequestOfCode[4] = {1, 4, 2, 0};

}  // namespace

// The checks run in a fixed order, so a null frame with too small a frameSize reports
// BufferTooSmall, not InvalidValue. With a null params the call still checks the colour codes and
// the compression ID, and can deliver the scan code.
extern "C" KEL_API int32_t KEL_GetInfoFromCompressedFrame(const uint8_t* frame, uint32_t frameSize,
                                                         CompressedParams* params, uint32_t* scanCode) {
  if (params != nullptr && params->size != kCompressedParamsSize) return IncompatibleRecordVersion;
  if (frameSize < fh::kLeadingBytes) return BufferTooSmall;
  if (frame == nullptr) return InvalidValue;
  // Written before the colour and ID checks, so scanCode may be set even when the call then
  // returns an error.
  if (scanCode != nullptr) *scanCode = (frame[fh::kScanFlags] & 0x04) != 0 ? 1 : 2;

  uint32_t colourTag = 0;
  uint32_t colourModel = 0;
  if (!colourPairOf(frame[fh::kFormatCodes] & 0x07u, colourTag, colourModel)) return CodecErrorInBitStream;
  const uint32_t compressionId = loadBigEndian32(frame + fh::kCompressionId);
  if (!isAcceptedCompressionId(compressionId)) return InvalidCompressionId;
  if (params == nullptr) return 0;

  const uint8_t codeHigh = frame[fh::kHeaderCodeHigh];
  params->compressionId = compressionId;
  params->width = loadBigEndian16(frame + fh::kWidth);
  params->height = loadBigEndian16(frame + fh::kLines);
  params->colourTag = colourTag;
  params->colourModel = colourModel;
  // The mask keeps the index within the four entries: a format byte of 0x40 has code 2 and gives
  // request 2.
  params->chromaRequest = kChromaRequestOfCode[(frame[fh::kFormatCodes] >> 5) & 0x03u];
  params->bitDepth = bitDepthOfCode(frame[fh::kDepthCode] >> 5);
  // Each header code has ten bits: its low byte stands alone and both top pairs share codeHigh.
  // With codeHigh 0x09, A takes 2 << 8 = 512 and B takes 1 << 8 = 256, before their low bytes are
  // added.
  params->headerCodeA = (uint32_t{(codeHigh >> 2) & 0x03u} << 8) | frame[fh::kHeaderCodeALow];
  params->headerCodeB = (uint32_t{codeHigh & 0x03u} << 8) | frame[fh::kHeaderCodeBLow];
  params->crcEnabled = (frame[fh::kTrailerFlags] & fh::kCrcTrailerBit) != 0 ? 1 : 0;
  params->variableSize = (frame[fh::kFieldFlags] & fh::kUnpaddedBit) != 0 ? 1 : 0;
  params->alpha = frame[fh::kAlphaFlags] & 0x01u;
  params->losslessAlpha = (frame[fh::kAlphaFlags] >> 1) & 0x01u;
  params->alphaFlag3 = (frame[fh::kAlphaFlags] >> 2) & 0x01u;
  return 0;
}
