#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <numeric>
#include <vector>

#include "common/status_text.h"
#include "common/picture_header.h"
#include "kelzi.h"
#include "support/frame_bytes.h"
#include "support/records.h"

namespace kelzi {
namespace {

// Bitwise CRC-32 (reflected 0xEDB88320), independent of the library's table.
uint32_t referenceCrc32(const uint8_t* bytes, size_t length) {
  uint32_t crc = 0xFFFFFFFF;
  for (size_t i = 0; i < length; ++i) {
    crc ^= bytes[i];
    for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
  }
  return ~crc;
}

using test::be32;
void putBe32(uint8_t* p, uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (24 - 8 * i));
}
void putBe16(uint8_t* p, uint32_t v) {
  p[0] = static_cast<uint8_t>(v >> 8);
  p[1] = static_cast<uint8_t>(v);
}

struct FrameShape {
  uint32_t compressionId;
  uint32_t fieldBytes;
  uint32_t fields = 1;
  bool crc = false;
  bool unpadded = false;
  bool alpha = false;
  uint32_t width = 1920, lines = 1080;
  uint32_t headerBytes = 640;
};

// A frame as the encoder lays it out: per field a header with the fields the
// user-data calls read, filler bytes and the trailer (CRC-32 or end word).
std::vector<uint8_t> makeFrame(const FrameShape& shape) {
  const size_t frameBytes = size_t{shape.fieldBytes} * shape.fields;
  std::vector<uint8_t> frame(std::max<size_t>(frameBytes, 512));  // room for a whole header, cut below
  for (size_t i = 0; i < frame.size(); ++i) frame[i] = static_cast<uint8_t>(i * 131 + 7);
  for (uint32_t f = 0; f < shape.fields; ++f) {
    uint8_t* field = frame.data() + size_t{f} * shape.fieldBytes;
    putBe32(field + shape.fieldBytes - 4, 0x600DC0DE);
    putBe32(field, shape.headerBytes);
    field[5] = static_cast<uint8_t>((shape.unpadded ? 0x10 : 0) | (shape.fields == 1 ? 1 : 2 + f));
    field[6] = shape.crc ? 0x90 : 0x80;
    field[7] = shape.alpha ? 0xA1 : 0xA0;
    putBe16(field + 24, shape.lines);
    putBe16(field + 26, shape.width);
    putBe32(field + 40, shape.compressionId);
    field[44] = 0x80;
    field[95] = 0x01;
    const uint32_t covered = shape.fieldBytes - 4;
    if (shape.crc && covered >= 356) putBe32(field + covered, referenceCrc32(field, covered));
  }
  frame.resize(frameBytes);
  return frame;
}

std::vector<uint8_t> payload(size_t n) {
  std::vector<uint8_t> data(n);
  std::iota(data.begin(), data.end(), uint8_t{1});
  return data;
}

// Checks one field after KEL_SetUserData: label byte, data, zero tail, trailer,
// and every other byte as it was.
void expectField(const std::vector<uint8_t>& before, const std::vector<uint8_t>& after, size_t start,
                 uint32_t fieldBytes, uint32_t label, const std::vector<uint8_t>& data, bool crc) {
  const uint8_t* field = after.data() + start;
  EXPECT_EQ(field[95], (label << 4) | 1) << "field at " << start;
  for (size_t i = 0; i < 260; ++i) {
    EXPECT_EQ(field[96 + i], i < data.size() ? data[i] : 0) << "area byte " << i << " of field at " << start;
  }
  const uint32_t covered = fieldBytes - 4;
  if (crc) {
    EXPECT_EQ(be32(field + covered), referenceCrc32(field, covered)) << "field at " << start;
  } else {
    EXPECT_EQ(be32(field + covered), 0x600DC0DEu) << "field at " << start;
  }
  for (size_t i = 0; i < fieldBytes; ++i) {
    if ((i >= 95 && i < 356) || i >= covered) continue;
    if (before[start + i] != after[start + i]) {
      ADD_FAILURE() << "byte " << i << " of field at " << start << " changed";
      break;
    }
  }
}

TEST(UserData, SetAndGetOnOneAndTwoFieldFrames) {
  struct RoundTrip {
    FrameShape shape;
    uint32_t label;
    size_t dataBytes;
  };
  const RoundTrip trips[] = {
      {{1235, 917504, 1, true}, 7, 100},
      {{1235, 917504, 1, false}, 15, 260},  // the whole area, no zero tail
      {{1241, 458752, 2, true}, 3, 50},     // each field's CRC over its own bytes
      {{1244, 303104, 2, true}, 1, 1},
      {{1242, 303104, 2, false}, 9, 0},
      {{1273, 266240, 1, true, false, false, 1280, 720}, 5, 200},
      {{1273, 401408, 1, true, false, true, 1280, 720}, 5, 200},  // alpha: 3/2
      {{1270, 5000, 1, true, true}, 2, 30},                       // unpadded: the buffer is the frame
  };
  for (const RoundTrip& t : trips) {
    std::vector<uint8_t> frame = makeFrame(t.shape);
    const std::vector<uint8_t> before = frame;
    const std::vector<uint8_t> data = payload(t.dataBytes);
    const uint8_t none = 0;  // a valid pointer for zero bytes
    ASSERT_EQ(KEL_SetUserData(frame.data(), static_cast<uint32_t>(frame.size()), t.label,
                              data.empty() ? &none : data.data(), static_cast<uint32_t>(data.size())),
              0)
        << t.shape.compressionId;
    for (uint32_t f = 0; f < t.shape.fields; ++f) {
      expectField(before, frame, size_t{f} * t.shape.fieldBytes, t.shape.fieldBytes, t.label, data, t.shape.crc);
    }
    uint32_t label = 99;
    std::vector<uint8_t> read(300, 0xEE);
    ASSERT_EQ(KEL_GetUserData(frame.data(), static_cast<uint32_t>(frame.size()), &label, read.data(), 1000), 0);
    EXPECT_EQ(label, t.label);
    for (size_t i = 0; i < 260; ++i) ASSERT_EQ(read[i], i < data.size() ? data[i] : 0) << i;
    EXPECT_EQ(read[260], 0xEE);  // at most 260 bytes copied
  }
}

TEST(UserData, LabelZeroClearsTheArea) {
  std::vector<uint8_t> frame = makeFrame({1241, 458752, 2, true});
  const std::vector<uint8_t> before = frame;
  ASSERT_EQ(KEL_SetUserData(frame.data(), static_cast<uint32_t>(frame.size()), 0, nullptr, 100), 0);
  expectField(before, frame, 0, 458752, 0, {}, true);
  expectField(before, frame, 458752, 458752, 0, {}, true);
  uint32_t label = 99;
  uint8_t read[4] = {0xEE, 0xEE, 0xEE, 0xEE};
  EXPECT_EQ(KEL_GetUserData(frame.data(), 96, &label, read, 4), 0);
  EXPECT_EQ(label, 0u);
  EXPECT_EQ(read[0], 0xEE);  // nothing copied for label 0
}

// Every failure is found before the first byte is written.
TEST(UserData, SetFailuresLeaveTheFrameUntouched) {
  struct Failure {
    const char* name;
    FrameShape shape;
    uint32_t frameBytes;  // 0: the whole frame
    uint32_t label;
    uint32_t dataBytes;
    bool nullData;
    int32_t status;
    void (*damage)(std::vector<uint8_t>&);
  };
  const Failure failures[] = {
      {"label 16", {1235, 917504}, 0, 16, 10, false, WrongUserDataLabel, nullptr},
      {"label checked before size", {1235, 917504}, 0, 16, 261, false, WrongUserDataLabel, nullptr},
      {"261 bytes", {1235, 917504}, 0, 1, 261, false, UserDataTooBig, nullptr},
      {"null data", {1235, 917504}, 0, 1, 10, true, InvalidValue, nullptr},
      {"44 bytes", {1235, 917504}, 44, 1, 10, false, BufferTooSmall, nullptr},
      {"colour code 5", {1235, 917504}, 0, 1, 10, false, CodecErrorInBitStream,
       [](std::vector<uint8_t>& f) { f[44] = 0x85; }},
      {"catalogue ID without record", {1235, 917504}, 0, 1, 10, false, InvalidCompressionId,
       [](std::vector<uint8_t>& f) { f[43] = 0xE6; }},  // 1254
      {"one byte short", {1235, 917504}, 917503, 1, 10, false, BufferTooSmall, nullptr},
      {"two fields, one byte short", {1241, 458752, 2, true}, 917503, 1, 10, false, BufferTooSmall, nullptr},
      {"RI frame one byte short", {1273, 266240, 1, true, false, false, 1280, 720}, 266239, 1, 10, false,
       BufferTooSmall, nullptr},
      {"RI alpha frame sized without alpha", {1273, 266240, 1, true, false, true, 1280, 720}, 0, 1, 10, false,
       BufferTooSmall, nullptr},
      // An unpadded frame shorter than its header would have its user-data
      // area and CRC written past the buffer's end.
      {"unpadded 45 bytes", {1270, 45, 1, true, true}, 0, 1, 10, false, BufferTooSmall, nullptr},
      {"unpadded 359 bytes", {1270, 359, 1, true, true, false, 1920, 1080, 0}, 0, 1, 10, false, BufferTooSmall,
       nullptr},
      {"unpadded frame shorter than its header", {1270, 643, 1, true, true}, 0, 1, 10, false, BufferTooSmall,
       nullptr},
      {"second field's header size beyond the field", {1241, 458752, 2, true}, 0, 1, 10, false, BufferTooSmall,
       [](std::vector<uint8_t>& f) { putBe32(f.data() + 458752, 458749); }},
  };
  for (const Failure& fc : failures) {
    std::vector<uint8_t> frame = makeFrame(fc.shape);
    if (fc.damage) fc.damage(frame);
    const std::vector<uint8_t> before = frame;
    const std::vector<uint8_t> data = payload(300);
    const uint32_t frameBytes = fc.frameBytes != 0 ? fc.frameBytes : static_cast<uint32_t>(frame.size());
    // The buffer is exactly frameBytes long, so the sanitizer build sees any write past it.
    std::vector<uint8_t> exact(frame.begin(), frame.begin() + std::min<size_t>(frameBytes, frame.size()));
    EXPECT_EQ(KEL_SetUserData(exact.data(), frameBytes, fc.label, fc.nullData ? nullptr : data.data(),
                              fc.dataBytes),
              fc.status)
        << fc.name;
    EXPECT_TRUE(std::equal(exact.begin(), exact.end(), before.begin())) << fc.name;
  }
  // A null frame: the length is checked first.
  const std::vector<uint8_t> data = payload(10);
  EXPECT_EQ(KEL_SetUserData(nullptr, 44, 1, data.data(), 10), BufferTooSmall);
  EXPECT_EQ(KEL_SetUserData(nullptr, 917504, 1, data.data(), 10), InvalidValue);
}

// A fixed-size resolution-independent frame is as long as the width, lines
// and alpha flag of its header make it. A width or line count no frame of the
// ID has (0, for one, whose size would be the 8192-byte floor) is a damaged
// header: refused before any byte is written. A damaged count, or an alpha
// flag set on a frame without alpha, raises the size past the buffer. A
// lowered count or a cleared alpha flag cannot be told from a smaller frame:
// the header's size is patched. An unpadded frame's size is the buffer's,
// whatever its header says.
TEST(UserData, RiFrameSizedByItsHeader) {
  struct Header {
    const char* name;
    uint32_t compressionId, width, lines;  // the frame as encoded
    uint32_t headerWidth, headerLines;     // what its header says
    bool unpadded;
    int32_t status;
    bool alpha = false, headerAlpha = false;  // encoded with alpha; the header's flag
  };
  const Header headers[] = {
      {"as encoded", 1273, 2048, 1080, 2048, 1080, false, 0},
      {"smallest picture", 1274, 256, 120, 256, 120, false, 0},
      {"widest picture", 1274, 16384, 120, 16384, 120, false, 0},
      {"tallest picture", 1274, 256, 16384, 256, 16384, false, 0},
      {"width 0", 1273, 2048, 1080, 0, 1080, false, InvalidValue},
      {"width 255", 1273, 2048, 1080, 255, 1080, false, InvalidValue},
      {"width 16385", 1273, 2048, 1080, 16385, 1080, false, InvalidValue},
      {"width 65535", 1273, 2048, 1080, 65535, 1080, false, InvalidValue},
      {"lines 0", 1273, 2048, 1080, 2048, 0, false, InvalidValue},
      {"lines 119", 1273, 2048, 1080, 2048, 119, false, InvalidValue},
      {"lines 16385", 1273, 2048, 1080, 2048, 16385, false, InvalidValue},
      {"lines 65535", 1273, 2048, 1080, 2048, 65535, false, InvalidValue},
      {"both 0", 1270, 2048, 1080, 0, 0, false, InvalidValue},
      {"width raised", 1273, 2048, 1080, 4096, 1080, false, BufferTooSmall},
      {"lines raised", 1273, 2048, 1080, 2048, 2160, false, BufferTooSmall},
      {"unpadded, width 0", 1270, 2048, 1080, 0, 1080, true, 0},
      {"with alpha", 1273, 2048, 1080, 2048, 1080, false, 0, true, true},
      {"alpha flag set", 1273, 2048, 1080, 2048, 1080, false, BufferTooSmall, false, true},
      {"alpha flag cleared", 1273, 2048, 1080, 2048, 1080, false, 0, true, false},
      {"width lowered", 1273, 2048, 1080, 1024, 1080, false, 0},
  };
  const auto sizeOf = [](uint32_t id, uint32_t width, uint32_t lines, bool alpha) {
    CompressedParams format = test::riFormat(id, width, lines);
    format.alpha = alpha ? 1 : 0;
    return KEL_GetCompressedBufferSize(&format);
  };
  for (const Header& h : headers) {
    const uint32_t fieldBytes = h.unpadded ? 5000 : sizeOf(h.compressionId, h.width, h.lines, h.alpha);
    std::vector<uint8_t> frame = makeFrame(
        {h.compressionId, fieldBytes, 1, true, h.unpadded, h.headerAlpha, h.headerWidth, h.headerLines});
    const std::vector<uint8_t> before = frame;
    const std::vector<uint8_t> data = payload(40);
    EXPECT_EQ(KEL_SetUserData(frame.data(), fieldBytes, 3, data.data(), 40), h.status) << h.name;
    if (h.status == 0) {
      // The field ends where the header's size puts it.
      const uint32_t patched =
          h.unpadded ? fieldBytes : sizeOf(h.compressionId, h.headerWidth, h.headerLines, h.headerAlpha);
      ASSERT_LE(patched, fieldBytes) << h.name;
      expectField(before, frame, 0, patched, 3, data, true);
    } else {
      EXPECT_TRUE(frame == before) << h.name;
    }
  }
}

TEST(UserData, UnpaddedFrameOfJustHeaderAndTrailer) {
  std::vector<uint8_t> frame = makeFrame({1270, 644, 1, true, true});
  const std::vector<uint8_t> before = frame;
  const std::vector<uint8_t> data = payload(20);
  ASSERT_EQ(KEL_SetUserData(frame.data(), 644, 4, data.data(), 20), 0);
  expectField(before, frame, 0, 644, 4, data, true);
}

TEST(UserData, GetReadsOnlyWhatTheSizeCovers) {
  std::vector<uint8_t> frame = makeFrame({1235, 917504, 1, false});
  const std::vector<uint8_t> data = payload(100);
  ASSERT_EQ(KEL_SetUserData(frame.data(), static_cast<uint32_t>(frame.size()), 6, data.data(), 100), 0);

  uint32_t label = 99;
  std::vector<uint8_t> read(260, 0xEE);
  // The failures before the label is read leave it as it was.
  EXPECT_EQ(KEL_GetUserData(frame.data(), 95, &label, read.data(), 10), BufferTooSmall);
  EXPECT_EQ(label, 99u);  // not reported
  EXPECT_EQ(KEL_GetUserData(nullptr, 356, &label, read.data(), 10), InvalidValue);
  EXPECT_EQ(label, 99u);

  EXPECT_EQ(KEL_GetUserData(frame.data(), 96, &label, read.data(), 0), 0);
  EXPECT_EQ(label, 6u);
  EXPECT_EQ(KEL_GetUserData(frame.data(), 96, nullptr, nullptr, 10), 0);

  // A short buffer still reports the label, then refuses the copy.
  label = 99;
  std::vector<uint8_t> shortFrame(frame.begin(), frame.begin() + 200);
  EXPECT_EQ(KEL_GetUserData(shortFrame.data(), 200, &label, read.data(), 260), BufferTooSmall);
  EXPECT_EQ(label, 6u);
  EXPECT_EQ(read[0], 0xEE);

  EXPECT_EQ(KEL_GetUserData(shortFrame.data(), 200, &label, read.data(), 10), 0);
  for (int i = 0; i < 10; ++i) EXPECT_EQ(read[i], data[i]);
  EXPECT_EQ(read[10], 0xEE);

  std::vector<uint8_t> exact(frame.begin(), frame.begin() + 356);
  EXPECT_EQ(KEL_GetUserData(exact.data(), 356, &label, read.data(), 1000), 0);
  EXPECT_EQ(read[99], data[99]);
  EXPECT_EQ(read[100], 0);
  EXPECT_EQ(read[259], 0);
}

// A two-field frame whose headers come from the frame encoder's header writer.
TEST(UserData, FrameWithWrittenHeaders) {
  constexpr uint32_t kFieldBytes = 458752;
  std::vector<uint8_t> frame(2 * kFieldBytes);
  for (size_t i = 0; i < frame.size(); ++i) frame[i] = static_cast<uint8_t>(i * 29 + 3);
  for (uint32_t f = 0; f < 2; ++f) {
    PictureHeaderFields fields{};
    fields.compressionId = 1243;
    fields.headerVersion = 1;
    fields.fieldCode = static_cast<uint8_t>(2 + f);
    fields.crcTrailer = true;
    fields.activeLines = 540;
    fields.width = 1920;
    fields.depthCode = 1;
    fields.interlaced = true;
    fields.oneField = false;
    fields.macroblockRows = 34;
    uint8_t* field = frame.data() + size_t{f} * kFieldBytes;
    writePictureHeader(field, pictureHeaderBytes(1080, 34), fields);
    putBe32(field + kFieldBytes - 4, referenceCrc32(field, kFieldBytes - 4));
  }
  const std::vector<uint8_t> before = frame;
  const std::vector<uint8_t> data = payload(77);
  ASSERT_EQ(KEL_SetUserData(frame.data(), static_cast<uint32_t>(frame.size()), 12, data.data(), 77), 0);
  expectField(before, frame, 0, kFieldBytes, 12, data, true);
  expectField(before, frame, kFieldBytes, kFieldBytes, 12, data, true);
}

}  // namespace
}  // namespace kelzi
