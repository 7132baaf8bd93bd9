/*
 * Checks which pairs of compressed and uncompressed records the encoder and decoder accept, and
 * which status comes back when a pair breaks several rules at once. The table tests build a
 * Records value with small helpers, change a few fields and send it through run(), which does the
 * whole check for one direction. The later tests call the steps themselves: loading fills a
 * CompressionIdInfo, parsing fills a RasterDescription, and validation needs both, so load and
 * parse must succeed first. Expected statuses are exact, so reordering the checks can fail a test
 * even if the same records are still refused.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "api/format_validation.h"
#include "common/status_text.h"
#include "support/records.h"
#include "tables/format_codes.h"

namespace kelzi {
namespace {

using test::fixedFormat;
using test::raster;
using test::riFormat;

// One complete input of a check. It is an aggregate, so Records{c, u} leaves the last two members
// at their defaults, and the order of the members matters to the brace lists below.
struct Records {
  CompressedParams c;
  UncompressedParams u;
  // Decode scale divisor: 2 halves the width and 4 quarters it. run() ignores it when encoding.
  uint32_t scale = 1;
  // Whether the decoder is asked for the alpha plane. This is separate from c.alpha, which says
  // that the frame carries one.
  bool decodeAlpha = false;
};

// One table row: the same records are checked in both directions, because the two often differ.
// For example, an 8-bit raster for a 10-bit ID is refused by the encoder and accepted by the
// decoder.
struct Case {
  std::string name;
  Records records;
  int32_t encodeStatus;
  int32_t decodeStatus;
};

// Returns just the status; the description and info that the check fills are dropped here. Tests
// that need to look at them call checkHandleRecords or its steps directly.
int32_t run(ValidationMode mode, const Records& r) {
  RasterDescription description;
  CompressionIdInfo info{};
  // The encoder has no scale, so it gets 1 whatever the case says. That is why a case with decode
  // scale 3 or 0 can still expect status 0 from the encoder.
  return checkHandleRecords(mode, r.c, r.u, mode == ValidationMode::Encode ? 1 : r.scale, r.decodeAlpha,
                            description, info);
}

// Takes both records by value, so a change made for one case cannot leak into the shared raster
// constants or into another case. Leaving out the change gives an empty function, which is tested
// before the call because calling an empty std::function throws.
Records with(CompressedParams c, UncompressedParams u, std::function<void(Records&)> change = {}) {
  Records r{c, u};
  if (change) change(r);
  return r;
}

// The arguments of raster() are component type, raster colour model, colour layout and frame
// layout, in that order. Several are plain small integers, so a swapped pair would still compile.
const UncompressedParams kYuv10 = raster(4, 1, 0x2, 64);            // 10-in-16 4:2:2, progressive
const UncompressedParams kYuv8Interlaced = raster(1, 1, 0x2, 1);    // 8-bit 4:2:2, both fields
const UncompressedParams kRgba16 = raster(4, 2, 0x4, 64);           // RGBA, may carry alpha
const UncompressedParams kYuvaPacked = raster(4, 1, 0x40000, 64);   // YCbCr + alpha, alpha required
const UncompressedParams kTwoPlane420 = raster(1, 1, 0x20000, 64);  // 8-bit 4:2:0 in two planes

// A resolution-independent 1080-line format whose frames carry alpha. It does not ask for the
// alpha to be decoded: a case that wants this also sets decodeAlpha, otherwise the decoder may
// accept a raster without alpha, as it does for 1271 with kYuv10.
CompressedParams alphaFormat(uint32_t id) {
  CompressedParams c = riFormat(id, 1920, 1080);
  c.alpha = 1;
  return c;
}

// Each case names the step that refuses it; expected statuses for the encoder
// and the decoder (scale and decodeAlpha only matter to the decoder).
std::vector<Case> cases() {
  // The encoder's status comes first, then the decoder's; both are int32_t, so a swap compiles
  // silently. Many rows are near twins, one accepted and one refused, that differ in a single
  // property, so when adding a refusal keep the other fields valid or an earlier step may answer
  // instead.
  return {
      {"valid 10-bit raster", with(fixedFormat(1235), kYuv10), 0, 0},
      {"8-bit raster for a 10-bit ID", with(fixedFormat(1235), test::yuv8Progressive()), PrecisionTooLow, 0},
      {"12-bit ID refuses 10-bit raster",
       with(riFormat(1271, 1920, 1080), kYuv10, [](Records& r) { r.c.bitDepth = 12; }), PrecisionTooLow, 0},
      {"12-bit ID takes 12-in-16",
       with(riFormat(1271, 1920, 1080), raster(0x20000, 1, 0x2, 64), [](Records& r) { r.c.bitDepth = 12; }), 0, 0},
      {"component type 32", with(fixedFormat(1235), raster(32, 1, 0x2, 64)), InvalidUncompressedParams,
       InvalidUncompressedParams},
      {"component type 0", with(fixedFormat(1235), raster(0, 1, 0x2, 64)), InvalidUncompressedParams,
       InvalidUncompressedParams},
      {"unknown layout above 0x1000", with(fixedFormat(1235), raster(4, 1, 0x200000, 64)), UnexpectedError,
       UnexpectedError},
      {"unknown layout at or below 0x1000", with(fixedFormat(1235), raster(4, 1, 0x3, 64)),
       InvalidUncompressedParams, InvalidUncompressedParams},
      {"parse failure comes before an unknown ID", with(fixedFormat(1236), raster(4, 1, 0x200000, 64)),
       UnexpectedError, UnexpectedError},
      {"unknown ID", with(fixedFormat(1236), kYuv10), InvalidCompressionId, InvalidCompressionId},
      {"YCbCr model refuses RGB layout", with(fixedFormat(1235), raster(4, 1, 0x4, 64)), InvalidUncompressedParams,
       InvalidUncompressedParams},
      {"RGB variant needs 0x4000", with(fixedFormat(1256), raster(4, 2, 0x40, 64), [](Records& r) {
         // The tag and model below match the accepted case "1256 coded as RGB", and so does the
         // raster, so the refusal can come from this variant alone.
         r.u.layoutVariant = 8;
         r.c.colourTag = 1;
         r.c.colourModel = 2;
       }),
       InvalidUncompressedParams, InvalidUncompressedParams},
      {"other raster models accept every layout", with(fixedFormat(1235), raster(4, 7, 0x2, 64)), 0, 0},
      {"interlaced ID refuses a progressive layout", with(fixedFormat(1241), raster(4, 1, 0x2, 64)),
       InvalidUncompressedParams, InvalidUncompressedParams},
      {"progressive ID refuses a field layout", with(fixedFormat(1235), raster(4, 1, 0x2, 1)),
       InvalidUncompressedParams, InvalidUncompressedParams},
      {"interlaced ID with field pair", with(fixedFormat(1242), kYuv8Interlaced), 0, 0},
      {"fixed ID refuses 12-in-16", with(fixedFormat(1235), raster(0x20000, 1, 0x2, 64)),
       InvalidUncompressedParams, InvalidUncompressedParams},
      {"RGB layouts only for 1256 and 1270", with(fixedFormat(1235), raster(4, 2, 0x40, 64)),
       InvalidUncompressedParams, InvalidUncompressedParams},
      {"4:2:2 RI ID refuses RGB", with(riFormat(1271, 1920, 1080), kRgba16), InvalidUncompressedParams,
       InvalidUncompressedParams},
      {"1270 refuses 4:2:2 layouts", with(riFormat(1270, 1920, 1080), kYuv10), InvalidUncompressedParams,
       InvalidUncompressedParams},
      {"1270 with RGB", with(riFormat(1270, 1920, 1080), kRgba16), 0, 0},
      {"half scale needs 8-bit samples",
       with(fixedFormat(1235), raster(4, 1, 0x2, 512), [](Records& r) { r.scale = 2; }), InvalidUncompressedParams,
       InvalidUncompressedParams},
      {"half scale decode of a half-frame layout",
       with(fixedFormat(1237), raster(1, 1, 0x2, 512), [](Records& r) { r.scale = 2; }), InvalidUncompressedParams,
       0},
      {"quarter scale decode",
       with(fixedFormat(1237), raster(1, 1, 0x2, 1024), [](Records& r) { r.scale = 4; }), InvalidUncompressedParams,
       0},
      {"half scale refuses the whole-frame layout",
       with(fixedFormat(1237), raster(1, 1, 0x2, 64), [](Records& r) { r.scale = 2; }), 0,
       InvalidUncompressedParams},
      {"4:2:0 raster needs even lines",
       with(riFormat(1271, 1920, 1081), kTwoPlane420, [](Records& r) { r.c.chromaRequest = 4; }),
       InvalidUncompressedParams, InvalidUncompressedParams},
      {"4:2:2 raster needs an even width", with(riFormat(1272, 1921, 1080), test::yuv8Progressive()),
       InvalidUncompressedParams, InvalidUncompressedParams},
      {"4:2:0 format with a 4:2:2 raster",
       with(riFormat(1272, 1920, 1080), test::yuv8Progressive(), [](Records& r) { r.c.chromaRequest = 4; }),
       InvalidValue, InvalidValue},
      {"a layout failure comes before the chroma mismatch",
       with(riFormat(1272, 1920, 1080), raster(32, 1, 0x2, 64), [](Records& r) { r.c.chromaRequest = 4; }),
       InvalidUncompressedParams, InvalidUncompressedParams},
      {"4:2:2 format with a 4:2:0 raster", with(riFormat(1272, 1920, 1080), kTwoPlane420), InvalidValue,
       InvalidValue},
      {"chroma request 3", with(riFormat(1272, 1920, 1080), test::yuv8Progressive(),
                                [](Records& r) { r.c.chromaRequest = 3; }),
       InvalidValue, InvalidValue},
      {"1270 with 8-bit depth", with(riFormat(1270, 1920, 1080), kRgba16, [](Records& r) { r.c.bitDepth = 8; }),
       InvalidValue, InvalidValue},
      {"RI ID refuses split 10-bit", with(riFormat(1272, 1920, 1080), raster(64, 1, 0x2, 64)),
       InvalidUncompressedParams, InvalidUncompressedParams},
      {"fixed ID refuses colour tag 2", with(fixedFormat(1235), kYuv10, [](Records& r) { r.c.colourTag = 2; }),
       InvalidUncompressedParams, InvalidUncompressedParams},
      {"1256 from the HD maker", with(fixedFormat(1256), raster(4, 2, 0x40, 64)), InvalidUncompressedParams, 0},
      {"1256 coded as RGB", with(fixedFormat(1256), raster(4, 2, 0x40, 64), [](Records& r) {
         // These two fields are the difference from the case above, where the same raster is
         // refused by the encoder and accepted by the decoder. With them both directions return 0.
         r.c.colourTag = 1;
         r.c.colourModel = 2;
       }),
       0, 0},
      {"fixed ID refuses YCbCr coding of layout 0x2000",
       with(fixedFormat(1256), raster(4, 1, 0x2000, 64), [](Records& r) { r.c.colourModel = 1; }),
       InvalidUncompressedParams, InvalidUncompressedParams},
      {"16-bit only for 1256", with(riFormat(1270, 1920, 1080), raster(16, 2, 0x4, 64)), InvalidUncompressedParams,
       InvalidUncompressedParams},
      {"16-bit for 1256", with(fixedFormat(1256), raster(16, 2, 0x40, 64), [](Records& r) {
         // RGB coding is set here for the same reason as in the 10-bit case, so that the 16-bit
         // component type is the property under test.
         r.c.colourTag = 1;
         r.c.colourModel = 2;
       }),
       0, 0},
      {"alpha plane needs an alpha layout", with(alphaFormat(1271), kYuv10, [](Records& r) { r.decodeAlpha = true; }),
       InvalidUncompressedParams, InvalidUncompressedParams},
      {"alpha-required layout without alpha", with(riFormat(1274, 1920, 1080), kYuvaPacked),
       InvalidUncompressedParams, InvalidUncompressedParams},
      {"alpha on the lowest-rate ID", with(alphaFormat(1274), kYuvaPacked, [](Records& r) { r.decodeAlpha = true; }),
       AlphaForbidden, 0},
      {"alpha not decoded frees the layout", with(alphaFormat(1271), kYuv10), InvalidUncompressedParams, 0},
      {"lossless alpha needs 1270", with(alphaFormat(1271), kYuvaPacked, [](Records& r) {
         // Lossless alpha also needs variableSize, so it is set here to leave the ID as the reason
         // for the refusal.
         r.c.losslessAlpha = 1;
         r.c.variableSize = 1;
         r.decodeAlpha = true;
       }),
       LosslessAlphaNotAllowed, LosslessAlphaNotAllowed},
      {"lossless alpha needs unpadded frames",
       with(alphaFormat(1270), kRgba16, [](Records& r) { r.c.losslessAlpha = 1; }), LosslessAlphaNotAllowed,
       LosslessAlphaNotAllowed},
      {"lossless alpha on 1270, unpadded", with(alphaFormat(1270), kRgba16, [](Records& r) {
         // Setting variableSize as well is what turns the refusal of the case above into status 0.
         r.c.losslessAlpha = 1;
         r.c.variableSize = 1;
       }),
       0, 0},
      {"lossless check comes before the lowest-rate alpha check",
       with(alphaFormat(1274), kYuvaPacked, [](Records& r) { r.c.losslessAlpha = 1; }), LosslessAlphaNotAllowed,
       LosslessAlphaNotAllowed},
      {"decoded alpha refuses reduced scale", with(alphaFormat(1270), raster(1, 2, 0x4, 512), [](Records& r) {
         // The case after this one has the same records and scale without decodeAlpha, and there
         // the decoder returns 0. The encoder refuses both, since it runs at scale 1 and does not
         // take frame layout 512.
         r.scale = 2;
         r.decodeAlpha = true;
       }),
       InvalidUncompressedParams, InvalidUncompressedParams},
      {"reduced scale without decoded alpha",
       with(alphaFormat(1270), raster(1, 2, 0x4, 512), [](Records& r) { r.scale = 2; }), InvalidUncompressedParams,
       0},
      {"precision comes before the lossless alpha check",
       with(riFormat(1271, 1920, 1080), kYuvaPacked, [](Records& r) {
         // Breaks two rules at once for the encoder: a 12-bit format with a 10-bit raster, and
         // lossless alpha on an ID other than 1270. The encoder reports the precision; the decoder
         // accepts lower raster precision, so it goes on to the alpha rule and reports that.
         r.c.bitDepth = 12;
         r.c.alpha = 1;
         r.c.losslessAlpha = 1;
         r.decodeAlpha = true;
       }),
       PrecisionTooLow, LosslessAlphaNotAllowed},
      {"frame layout 8 is never accepted", with(fixedFormat(1241), raster(4, 1, 0x2, 8)), InvalidUncompressedParams,
       InvalidUncompressedParams},
      {"decode scale 3", with(fixedFormat(1242), raster(1, 1, 0x2, 16), [](Records& r) { r.scale = 3; }), 0,
       InvalidValue},
      // A pair with no frame code: the encoder would write the invalid code, a
      // decoder would take only RGB-coded frames (none of 1271 to 1274; 1270's
      // decoder keeps taking them).
      {"RI records refuse a colour tag with no frame code",
       with(riFormat(1271, 1920, 1080), kYuv10, [](Records& r) { r.c.colourTag = 3; }), InvalidValue, InvalidValue},
      {"RI records refuse colour tag 0", with(riFormat(1272, 1920, 1080), kYuv10, [](Records& r) { r.c.colourTag = 0; }),
       InvalidValue, InvalidValue},
      {"1270 encoder refuses colour tag 4 with RGB coding", with(riFormat(1270, 1920, 1080), kRgba16, [](Records& r) {
         // Tag 4 together with RGB coding stops the encoder but not the decoder, whereas the tag
         // and model refusals for 1271 and 1272 above apply in both directions.
         r.c.colourTag = 4;
         r.c.colourModel = 2;
       }),
       InvalidValue, 0},
      {"1270 encoder refuses a colour model other than 1 and 2", with(riFormat(1270, 1920, 1080), kRgba16, [](Records& r) {
         r.c.colourTag = 1;
         r.c.colourModel = 0;
       }),
       InvalidValue, 0},
      {"RI colour tag 8", with(riFormat(1271, 1920, 1080), kYuv10, [](Records& r) { r.c.colourTag = 8; }), 0, 0},
      {"decode scale 0", with(fixedFormat(1242), raster(1, 1, 0x2, 16), [](Records& r) { r.scale = 0; }), 0,
       InvalidValue},
      {"decode scale 3 on a whole-frame layout fails its layout first",
       with(fixedFormat(1235), kYuv10, [](Records& r) { r.scale = 3; }), 0, InvalidUncompressedParams},
  };
}

// EXPECT rather than ASSERT lets the remaining cases run after a mismatch, and the printed name
// tells which row and direction failed.
TEST(FormatValidation, StepsInOrder) {
  for (const Case& c : cases()) {
    EXPECT_EQ(run(ValidationMode::Encode, c.records), c.encodeStatus) << "encode: " << c.name;
    EXPECT_EQ(run(ValidationMode::Decode, c.records), c.decodeStatus) << "decode: " << c.name;
  }
}

// Custom levels: the converters divide by the luma range and the excursion and
// shift by their bit lengths, so a range below 3 or an excursion below 2 where
// it is used must be refused.
TEST(FormatValidation, CustomLevels) {
  // The levels are 16-bit code values. The range is white minus black, and the excursion is the
  // chroma scale tested separately from it.
  struct LevelCase {
    uint16_t black, white, excursion;
    uint32_t colourLayout;  // 0x2: subsampled chroma; 0x40000 is not used here
    uint32_t colourModel;   // of the compressed record (the encoder uses the excursion only for 1)
    int32_t encodeStatus, decodeStatus;
  };
  // The second row sits on both lower limits: 4099 - 4096 gives a range of 3, with an excursion of
  // 2. The third row drops the range to 2 and keeps a good excursion, and the fifth has black
  // above white. The last two use the full range of 65535, so their results depend on the
  // excursion alone.
  const LevelCase levelCases[] = {
      {4096, 60160, 28672, 0x2, 1, 0, 0},
      {4096, 4099, 2, 0x2, 1, 0, 0},
      {4096, 4098, 28672, 0x2, 1, InvalidValue, InvalidValue},  // range 2: the luma shift would be negative
      {4096, 4097, 28672, 0x2, 1, InvalidValue, InvalidValue},
      {60160, 4096, 28672, 0x2, 1, InvalidValue, InvalidValue},
      {0, 65535, 1, 0x2, 1, InvalidValue, InvalidValue},
      {0, 65535, 0, 0x2, 2, 0, InvalidValue},  // the encoder ignores it for RGB coding
  };
  for (const LevelCase& lc : levelCases) {
    // Component type 8 is the one that reads the custom levels; with another type these rows would
    // not test them.
    UncompressedParams u = raster(8, 1, lc.colourLayout, 64);
    u.blackLevel = lc.black;
    u.whiteLevel = lc.white;
    u.chromaExcursion = lc.excursion;
    CompressedParams c = fixedFormat(1235);
    // Changes how the frame is coded, not the raster. In the last row model 2 makes the encoder
    // skip the excursion check, while the decoder still refuses an excursion of 0 for this
    // subsampled layout.
    c.colourModel = lc.colourModel;
    Records r{c, u};
    EXPECT_EQ(run(ValidationMode::Encode, r), lc.encodeStatus) << lc.black << "/" << lc.white << "/" << lc.excursion;
    EXPECT_EQ(run(ValidationMode::Decode, r), lc.decodeStatus) << lc.black << "/" << lc.white << "/" << lc.excursion;
  }

  // A full-resolution raster does not use the excursion when decoding an
  // RGB-coded frame; it takes the Cb and Cr of a YCbCr-coded 4:4:4 frame, scaled
  // by the excursion, which must then be usable.
  UncompressedParams rgb = raster(8, 2, 0x4, 64);
  // Zero is unusable as a divisor, so the two checks below show whether the excursion is looked
  // at.
  rgb.chromaExcursion = 0;
  CompressedParams rgbCoded = riFormat(1270, 1920, 1080);
  rgbCoded.colourModel = 2;
  EXPECT_EQ(run(ValidationMode::Decode, Records{rgbCoded, rgb}), 0);
  // Raster and ID are those of the line above; the coded colour model makes the difference.
  EXPECT_EQ(run(ValidationMode::Decode, Records{riFormat(1270, 1920, 1080), rgb}), InvalidValue);

  // Other component types ignore the levels.
  UncompressedParams plain = kYuv10;
  // Equal levels give a range of 0, and with the zero excursion below this would fail twice for
  // component type 8. The raster here is type 4, so the encoder returns 0.
  plain.blackLevel = 5;
  plain.whiteLevel = 5;
  plain.chromaExcursion = 0;
  EXPECT_EQ(run(ValidationMode::Encode, Records{fixedFormat(1235), plain}), 0);
}

// A caller pitch shorter than one row of the raster would make every later row
// overrun the buffer that the size query sized from it.
TEST(FormatValidation, RowPitchMustHoldARow) {
  // One pitch pair and the status expected from the decoder, and from the encoder too where the
  // scale is 1.
  struct PitchCase {
    CompressedParams c;
    UncompressedParams u;
    uint32_t scale;
    // Bytes per line of the first and second plane. A zero rowBytes2 asks for the computed pitch,
    // so it is not treated as too short.
    uint32_t rowBytes, rowBytes2;
    int32_t status;
  };
  CompressedParams c420 = riFormat(1271, 1920, 1080);
  // Makes the format match the two-plane 4:2:0 raster. A chroma mismatch is reported as
  // InvalidValue, the same status as a short pitch, so without this line the refused rows could
  // pass for the wrong reason.
  c420.chromaRequest = 4;
  // The rows come in pairs around the smallest pitch that fits. An 8-bit 4:2:2 line of 1920 pixels
  // takes 1920 * 2 = 3840 bytes, so 3840 passes and 3839 fails; at half scale 960 * 2 = 1920 is
  // the limit. For 1259 a pitch of 2880 would hold 1440 pixels, which is not enough for the raster
  // line. The 4:2:0 rows test the two planes one at a time, with the other pitch kept valid.
  const PitchCase pitchCases[] = {
      {fixedFormat(1237), test::yuv8Progressive(), 1, 3840, 0, 0},
      {fixedFormat(1237), test::yuv8Progressive(), 1, 3839, 0, InvalidValue},
      {fixedFormat(1237), test::yuv8Progressive(), 1, 1922, 0, InvalidValue},
      {fixedFormat(1237), raster(1, 1, 0x2, 512), 2, 1920, 0, 0},  // half scale: 960 pixels
      {fixedFormat(1237), raster(1, 1, 0x2, 512), 2, 1919, 0, InvalidValue},
      {fixedFormat(1259), raster(1, 1, 0x2, 64), 1, 3840, 0, 0},  // resampled: the full width
      {fixedFormat(1259), raster(1, 1, 0x2, 64), 1, 2880, 0, InvalidValue},
      {c420, raster(4, 1, 0x20000, 64), 1, 3840, 1920, 0},
      {c420, raster(4, 1, 0x20000, 64), 1, 3840, 1919, InvalidValue},
      {c420, raster(4, 1, 0x20000, 64), 1, 3839, 1920, InvalidValue},
      {c420, raster(4, 1, 0x20000, 64), 1, 3840, 0, 0},  // computed second pitch
  };
  for (const PitchCase& pc : pitchCases) {
    UncompressedParams u = pc.u;
    u.rowBytes = pc.rowBytes;
    u.rowBytes2 = pc.rowBytes2;
    Records r{pc.c, u, pc.scale};
    EXPECT_EQ(run(ValidationMode::Decode, r), pc.status)
        << pc.c.compressionId << " rowBytes " << pc.rowBytes << "/" << pc.rowBytes2;
    // Rows at half scale use frame layout 512, which the encoder refuses for another reason, so
    // their status does not apply to it.
    if (pc.scale == 1) {
      EXPECT_EQ(run(ValidationMode::Encode, r), pc.status) << pc.c.compressionId;
    }
  }
}

// A resolution-independent 4:2:2 ID whose info does not carry 4:2:2 or 4:2:0
// (the load never produces one; the check stands on its own).
TEST(FormatValidation, ChromaFormatOfALoadedRow) {
  // Runs load, parse and validation one by one, because the info has to be altered between the
  // load and the validation.
  CompressionIdInfo info{};
  ASSERT_EQ(loadCompressionIdInfo(info, 1272, 1920, 1080, 8, 1), 0);
  const CompressedParams c = riFormat(1272, 1920, 1080);
  const UncompressedParams u = test::yuv8Progressive();
  RasterDescription d;
  ASSERT_EQ(parseRasterDescription(d, u.componentType, u.colourLayout, u.widthMode, 1, u.frameLayout), 0);
  // Confirms that the untouched info passes, so the refusals below are due to the changed chroma
  // format.
  EXPECT_EQ(validateEncodeFormat(info, d, c, u), 0);
  info.chromaFormat = kChroma444;
  EXPECT_EQ(validateEncodeFormat(info, d, c, u), InvalidUncompressedParams);
  EXPECT_EQ(validateDecodeFormat(info, d, c, u, 1, false), InvalidUncompressedParams);
}

// The encoder's profile check runs between the load and the validation, and
// its status wins over theirs.
TEST(FormatValidation, PolicyCheckRunsAfterTheLoad) {
  // Both are outputs of checkHandleRecords and are reused by the three calls; the checks at the
  // end read what the last, successful call left in them.
  RasterDescription d;
  CompressionIdInfo info{};
  auto refuse = [](const CompressedParams&, const UncompressedParams&) -> int32_t { return NewProfileInOldWorkflow; };
  auto pass = [](const CompressedParams&, const UncompressedParams&) -> int32_t { return 0; };
  // A layout the parser rejects with UnexpectedError, so there is a later failure for the policy
  // status to win over.
  const UncompressedParams badLayout = raster(4, 1, 0x200000, 64);
  EXPECT_EQ(checkHandleRecords(ValidationMode::Encode, fixedFormat(1235), badLayout, 1, false, d, info, refuse),
            NewProfileInOldWorkflow);
  // With a policy that passes, the same records fail on the layout. This shows that the status
  // above really hid another failure.
  EXPECT_EQ(checkHandleRecords(ValidationMode::Encode, fixedFormat(1235), badLayout, 1, false, d, info, pass),
            UnexpectedError);
  EXPECT_EQ(checkHandleRecords(ValidationMode::Encode, fixedFormat(1235), kYuv10, 1, false, d, info, pass), 0);
  EXPECT_EQ(d.videoFormat, 64u);  // taken from the loaded row
  EXPECT_EQ(info.compressionId, 1235u);
}

// The parser knows nothing of the compression ID. A low code it has no mapping for, such as 0x100,
// is passed through with zero sampling and chroma code and status 0, which leaves the refusal to
// validation; an unknown code above 0x1000 fails at once.
TEST(FormatValidation, ParseMapsLayoutsAndKeepsUnknownLowCodes) {
  struct ParseCase {
    uint32_t colourLayout, pixelLayout, sampling, chromaCode;
    int32_t status;
  };
  // Several layouts share one pixel layout: 0x2000 and 0x4000 both become 0x40, and 0x8000 becomes
  // 0x1. The last row checks what is left in the description after a failure.
  const ParseCase parseCases[] = {
      {0x2, 0x2, 8, 1, 0},          {0x4, 0x4, 2, 4, 0},          {0x2000, 0x40, 2, 2, 0},
      {0x4000, 0x40, 2, 2, 0},      {0x8000, 0x1, 8, 1, 0},       {0x20000, 0x2000, 8, 256, 0},
      {0x40000, 0x4000, 8, 1, 0},   {0x80000, 0x8000, 2, 2, 0},   {0x100000, 0x10000, 8, 256, 0},
      {0x1000, 0x1000, 2, 4, 0},    {0x100, 0x100, 0, 0, 0},      {0x200000, 0, 0, 0, UnexpectedError},
  };
  for (const ParseCase& pc : parseCases) {
    // A fresh description for every row, so values from an earlier success cannot hide fields that
    // a failing parse leaves unset.
    RasterDescription d;
    // The arguments after the description are component type 4, the layout, width mode 4, scale 2
    // and frame layout 512.
    EXPECT_EQ(parseRasterDescription(d, 4, pc.colourLayout, 4, 2, 512), pc.status) << std::hex << pc.colourLayout;
    EXPECT_EQ(d.pixelLayout, pc.pixelLayout) << std::hex << pc.colourLayout;
    EXPECT_EQ(d.sampling, pc.sampling) << std::hex << pc.colourLayout;
    EXPECT_EQ(d.chromaCode, pc.chromaCode) << std::hex << pc.colourLayout;
    // From here to the fixed words the values are expected even for the failing row, so a
    // description is partly filled after an error and its contents do not tell success from
    // failure.
    EXPECT_EQ(d.scale, 2u);
    EXPECT_EQ(d.frameLayout, 512u);
    EXPECT_EQ(d.fixedWordA, 1u);
    EXPECT_EQ(d.fixedWordB, 1u);
    EXPECT_EQ(d.fixedWordC, 16u);
    // These two are filled on success alone; after the failing row they are still zero.
    EXPECT_EQ(d.componentType, pc.status == 0 ? 4u : 0u);
    EXPECT_EQ(d.widthMode, pc.status == 0 ? 4u : 0u);
  }
}

TEST(FormatValidation, LoadCompletesAResolutionIndependentRowOnly) {
  CompressionIdInfo info{};
  // The arguments are the ID, width, lines, bit depth and chroma request. Width and lines are
  // stored in the info because the catalogue row of this ID has none of its own.
  ASSERT_EQ(loadCompressionIdInfo(info, 1273, 1280, 720, 9, 4), 0);
  EXPECT_EQ(info.compressionId, 1273u);
  for (uint32_t w : {info.width, info.rasterWidth, info.codedWidth}) EXPECT_EQ(w, 1280u);
  // Despite the field names, the line counts hold the full 720 lines for this ID and are not
  // halved.
  for (uint32_t h : {info.linesPerField, info.queryLinesPerField, info.codedLinesPerField}) EXPECT_EQ(h, 720u);
  // The requested depth of 9 does not fail for 1273 but gives 8 bits, as does 0 in the table
  // below; 1271 instead refuses 0.
  EXPECT_EQ(info.bitDepthCode, uint32_t{kBitDepth8});
  EXPECT_EQ(info.chromaFormat, uint32_t{kChroma420});
  EXPECT_EQ(info.videoFormat, 2048u);

  // The load must complete a copy. If it wrote into the catalogue, a later load of the same ID
  // would start from this call's 1280x720.
  const CompressionIdInfo* row = findCompressionIdInfo(1273);
  ASSERT_NE(row, nullptr);
  EXPECT_EQ(row->width, 0u);  // the catalogue row stays as it was

  struct DepthCase {
    uint32_t id, bitDepth, code;
    int32_t status;
  };
  // The code in a refused row is a placeholder and is not compared. The last row asks a fixed
  // 10-bit ID for 12 bits and still expects kBitDepth10.
  const DepthCase depthCases[] = {
      {1270, 12, kBitDepth12, 0}, {1270, 10, kBitDepth10, 0}, {1270, 8, 0, InvalidValue},
      {1271, 0, 0, InvalidValue}, {1272, 12, kBitDepth12, 0}, {1274, 10, kBitDepth10, 0},
      {1273, 0, kBitDepth8, 0},   {1235, 12, kBitDepth10, 0},  // fixed IDs keep their depth
  };
  for (const DepthCase& dc : depthCases) {
    CompressionIdInfo depthInfo{};
    EXPECT_EQ(loadCompressionIdInfo(depthInfo, dc.id, 1920, 1080, dc.bitDepth, 1), dc.status) << dc.id;
    // After a refusal the contents of the info are left unchecked, so callers should not rely on
    // them.
    if (dc.status == 0) {
      EXPECT_EQ(depthInfo.bitDepthCode, dc.code) << dc.id << " depth " << dc.bitDepth;
    }
  }

  CompressionIdInfo fixed{};
  ASSERT_EQ(loadCompressionIdInfo(fixed, 1244, 77, 88, 0, 99), 0);  // width, lines and chroma words ignored
  EXPECT_EQ(fixed.width, 1920u);
  // The coded width is smaller than the raster width, because this ID resamples its lines: 1920
  // pixels are coded as 1440.
  EXPECT_EQ(fixed.codedWidth, 1440u);
  EXPECT_EQ(fixed.chromaFormat, uint32_t{kChroma422});
  EXPECT_EQ(loadCompressionIdInfo(fixed, 1236, 0, 0, 0, 0), InvalidCompressionId);
  // 0x10000 + 1235 is 66771, whose low 16 bits are 1235 again, so the higher bits do not make the
  // ID unknown.
  EXPECT_EQ(loadCompressionIdInfo(fixed, 0x10000 + 1235, 0, 0, 0, 0), 0);  // looked up by its low 16 bits
}

}  // namespace
}  // namespace kelzi
