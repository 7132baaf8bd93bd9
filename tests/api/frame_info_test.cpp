/*
 * Checks how KEL_GetInfoFromCompressedFrame turns the start of a compressed frame into a
 * CompressedParams record and a scan value. Most tests patch bytes into a zero-filled Header, call
 * the query and compare the decoded fields; the last one takes its input from writePictureHeader,
 * so reader and writer are held to the same layout. Output records start out filled with a marker
 * pattern, which lets a failing call be shown to have left them alone. The failure cases also pin
 * the order of the query's checks, by looking at whether the scan value was written before the
 * error came back.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <memory>
#include <vector>

#include "common/status_text.h"
#include "common/picture_header.h"
#include "kelzi.h"

namespace kelzi {
namespace {

// Four 0xA5 bytes, the same byte unwrittenParams() fills the record with, so the two must change
// together.
constexpr uint32_t kUnwritten = 0xA5A5A5A5;

// The leading 45 bytes of a picture header, built field by field.
struct Header {
  // Zero-filled, so a test sets only the bytes it cares about and everything else decodes as a
  // clear flag or code 0.
  std::array<uint8_t, 64> bytes{};

  explicit Header(uint32_t compressionId) {
    bytes[3] = 0x80;  // header size 640; never read by the header query
    setId(compressionId);
  }
  // Stores the id most significant byte first: 1270 is 0x4F6, giving bytes 00 00 04 F6.
  void setId(uint32_t id) {
    bytes[40] = static_cast<uint8_t>(id >> 24);
    bytes[41] = static_cast<uint8_t>(id >> 16);
    bytes[42] = static_cast<uint8_t>(id >> 8);
    bytes[43] = static_cast<uint8_t>(id);
  }
};

CompressedParams unwrittenParams() {
  CompressedParams p;
  std::memset(&p, 0xA5, sizeof p);
  // The query demands a filled-in size before it writes anything; 59 is refused in the Failures
  // test.
  p.size = 60;
  return p;
}

void expectUnwritten(const CompressedParams& p) {
  uint32_t words[15];
  std::memcpy(words, &p, sizeof words);
  // Starts at word 1 because word 0 is the size, which the caller sets itself. The 15 words make
  // up the 60 bytes of the record.
  for (int i = 1; i < 15; ++i) EXPECT_EQ(words[i], kUnwritten) << "word " << i;
}

TEST(FrameInfo, ReadsEveryField) {
  Header h(1270);
  h.bytes[5] = 0x11;  // unpadded, field code 1
  h.bytes[6] = 0x90;  // CRC trailer
  h.bytes[7] = 0xA7;  // the three alpha flags
  h.bytes[24] = 0x10, h.bytes[25] = 0xE0;  // 4320 lines
  h.bytes[26] = 0x1F, h.bytes[27] = 0x00;  // 7936 samples
  // 0x0E is binary 1110: the upper pair 11 joins 0xFF from byte 31 to give 1023, and the lower
  // pair 10 joins 0x34 from byte 32 to give 564.
  h.bytes[28] = 0x0E;                      // code A bits 9..8 = 3, code B bits 9..8 = 2
  h.bytes[31] = 0xFF;
  h.bytes[32] = 0x34;
  h.bytes[33] = (2 << 5) | 0x1F;  // depth code 2 and junk low bits
  h.bytes[34] = 0x8C;             // scan bit set
  // Chroma code 2 sits in bits 6..5 and colour code 3 in the low bits; the top bit is set to show
  // that it disturbs neither.
  h.bytes[44] = 0x80 | (2 << 5) | 3;
  CompressedParams p = unwrittenParams();
  uint32_t scan = 0;
  ASSERT_EQ(KEL_GetInfoFromCompressedFrame(h.bytes.data(), 45, &p, &scan), 0);
  EXPECT_EQ(scan, 1u);
  EXPECT_EQ(p.size, 60u);
  EXPECT_EQ(p.compressionId, 1270u);
  EXPECT_EQ(p.height, 4320u);
  EXPECT_EQ(p.width, 7936u);
  EXPECT_EQ(p.colourTag, 2u);
  EXPECT_EQ(p.colourModel, 2u);
  EXPECT_EQ(p.chromaRequest, 2u);
  EXPECT_EQ(p.bitDepth, 10u);
  EXPECT_EQ(p.headerCodeA, 1023u);
  EXPECT_EQ(p.headerCodeB, 2u * 256 + 0x34);
  EXPECT_EQ(p.crcEnabled, 1u);
  EXPECT_EQ(p.variableSize, 1u);
  EXPECT_EQ(p.alpha, 1u);
  EXPECT_EQ(p.losslessAlpha, 1u);
  EXPECT_EQ(p.alphaFlag3, 1u);

  // The same header with every flag clear.
  Header plain(1235);
  // Reuses p and scan from the first call, so each zero expected below proves that the query
  // overwrites an old nonzero value rather than skipping clear flags.
  ASSERT_EQ(KEL_GetInfoFromCompressedFrame(plain.bytes.data(), 45, &p, &scan), 0);
  EXPECT_EQ(scan, 2u);
  for (uint32_t w : {p.crcEnabled, p.variableSize, p.alpha, p.losslessAlpha, p.alphaFlag3, p.headerCodeA,
                     p.headerCodeB, p.bitDepth}) {
    EXPECT_EQ(w, 0u);
  }
  EXPECT_EQ(p.colourTag, 1u);
  EXPECT_EQ(p.colourModel, 1u);
  EXPECT_EQ(p.chromaRequest, 1u);
}

TEST(FrameInfo, CodeTables) {
  // Indexed by the raw header code. The 0 entries for colour code 5 are placeholders that are
  // never compared, whereas a 0 in the depth and chroma tables is a real expected result for a
  // code the query accepts.
  const uint32_t tags[8] = {1, 1, 2, 2, 4, 0, 8, 8};
  const uint32_t models[8] = {1, 2, 1, 2, 1, 0, 1, 2};
  const uint32_t depths[8] = {0, 8, 10, 12, 0, 0, 0, 0};
  const uint32_t chroma[4] = {1, 4, 2, 0};
  for (uint32_t code = 0; code < 8; ++code) {
    Header h(1273);
    // One loop drives all three tables. Code 6, for example, gives 0x46 here: colour code 6
    // expects tag 8 and model 1, and chroma code 2 expects request 2.
    h.bytes[44] = static_cast<uint8_t>(((code & 3) << 5) | code);
    h.bytes[33] = static_cast<uint8_t>(code << 5);
    CompressedParams p = unwrittenParams();
    uint32_t scan = 0;
    const int32_t status = KEL_GetInfoFromCompressedFrame(h.bytes.data(), 45, &p, &scan);
    EXPECT_EQ(scan, 2u) << code;  // written before the colour check
    if (code == 5) {
      EXPECT_EQ(status, CodecErrorInBitStream);
      expectUnwritten(p);
      continue;
    }
    ASSERT_EQ(status, 0) << code;
    EXPECT_EQ(p.colourTag, tags[code]) << code;
    EXPECT_EQ(p.colourModel, models[code]) << code;
    EXPECT_EQ(p.bitDepth, depths[code]) << code;
    EXPECT_EQ(p.chromaRequest, chroma[code & 3]) << code;
  }
}

TEST(FrameInfo, Failures) {
  Header h(1235);
  CompressedParams p = unwrittenParams();
  uint32_t scan = 0;
  // Byte 44 holds the chroma and colour codes, so 45 bytes is the smallest usable size and 44
  // fails before scan is touched.
  EXPECT_EQ(KEL_GetInfoFromCompressedFrame(h.bytes.data(), 44, &p, &scan), BufferTooSmall);
  EXPECT_EQ(scan, 0u);
  // Both outputs are optional; a good header still succeeds with neither wanted.
  EXPECT_EQ(KEL_GetInfoFromCompressedFrame(h.bytes.data(), 45, nullptr, nullptr), 0);

  p.size = 59;
  // Sets the scan bit, so a written scan would read 1 and could not be mistaken for the initial 0.
  h.bytes[34] = 0x04;
  EXPECT_EQ(KEL_GetInfoFromCompressedFrame(h.bytes.data(), 45, &p, &scan), IncompatibleRecordVersion);
  EXPECT_EQ(scan, 0u);  // the size check comes first
  p.size = 60;

  // 1236 lies between the accepted ids 1235 and 1241, so a plain range check would not pass. The
  // scan value of 1 shows it is written before the id is checked, while the record stays
  // untouched.
  for (uint32_t id : {1254u, 1257u, 1236u, 0u}) {
    h.setId(id);
    EXPECT_EQ(KEL_GetInfoFromCompressedFrame(h.bytes.data(), 45, &p, &scan), InvalidCompressionId) << id;
    EXPECT_EQ(scan, 1u);
    expectUnwritten(p);
  }
}

// Only the bytes the caller's size covers are read: a 45-byte frame in a
// buffer of exactly 45 bytes (the sanitizer build catches any read past it).
TEST(FrameInfo, ReadsOnlyTheGivenBytes) {
  Header h(1259);
  // Header's own array is 64 bytes long and would hide an overrun, hence the exact-size heap copy.
  auto exact = std::make_unique<uint8_t[]>(45);
  std::memcpy(exact.get(), h.bytes.data(), 45);
  CompressedParams p = unwrittenParams();
  EXPECT_EQ(KEL_GetInfoFromCompressedFrame(exact.get(), 45, &p, nullptr), 0);
  EXPECT_EQ(p.compressionId, 1259u);
  EXPECT_EQ(KEL_GetInfoFromCompressedFrame(nullptr, 45, &p, nullptr), InvalidValue);
}

// Headers written by the frame encoder's header writer read back as the
// parameters they were written from.
TEST(FrameInfo, ReadsWhatTheHeaderWriterWrote) {
  struct RoundTrip {
    PictureHeaderFields fields;
    // Expected results that differ in form from the writer's input, since the query translates
    // header codes into its own values. The initialisers in trips follow this member order.
    uint32_t scan, bitDepth, chromaRequest, colourTag, colourModel;
  };
  PictureHeaderFields ri{};
  ri.compressionId = 1270;
  ri.headerVersion = 3;
  ri.unpadded = true;
  ri.crcTrailer = true;
  ri.alpha = true;
  ri.losslessAlpha = true;
  ri.activeLines = 2160;
  ri.width = 4096;
  ri.resolutionIndependent = true;
  ri.extraValue1 = 0x2A5;
  ri.extraValue2 = 0x13C;
  ri.depthCode = headerDepthCode(12);
  ri.chromaCode = headerChromaCode(3);
  ri.colourCode = 7;
  ri.macroblockRows = 135;
  // Leaves resolutionIndependent false, so both header codes must read back as 0. The height
  // expected is the 540 lines of the one picture, not doubled for the frame.
  PictureHeaderFields interlaced{};
  interlaced.compressionId = 1241;
  interlaced.headerVersion = 1;
  interlaced.fieldCode = 3;
  interlaced.activeLines = 540;
  interlaced.width = 1920;
  interlaced.depthCode = headerDepthCode(10);
  interlaced.interlaced = true;
  interlaced.oneField = false;
  interlaced.chromaCode = headerChromaCode(2);
  // 540 lines at 16 per macroblock row is 33.75, rounded up to 34.
  interlaced.macroblockRows = 34;
  // Starts as a copy of ri, so the size, CRC flag and both extra values carry over; the lines
  // below change only what should differ.
  PictureHeaderFields ri420 = ri;
  ri420.compressionId = 1273;
  ri420.unpadded = ri420.losslessAlpha = false;
  ri420.alphaFlag3 = true;
  ri420.chromaCode = headerChromaCode(1);
  ri420.depthCode = headerDepthCode(8);
  ri420.colourCode = 4;
  const RoundTrip trips[] = {
      {ri, 2, 12, 2, 8, 2},
      {interlaced, 1, 10, 1, 1, 1},
      {ri420, 2, 8, 4, 4, 1},
  };
  for (const RoundTrip& t : trips) {
    // The buffer size depends on the line and row counts, and the whole of it is passed to the
    // query, unlike the bare 45 bytes used elsewhere.
    std::vector<uint8_t> header(pictureHeaderBytes(t.fields.activeLines, t.fields.macroblockRows));
    writePictureHeader(header.data(), static_cast<uint32_t>(header.size()), t.fields);
    CompressedParams p = unwrittenParams();
    uint32_t scan = 0;
    ASSERT_EQ(KEL_GetInfoFromCompressedFrame(header.data(), static_cast<uint32_t>(header.size()), &p, &scan), 0)
        << t.fields.compressionId;
    EXPECT_EQ(scan, t.scan);
    EXPECT_EQ(p.compressionId, t.fields.compressionId);
    EXPECT_EQ(p.width, t.fields.width);
    EXPECT_EQ(p.height, t.fields.activeLines);
    EXPECT_EQ(p.bitDepth, t.bitDepth);
    EXPECT_EQ(p.chromaRequest, t.chromaRequest);
    EXPECT_EQ(p.colourTag, t.colourTag);
    EXPECT_EQ(p.colourModel, t.colourModel);
    EXPECT_EQ(p.headerCodeA, t.fields.resolutionIndependent ? t.fields.extraValue1 : 0u);
    EXPECT_EQ(p.headerCodeB, t.fields.resolutionIndependent ? t.fields.extraValue2 : 0u);
    EXPECT_EQ(p.crcEnabled, t.fields.crcTrailer ? 1u : 0u);
    EXPECT_EQ(p.variableSize, t.fields.unpadded ? 1u : 0u);
    EXPECT_EQ(p.alpha, t.fields.alpha ? 1u : 0u);
    EXPECT_EQ(p.losslessAlpha, t.fields.losslessAlpha ? 1u : 0u);
    EXPECT_EQ(p.alphaFlag3, t.fields.alphaFlag3 ? 1u : 0u);
  }
}

}  // namespace
}  // namespace kelzi
