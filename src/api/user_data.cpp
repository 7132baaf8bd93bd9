// Caller data carried in the picture header of every field of a frame.
#include <algorithm>
#include <cstdint>
#include <cstring>

#include "api/picture_size_bounds.h"
#include "common/crc32.h"
#include "common/frame_header_fields.h"
#include "common/status_text.h"
#include "encoder/frame_size.h"
#include "kelzi.h"
#include "tables/compression_id_catalogue.h"
#include "tables/compression_records.h"

using namespace kelzi;
namespace fh = kelzi::frame_header;

namespace {

constexpr uint32_t kMaxLabel = 15;

// Where the fields of a frame lie in the caller's buffer.
struct FieldUnits {
  uint32_t count;
  uint32_t bytes;  // size of one field
};

// One unit per field of a fixed-size frame, or the whole buffer for an
// unpadded frame; -1003 when the buffer is shorter than the frame, -1005 when
// the header of a fixed-size resolution-independent frame holds a width or
// line count that no frame of its ID has.
int32_t locateFields(const uint8_t* frame, uint32_t frameBytes, uint32_t compressionId, FieldUnits& units) {
  if ((frame[fh::kFieldFlags] & fh::kUnpaddedBit) != 0) {
    units = {1, frameBytes};
    return 0;
  }
  uint64_t size = fixedFrameBytes(compressionId);
  if (size == 0) {
    // The frame's size comes from its header. A width or line count outside
    // the ID's bounds is damage (0, for one, would give the 8192-byte floor
    // and put the trailer inside a longer frame); a decoder for the size the
    // header gives is refused with -1005 too.
    const uint32_t width = loadBigEndian16(frame + fh::kWidth);
    const uint32_t lines = loadBigEndian16(frame + fh::kLines);
    if (!resolutionIndependentPictureFits(width, lines)) return InvalidValue;
    const AlphaAllowance alpha =
        (frame[fh::kAlphaFlags] & fh::kAlphaBit) != 0 ? AlphaAllowance::HalfAgain : AlphaAllowance::None;
    size = resolutionIndependentFrameBytes(compressionId, width, lines, alpha, 0);
  }
  if (size == 0 || frameBytes < size) return BufferTooSmall;
  const bool twoFields = compressionIdFacts(compressionId).fieldPictures;
  units = twoFields ? FieldUnits{2, static_cast<uint32_t>(size / 2)} : FieldUnits{1, static_cast<uint32_t>(size)};
  return 0;
}

// A field can be patched only when it holds its whole header (at least up to
// the end of the user-data area) and its trailer.
bool fieldHoldsHeader(const uint8_t* field, uint32_t fieldBytes) {
  if (fieldBytes < fh::kUserDataEnd + fh::kTrailerBytes) return false;
  const uint64_t headerBytes = std::max<uint64_t>(loadBigEndian32(field + fh::kHeaderSize), fh::kUserDataEnd);
  return headerBytes + fh::kTrailerBytes <= fieldBytes;
}

}  // namespace

extern "C" KEL_API int32_t KEL_SetUserData(uint8_t* frame, uint32_t frameBytes, uint32_t label, const uint8_t* data,
                                          uint32_t dataBytes) {
  if (label > kMaxLabel) return WrongUserDataLabel;
  if (dataBytes > fh::kUserDataBytes) return UserDataTooBig;
  if (data == nullptr && label != 0) return InvalidValue;
  if (frameBytes < fh::kLeadingBytes) return BufferTooSmall;
  if (frame == nullptr) return InvalidValue;
  if ((frame[fh::kFormatCodes] & 0x07u) == 5) return CodecErrorInBitStream;
  const uint32_t compressionId = loadBigEndian32(frame + fh::kCompressionId);
  if (!isAcceptedCompressionId(compressionId)) return InvalidCompressionId;

  FieldUnits units{};
  if (const int32_t status = locateFields(frame, frameBytes, compressionId, units); status != 0) return status;
  for (uint32_t i = 0; i < units.count; ++i) {
    const uint8_t* field = frame + uint64_t{i} * units.bytes;
    if (!fieldHoldsHeader(field, units.bytes)) return BufferTooSmall;
    // The checksum covers at most 2^31 - 1 bytes.
    const bool crc = (field[fh::kTrailerFlags] & fh::kCrcTrailerBit) != 0;
    if (crc && units.bytes - fh::kTrailerBytes > uint32_t{INT32_MAX}) return InvalidValue;
  }

  for (uint32_t i = 0; i < units.count; ++i) {
    uint8_t* field = frame + uint64_t{i} * units.bytes;
    field[fh::kUserDataLabel] = static_cast<uint8_t>((label << 4) | 1);
    uint8_t* area = field + fh::kUserData;
    const uint32_t copied = label != 0 ? dataBytes : 0;
    if (copied != 0) std::memcpy(area, data, copied);
    std::memset(area + copied, 0, fh::kUserDataBytes - copied);
    if ((field[fh::kTrailerFlags] & fh::kCrcTrailerBit) != 0) {
      const uint32_t covered = units.bytes - fh::kTrailerBytes;
      storeBigEndian32(field + covered, computeCrc32(field, static_cast<int32_t>(covered)));
    }
  }
  return 0;
}

extern "C" KEL_API int32_t KEL_GetUserData(const uint8_t* frame, uint32_t frameBytes, uint32_t* label, uint8_t* data,
                                          uint32_t dataBytes) {
  if (frameBytes < fh::kUserData) return BufferTooSmall;
  if (frame == nullptr) return InvalidValue;
  const uint32_t wanted = std::min(dataBytes, fh::kUserDataBytes);
  const uint32_t stored = frame[fh::kUserDataLabel] >> 4;
  if (label != nullptr) *label = stored;
  if (stored == 0 || wanted == 0 || data == nullptr) return 0;
  if (frameBytes < fh::kUserData + wanted) return BufferTooSmall;
  std::memcpy(data, frame + fh::kUserData, wanted);
  return 0;
}
