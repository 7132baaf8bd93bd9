/*
 * Checks the public size queries, and the helper rules behind them, against literal byte counts,
 * rasters and pitches. The cases run from compressed frame sizes through the raster a format
 * decodes to, the bytes in one row and the whole uncompressed buffer, to the pitches a handle
 * settles on. One test joins these steps by encoding and decoding a picture through the queried
 * pitch. The size queries return a byte count and a status in the same 32-bit word, so several
 * cases pin where sizes end and statuses begin. Most tests are tables of cases walked by a loop,
 * and the failure message names the case.
 */
#include <gtest/gtest.h>

#include "api/format_validation.h"
#include "encoder/frame_size.h"
#include "api/size_queries.h"
#include "common/status_text.h"
#include "kelzi.h"
#include "support/records.h"
#include "support/round_trip_frames.h"
#include "tables/compression_id_catalogue.h"
#include "tables/compression_records.h"

namespace kelzi {
namespace {

using test::fixedFormat;
using test::raster;
using test::riFormat;

// The size queries return uint32_t, so a negative status comes back as its two's complement word.
// Comparing against the cast value keeps both sides unsigned.
constexpr uint32_t kReportedInvalidValue = static_cast<uint32_t>(InvalidValue);

// Builds fixed-size IDs with a 16384 x 16384 picture and the alpha and variable-size flags set. A
// fixed ID that was scaled by mistake would give a far larger number than its table entry.
TEST(CompressedBufferSize, FixedIdsIgnoreTheOtherWords) {
  struct Fixed {
    uint32_t id, bytes;
  };
  // The IDs at the end expect 0: the query answers them with no size rather than with a status
  // word.
  const Fixed fixedIds[] = {{1235, 917504}, {1237, 606208}, {1238, 917504}, {1241, 917504}, {1242, 606208},
                            {1243, 917504}, {1244, 606208}, {1250, 458752}, {1251, 458752}, {1252, 303104},
                            {1253, 188416}, {1256, 1835008}, {1258, 212992}, {1259, 417792}, {1260, 417792},
                            {1254, 0},      {1257, 0},       {1236, 0},      {1275, 0}};
  for (const Fixed& f : fixedIds) {
    CompressedParams c = riFormat(f.id, 16384, 16384);
    c.alpha = 1;
    c.losslessAlpha = 1;
    c.variableSize = 1;
    EXPECT_EQ(KEL_GetCompressedBufferSize(&c), f.bytes) << f.id;
    EXPECT_EQ(fixedFrameBytes(f.id), f.bytes) << f.id;
    // The query's table agrees with the coding records.
    if (const CompressionIdRecord* record = findCompressionRecord(f.id); record != nullptr) {
      // IDs without a coding record skip this check, so the table above may list IDs that
      // findCompressionRecord does not know.
      EXPECT_EQ(record->frameBytes, f.bytes) << f.id;
    }
  }
  // The record differs from a usable one only in its size field. That mismatch must be reported as
  // a status, where the row and uncompressed queries answer 0 for the same kind of mismatch.
  CompressedParams wrongSize = fixedFormat(1235);
  wrongSize.size = 59;
  EXPECT_EQ(KEL_GetCompressedBufferSize(&wrongSize), static_cast<uint32_t>(IncompatibleRecordVersion));
}

TEST(CompressedBufferSize, ResolutionIndependentRule) {
  // The size is the reference frame scaled by macroblock count, then rounded to a multiple of
  // 4096. For 1271 at 2048x1080 the picture is 128 x 68 = 8704 macroblocks, and 917504 x 8704 /
  // 8160 is 978670. That is 238 x 4096 + 3822, so it rounds up to 239 x 4096 = 978944.
  struct RiCase {
    uint32_t id, width, height;
    uint32_t alpha, losslessAlpha, variableSize, bitDepth;
    uint32_t bytes;
  };
  // The raw alpha plane is added before the final rounding. For 1270 at 1920x1080 and 10 bits it
  // is 10 x 32 x 8160 = 2611200 bytes, and with the 1835008 bytes of the frame the sum is 4446208.
  // That is exactly 1085.5 x 4096, so the tie goes up to 4448256.
  const RiCase riCases[] = {
      {1271, 1920, 1080, 0, 0, 0, 10, 917504},   // the reference size itself
      {1274, 256, 120, 0, 0, 0, 10, 8192},       // below the minimum
      {1272, 3840, 2160, 0, 0, 0, 10, 3641344},  // remainder 1686 rounds down
      {1270, 4096, 2160, 0, 0, 0, 10, 7770112},
      {1273, 1280, 720, 0, 0, 0, 10, 266240},
      {1271, 2048, 1080, 0, 0, 0, 10, 978944},   // remainder 3822 rounds up
      {1273, 272, 960, 0, 0, 0, 10, 77824},      // remainder exactly 2048 rounds up
      {1270, 1920, 1080, 1, 0, 0, 10, 2752512},  // lossy alpha: 3/2
      {1270, 1920, 1080, 1, 1, 0, 10, 2752512},  // lossless without unpadded frames: still 3/2
      {1270, 1920, 1080, 1, 1, 1, 10, 4448256},  // raw alpha plane: 10 x 32 bytes per macroblock
      {1270, 1920, 1080, 1, 1, 1, 12, 4968448},
      {1270, 1920, 1080, 0, 1, 1, 12, 1835008},  // no alpha: no allowance
      {1273, 1280, 720, 1, 0, 0, 10, 401408},
  };
  for (const RiCase& rc : riCases) {
    CompressedParams c = riFormat(rc.id, rc.width, rc.height);
    c.alpha = rc.alpha;
    c.losslessAlpha = rc.losslessAlpha;
    c.variableSize = rc.variableSize;
    c.bitDepth = rc.bitDepth;
    EXPECT_EQ(KEL_GetCompressedBufferSize(&c), rc.bytes) << rc.id << " " << rc.width << "x" << rc.height;
  }
}

TEST(FrameSizeRule, RoundsToTheNearest4096AndKeepsTheMinimum) {
  struct RoundCase {
    uint32_t referenceBytes;
    uint64_t bytes;
  };
  // The last two rows separate the minimum from the rounding: 4095 would round to 4096 and 0 would
  // stay 0, yet both must come out as 8192.
  const RoundCase roundCases[] = {
      {5 * 4096 + 2047, 5 * 4096}, {5 * 4096 + 2048, 6 * 4096}, {5 * 4096, 5 * 4096},
      {3 * 4096, 3 * 4096},        {4095, 8192},                {0, 8192},
  };
  for (const RoundCase& rc : roundCases) {
    // One reference macroblock and a picture of 1 x 1 macroblocks make the scale factor 1, so the
    // result shows the rounding and the minimum alone.
    EXPECT_EQ(scaledFrameBytes(rc.referenceBytes, 1, 1, 1, AlphaAllowance::None, 0), rc.bytes) << rc.referenceBytes;
  }
  // The handle adds nothing for lossless alpha in unpadded frames, the query the raw plane.
  EXPECT_EQ(codingAlphaAllowance(true, true, true), AlphaAllowance::None);
  EXPECT_EQ(codingAlphaAllowance(true, true, false), AlphaAllowance::HalfAgain);
  EXPECT_EQ(codingAlphaAllowance(false, true, true), AlphaAllowance::None);
  EXPECT_EQ(bufferAlphaAllowance(true, true, true), AlphaAllowance::RawPlane);
  EXPECT_EQ(bufferAlphaAllowance(true, false, true), AlphaAllowance::HalfAgain);
  // 3840x2160 is 240 x 135 macroblocks. The reference count of 8160 is 120 x 68, because 1080
  // lines need 67.5 macroblock rows and the half row counts as a whole one.
  EXPECT_EQ(resolutionIndependentFrameBytes(1272, 3840, 2160, AlphaAllowance::HalfAgain, 0),
            scaledFrameBytes(917504, 8160, 240, 135, AlphaAllowance::HalfAgain, 0));
  // A fixed ID has no scaling rule, so this function answers 0 for it. Its size comes from
  // fixedFrameBytes instead.
  EXPECT_EQ(resolutionIndependentFrameBytes(1235, 1920, 1080, AlphaAllowance::None, 0), 0u);
}

// A caller width or height far outside the handles' range must not wrap the
// 32-bit size into a small one.
TEST(FrameSizeRule, HugePicturesAreReportedAsInvalidNotWrapped) {
  CompressedParams c = riFormat(1270, 0xFFFFFFFF, 0xFFFFFFFF);
  EXPECT_EQ(KEL_GetCompressedBufferSize(&c), kReportedInvalidValue);
  // Each side is 0x100000 / 16 = 65536 macroblocks. Their product is 2^32, which is 0 in 32 bits
  // and would otherwise pass for a tiny picture of the minimum size.
  c = riFormat(1270, 0x100000, 0x100000);  // 2^32 macroblocks
  EXPECT_EQ(KEL_GetCompressedBufferSize(&c), kReportedInvalidValue);
  // Adds the raw alpha plane to the same picture. About 2^32 bits of depth x 32 bytes x 2^32
  // macroblocks is near 2^69, so even a plain 64-bit product would wrap here.
  c.alpha = c.losslessAlpha = c.variableSize = 1;
  c.bitDepth = 0xFFFFFFFF;
  EXPECT_EQ(KEL_GetCompressedBufferSize(&c), kReportedInvalidValue);
  // The helper returns 64 bits, and the query can tell an oversized frame only if this value stays
  // above UINT32_MAX. With 2^28 macroblocks per side the count alone is 2^56.
  EXPECT_GT(resolutionIndependentFrameBytes(1274, 0xFFFFFFFF, 0xFFFFFFFF, AlphaAllowance::HalfAgain, 0),
            uint64_t{UINT32_MAX});
}

// One call of KEL_GetRasterSize and its outcome. The width and height are used only when status is
// 0, so the failing rows leave them at 0.
struct RasterCase {
  CompressedParams c;
  UncompressedParams u;
  uint32_t scale;
  int32_t status;
  uint32_t width, height;
};

TEST(RasterSize, EveryCatalogueId) {
  // Fixed IDs: the catalogue raster; resolution-independent IDs: the caller's.
  for (const CompressionIdInfo& row : compressionIdCatalogue()) {
    const bool ri = isResolutionIndependentId(row.compressionId);
    // 1000 x 500 is even in both directions, so no chroma rounding alters it and the caller's
    // numbers must come back as they are.
    CompressedParams c = ri ? riFormat(row.compressionId, 1000, 500) : fixedFormat(row.compressionId);
    const UncompressedParams u = raster(4, 1, 0x2, 64);
    uint32_t width = 0, height = 0;
    ASSERT_EQ(KEL_GetRasterSize(&c, &u, 1, &width, &height), 0) << row.compressionId;
    EXPECT_EQ(width, ri ? 1000u : row.width) << row.compressionId;
    EXPECT_EQ(height, ri ? 500u : row.fieldCount * row.linesPerField) << row.compressionId;
    // Component type 4 in layout 0x2 takes 4 bytes per pixel, which ties the buffer size to the
    // raster just returned.
    EXPECT_EQ(KEL_GetUncompressedBufferSize(&c, &u, 1), width * 4 * height) << row.compressionId;
  }
}

TEST(RasterSize, WidthModeScaleChromaAndPacking) {
  // The odd 1921x1081 picture shows which directions each chroma format rounds: 4:2:0 drops both
  // to even numbers, 4:2:2 only the width, and 4:4:4 neither.
  CompressedParams c420 = riFormat(1273, 1921, 1081);
  c420.chromaRequest = 4;
  CompressedParams c422 = riFormat(1273, 1921, 1081);
  CompressedParams c444 = riFormat(1273, 1921, 1081);
  // For ID 1273 this chroma request is refused, so the case below expects InvalidValue instead of
  // a raster.
  c444.chromaRequest = 2;
  CompressedParams rgb = riFormat(1270, 1921, 1081);
  CompressedParams depth8 = riFormat(1270, 1920, 1080);
  depth8.bitDepth = 8;
  UncompressedParams coded = raster(1, 1, 0x2, 1);
  // Width mode 4 selects the coded width instead of the display width: 1440 instead of 1920 for
  // 1260, and 960 instead of 1280 for 1258.
  coded.widthMode = 4;
  UncompressedParams wrongSize = raster(1, 1, 0x2, 64);
  wrongSize.size = 45;
  CompressedParams wrongCompressedSize = fixedFormat(1235);
  wrongCompressedSize.size = 61;
  // Structure values 16 and 512 halve the lines at scale 1, but at scale 2 the 16 case gives
  // 960x540, so the lines are not halved twice. Component type 1024 raises the width to a multiple
  // of six after the chroma rounding: 1280 becomes 1284, while 1921 first drops to 1920, which is
  // already 320 x 6.
  const RasterCase rasterCases[] = {
      {fixedFormat(1241), raster(1, 1, 0x2, 1), 1, 0, 1920, 1080},
      {fixedFormat(1260), coded, 1, 0, 1440, 1080},
      {fixedFormat(1258), coded, 1, 0, 960, 720},
      {fixedFormat(1241), raster(1, 1, 0x2, 16), 1, 0, 1920, 540},
      {fixedFormat(1235), raster(1, 1, 0x2, 512), 1, 0, 1920, 540},
      {fixedFormat(1241), raster(1, 1, 0x2, 16), 2, 0, 960, 540},
      {fixedFormat(1241), raster(1, 1, 0x2, 16), 4, 0, 480, 270},
      {fixedFormat(1241), raster(1, 1, 0x2, 16), 3, 0, 1920, 1080},  // any other scale: unchanged
      {c420, raster(1, 1, 0x20000, 64), 1, 0, 1920, 1080},
      {c422, raster(1, 1, 0x2, 64), 1, 0, 1920, 1081},
      {c444, raster(1, 1, 0x2, 64), 1, InvalidValue, 0, 0},
      {rgb, raster(4, 2, 0x4, 64), 1, 0, 1921, 1081},  // 4:4:4 keeps odd sizes
      {riFormat(1272, 1921, 1080), raster(1024, 1, 0x2, 64), 1, 0, 1920, 1080},
      {riFormat(1272, 1280, 720), raster(1024, 1, 0x2, 64), 1, 0, 1284, 720},
      {fixedFormat(1250), raster(1024, 1, 0x2, 64), 2, 0, 642, 360},  // rounded after the scale
      {depth8, raster(4, 2, 0x4, 64), 1, InvalidValue, 0, 0},
      {riFormat(1273, 100, 50), raster(1, 1, 0x2, 64), 1, 0, 100, 50},  // not range-checked here
      {fixedFormat(1254), raster(1, 1, 0x2, 64), 1, 0, 1920, 1080},
      {fixedFormat(1236), raster(1, 1, 0x2, 64), 1, InvalidCompressionId, 0, 0},
      {fixedFormat(0x10000 + 1235), raster(1, 1, 0x2, 64), 1, 0, 1920, 1080},  // low 16 bits name the row
      {fixedFormat(1235), wrongSize, 1, IncompatibleRecordVersion, 0, 0},
      {wrongCompressedSize, raster(1, 1, 0x2, 64), 1, IncompatibleRecordVersion, 0, 0},
  };
  for (const RasterCase& rc : rasterCases) {
    // 7 is a marker that matches no expected raster. On failure both outputs must still hold it,
    // so a caller's variables are left untouched by a refused call.
    uint32_t width = 7, height = 7;
    EXPECT_EQ(KEL_GetRasterSize(&rc.c, &rc.u, rc.scale, &width, &height), rc.status) << rc.c.compressionId;
    EXPECT_EQ(width, rc.status == 0 ? rc.width : 7u) << rc.c.compressionId << " scale " << rc.scale;
    EXPECT_EQ(height, rc.status == 0 ? rc.height : 7u) << rc.c.compressionId << " scale " << rc.scale;
  }
}

TEST(RowBytes, PerLayoutAndComponentType) {
  // One layout and component type, with the pitch of the first plane and of the second.
  // Single-plane layouts expect 0 as the second pitch.
  struct RowCase {
    uint32_t colourLayout, componentType, width;
    uint32_t rowBytes, rowBytes2;
  };
  // Packed rows round up to whole groups of 16 bytes holding 12 samples. Layout 0x40 has three
  // samples per pixel, so 1281 pixels make 3843 samples, 321 groups and 5136 bytes. Layout 0x4 has
  // four, so 1280 pixels need 427 groups and 6832 bytes. Combinations without a row size give 0
  // for both planes.
  const RowCase rowCases[] = {
      {0x1, 1, 1920, 3840, 0},         {0x2, 1024, 1920, 5120, 0},    {0x4, 16, 1920, 15360, 0},
      {0x20000, 1, 1920, 1920, 960},   {0x100000, 4, 1920, 3840, 1920}, {0x20000, 1024, 1920, 2560, 1280},
      {0x40, 64, 1920, 5760, 0},       {0x80000, 8, 100, 800, 0},     {0x40000, 0x20000, 10, 60, 0},
      {0x8000, 4, 7, 28, 0},           {0x2, 1024, 3, 16, 0},         {0x20000, 1, 7, 7, 3},
      {0x2, 32, 1920, 0, 0},           {0x2, 2, 1920, 0, 0},          {0x3, 1, 1920, 0, 0},
      {0x40, 1024, 1281, 5136, 0},     {0x4, 1024, 1280, 6832, 0},  // packed: groups of 12 samples
  };
  for (const RowCase& rc : rowCases) {
    const UncompressedParams u = raster(rc.componentType, 1, rc.colourLayout, 64);
    EXPECT_EQ(KEL_GetRowBytes(rc.width, &u), rc.rowBytes) << std::hex << rc.colourLayout << " " << rc.componentType;
    EXPECT_EQ(KEL_GetRowBytes2(rc.width, &u), rc.rowBytes2) << std::hex << rc.colourLayout << " " << rc.componentType;
  }
  UncompressedParams wrongSize = raster(1, 1, 0x20000, 64);
  wrongSize.size = 47;
  EXPECT_EQ(KEL_GetRowBytes(1920, &wrongSize), 0u);
  EXPECT_EQ(KEL_GetRowBytes2(1920, &wrongSize), 0u);
  const UncompressedParams wide = raster(16, 2, 0x4, 64);
  // This raster takes 8 bytes per pixel, so 0x20000000 pixels come to 2^32 bytes, which would read
  // as 0 in 32 bits. A row too long to report gives the InvalidValue word, whereas a record of the
  // wrong size gives 0.
  EXPECT_EQ(KEL_GetRowBytes(0x20000000, &wide), kReportedInvalidValue);  // 2^32 bytes
  // A size is never one of the words the statuses -1013 to -1000 make: the
  // largest size reported lies below them.
  EXPECT_EQ(KEL_GetRowBytes(0x1FFFFF81, &wide), 0xFFFFFC08u);
  EXPECT_EQ(KEL_GetRowBytes(0x1FFFFF82, &wide), kReportedInvalidValue);  // 0xFFFFFC10 bytes
}

// Packed 10-bit rows are whole 16-byte groups of six pixels, at every width:
// the answer is the pitch that rowBytes 0 stands for, the row the buffer-size
// queries count, and a pitch that both handles take and code through. (A
// floor of width x 8 / 3 fell short of the group at widths that are not
// multiples of 6, and creation refused it with -1005.) Odd widths are no
// 4:2:2 picture, so only the queries are asked there.
TEST(RowBytes, Packed10RowsAreWholeGroupsOfSixPixels) {
  ASSERT_EQ(KEL_Initialize(), 0);
  struct Packed10Case {
    uint32_t width, rowBytes;
  };
  // Six pixels take 16 bytes: 256 and 258 pixels both need 43 groups, or 688 bytes, while 259
  // starts a 44th group and takes 704.
  const Packed10Case cases[] = {{258, 688},   {259, 704},   {260, 704},   {261, 704},  {256, 688},
                                {257, 688},   {1280, 3424}, {2048, 5472}, {1920, 5120}};
  constexpr uint32_t kLines = 120;
  for (const Packed10Case& pc : cases) {
    SCOPED_TRACE(pc.width);
    UncompressedParams u = raster(1024, 1, 0x2, 64);
    const uint32_t pitch = KEL_GetRowBytes(pc.width, &u);
    EXPECT_EQ(pitch, pc.rowBytes);
    EXPECT_EQ(KEL_GetUncompressedBufferSizeByRaster(pc.width, kLines, &u), pitch * kLines);
    if (pc.width % 2 != 0) continue;

    const CompressedParams c = riFormat(1271, pc.width, kLines);
    uint32_t rasterWidth = 0, rasterLines = 0;
    // The returned raster may be wider than the picture, since 256 becomes 258. Rounding up to a
    // whole group leaves the group count alone, so the pitch must not change.
    ASSERT_EQ(KEL_GetRasterSize(&c, &u, 1, &rasterWidth, &rasterLines), 0);
    EXPECT_EQ(KEL_GetRowBytes(rasterWidth, &u), pitch);
    EXPECT_EQ(KEL_GetUncompressedBufferSize(&c, &u, 1), pitch * kLines);

    // Encoded through the answer as rowBytes: the frame of rowBytes 0, and
    // decoded through it into exactly the reported buffer.
    const test::CodePlanes scene = test::naturalScene(pc.width, kLines, false);
    const std::vector<uint8_t> source = test::packed10Raster(scene, pitch);
    // Encoded while u still has the rowBytes that raster() set. The explicit pitch is stored in u
    // only afterwards, so the two frames come from the same source bytes and differ only in how
    // the pitch was given.
    const std::vector<uint8_t> computedPitchFrame = test::encodeRaster(c, u, source);
    u.rowBytes = pitch;
    const std::vector<uint8_t> frame = test::encodeRaster(c, u, source);
    // Two empty frames would compare equal, so the comparison below proves something only after
    // this check.
    ASSERT_FALSE(frame.empty());
    EXPECT_EQ(frame, computedPitchFrame);
    const test::GuardedDecode d = test::decodeGuarded(c, u, frame);
    ASSERT_EQ(d.createStatus, 0);
    ASSERT_EQ(d.decodeStatus, 0);
    EXPECT_TRUE(d.guardsIntact);
    // This must stop the test on a mismatch, because the next step reads pitch * kLines bytes from
    // the decoded raster.
    ASSERT_EQ(d.bytes, pitch * kLines);
    const double psnr = test::codePsnr(scene, test::packed10Planes(d.raster.data(), pc.width, kLines, pitch));
    EXPECT_GE(psnr, 50.0);  // measured 50.9 dB (258 pixels) to 55.9 dB (1280)
  }
}

TEST(UncompressedBufferSize, ByRaster) {
  struct BufferCase {
    UncompressedParams u;
    uint32_t width, height;
    uint32_t bytes;
  };
  // Component type 64 in layout 0x1 packs 1920 x 2 = 3840 samples at 5/4 byte each, giving rows of
  // 4800 bytes. The gap between fields is added once to the whole buffer, not once per line.
  UncompressedParams split = raster(64, 1, 0x1, 1);
  split.interfieldGap = 64;
  UncompressedParams pitched = raster(1, 1, 0x2, 1);
  pitched.rowBytes = 4096;
  pitched.interfieldGap = 16;
  UncompressedParams twoPlaneGap = raster(1, 1, 0x20000, 64);
  twoPlaneGap.interfieldGap = 4096;  // the two-plane layouts add no gap
  UncompressedParams twoPlanePitched = raster(1, 1, 0x20000, 64);
  twoPlanePitched.rowBytes = 2048;
  twoPlanePitched.rowBytes2 = 1024;
  UncompressedParams refused = raster(1, 1, 0x4, 64);  // an RGB layout on a YCbCr raster
  UncompressedParams wrongSize = raster(1, 1, 0x2, 64);
  wrongSize.size = 60;
  UncompressedParams halfFrame = raster(1, 1, 0x2, 512);  // sized at scale 2, which 512 needs
  // Layout 0x100000 counts its first pitch twice per line, hence 3840 + 960 for a first-plane row
  // of 1920 bytes. Layouts that are refused or unsupported, and records of the wrong size, give 0.
  const BufferCase bufferCases[] = {
      {raster(1, 1, 0x20000, 64), 1920, 1080, (1920 + 960) * 1080},
      {raster(1, 1, 0x100000, 64), 1920, 1080, (3840 + 960) * 1080},
      {split, 1920, 1080, 5 * 3840 / 4 * 1080 + 64},
      {pitched, 1920, 1080, 4096 * 1080 + 16},
      {twoPlaneGap, 1920, 1080, (1920 + 960) * 1080},
      {twoPlanePitched, 1920, 1080, (2048 + 1024) * 1080},
      {halfFrame, 960, 540, 1920 * 540},
      {refused, 1920, 1080, 0},
      {wrongSize, 1920, 1080, 0},
      {raster(1, 1, 0x200000, 64), 1920, 1080, 0},
  };
  for (const BufferCase& bc : bufferCases) {
    EXPECT_EQ(KEL_GetUncompressedBufferSizeByRaster(bc.width, bc.height, &bc.u), bc.bytes)
        << std::hex << bc.u.colourLayout;
  }
}

// Caller pitches and gaps are unbounded: the size must be computed without
// wrapping, a legitimate 2 GiB raster must be reported as it is, and a size
// beyond 32 bits must be refused rather than wrapped into a small one.
TEST(UncompressedBufferSize, SixtyFourBitArithmetic) {
  UncompressedParams rgba = raster(4, 2, 0x4, 64);
  // 16384 x 16384 pixels at 8 bytes are exactly 2^31 bytes. The top bit is set, so the result
  // would be negative as a signed number, yet it is a valid size.
  EXPECT_EQ(KEL_GetUncompressedBufferSizeByRaster(16384, 16384, &rgba), 0x80000000u);
  CompressedParams big = riFormat(1270, 16384, 16384);
  EXPECT_EQ(KEL_GetUncompressedBufferSize(&big, &rgba, 1), 0x80000000u);
  EXPECT_EQ(uncompressedBufferBytes(16384, 16384, rgba), uint64_t{0x80000000});

  UncompressedParams pitched = raster(1, 1, 0x2, 64);
  pitched.rowBytes = 0x80000000;
  EXPECT_EQ(KEL_GetUncompressedBufferSizeByRaster(1920, 2, &pitched), kReportedInvalidValue);
  pitched.rowBytes = 0x10000;
  // 0x10000 + 0xFFFFFFF0 is 0x10000FFF0, which in 32 bits would shrink to 0xFFF0, less than the
  // single row itself.
  pitched.interfieldGap = 0xFFFFFFF0;
  EXPECT_EQ(KEL_GetUncompressedBufferSizeByRaster(1920, 1, &pitched), kReportedInvalidValue);
  // Sizes up to the status words are sizes; from the first of them on, a
  // status is all that can be told.
  pitched.interfieldGap = 0;
  const uint32_t largest = static_cast<uint32_t>(KEL_ERROR_ALPHA_FORBIDDEN) - 1;
  pitched.rowBytes = largest;
  EXPECT_EQ(KEL_GetUncompressedBufferSizeByRaster(1920, 1, &pitched), largest);
  // The sizes tried here equal status words, up to 0xFFFFFFFF. Each must come back as
  // InvalidValue, so a caller never takes a size for some other error.
  for (const int32_t status : {int32_t{KEL_ERROR_ALPHA_FORBIDDEN}, int32_t{KEL_ERROR_INCOMPATIBLE_RECORD_VERSION},
                               int32_t{KEL_ERROR_INVALID_VALUE}, int32_t{KEL_ERROR_UNEXPECTED}, int32_t{-1}}) {
    pitched.rowBytes = static_cast<uint32_t>(status);
    EXPECT_EQ(KEL_GetUncompressedBufferSizeByRaster(1920, 1, &pitched), kReportedInvalidValue) << status;
  }
  UncompressedParams twoPlane = raster(1, 1, 0x100000, 64);
  twoPlane.rowBytes = 0x80000000;
  twoPlane.rowBytes2 = 16;
  EXPECT_EQ(KEL_GetUncompressedBufferSizeByRaster(1920, 1, &twoPlane), kReportedInvalidValue);
  // Twice the first pitch plus the second is 2 x 0x80000000 + 16 = 0x100000010. The helper keeps
  // the full value, and the query turns it into a status where a cut to 32 bits would report 16.
  EXPECT_EQ(uncompressedBufferBytes(1920, 1, twoPlane), uint64_t{0x100000010});
}

TEST(RowPitches, ChosenFromTheCompletedChromaFormat) {
  // One set of caller pitches and the pair that should result. On a failing status the pair is not
  // compared, so those rows leave it empty.
  struct PitchCase {
    ValidationMode mode;
    CompressedParams c;
    UncompressedParams u;
    uint32_t rowBytes, rowBytes2;
    int32_t status;
    RowPitches pitches;
  };
  CompressedParams stale = fixedFormat(1235);
  stale.chromaRequest = 4;  // ignored for a fixed-raster ID, and often stale
  CompressedParams c420 = riFormat(1271, 1920, 1080);
  c420.chromaRequest = 4;
  const UncompressedParams yuv16 = raster(16, 1, 0x2, 64);
  const UncompressedParams yuv8 = raster(1, 1, 0x2, 64);
  const UncompressedParams twoPlane = raster(4, 1, 0x20000, 64);
  // A 16-bit pitch must be a multiple of 16: 7688 is 480 x 16 + 8 and is refused with a status
  // that depends on the mode, while 7696 passes. A second pitch is dropped for one-plane layouts
  // and also when rowBytes is 0, as with 5000. If only the second is 0, it is computed from the
  // width.
  const PitchCase pitchCases[] = {
      {ValidationMode::Encode, stale, yuv16, 7688, 77, CodecEncodeRowBytesUnaligned, {}},
      {ValidationMode::Decode, stale, yuv16, 7688, 77, CodecDecodeRowBytesUnaligned, {}},
      {ValidationMode::Encode, stale, yuv16, 7696, 77, 0, {7696, 0}},
      {ValidationMode::Decode, stale, yuv8, 3842, 77, 0, {3842, 0}},  // unaligned 8-bit pitch accepted
      {ValidationMode::Decode, stale, yuv8, 0, 77, 0, {3840, 0}},
      {ValidationMode::Decode, c420, twoPlane, 3842, 1922, 0, {3842, 1922}},
      {ValidationMode::Decode, c420, twoPlane, 3840, 0, 0, {3840, 1920}},
      {ValidationMode::Encode, c420, twoPlane, 0, 5000, 0, {3840, 1920}},
      {ValidationMode::Decode, c420, raster(8, 1, 0x20000, 64), 3840, 1920, CodecUncompressedValidationError, {}},
      {ValidationMode::Encode, fixedFormat(1235), raster(1024, 1, 0x2, 64), 0, 0, 0, {5120, 0}},
  };
  for (const PitchCase& pc : pitchCases) {
    CompressionIdInfo info{};
    // The chroma format must come from this lookup and not from the caller's request. For the
    // fixed ID 1235 the request of 4 is ignored, and using it directly would judge the 0x2 layout
    // against the wrong format.
    ASSERT_EQ(loadCompressionIdInfo(info, pc.c.compressionId, pc.c.width, pc.c.height, pc.c.bitDepth,
                                    pc.c.chromaRequest),
              0);
    UncompressedParams u = pc.u;
    u.rowBytes = pc.rowBytes;
    u.rowBytes2 = pc.rowBytes2;
    // Starts from 1 and 1, which no case expects, so a successful call that left either pitch
    // unwritten would fail the comparison.
    RowPitches pitches{1, 1};
    EXPECT_EQ(resolveRowPitches(pc.mode, u, info.chromaFormat, 1920, pitches), pc.status)
        << pc.c.compressionId << " " << pc.rowBytes;
    if (pc.status == 0) {
      EXPECT_EQ(pitches.rowBytes, pc.pitches.rowBytes) << pc.c.compressionId << " " << pc.rowBytes;
      EXPECT_EQ(pitches.rowBytes2, pc.pitches.rowBytes2) << pc.c.compressionId << " " << pc.rowBytes;
    }
  }
}

}  // namespace
}  // namespace kelzi
