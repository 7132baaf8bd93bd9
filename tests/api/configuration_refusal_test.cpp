// Every refusal of KEL_ConfigureEncoder and KEL_ConfigureDecoder, from the
// export's own first check to the handle's last, leaves a handle that codes
// nothing (-8) until a configuration succeeds; the next good one codes again.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "kelzi.h"
#include "support/records.h"

namespace kelzi {
namespace {

using test::raster;
using test::riFormat;

// A set of records that both configure calls accept. Each refusal is applied to a fresh copy, so
// changes from one row of the table never reach the next.
struct Records {
  CompressedParams c = riFormat(KEL_ID_RI_422_HIGH, 256, 120);
  UncompressedParams u = raster(KEL_COMPONENT_10IN16, KEL_RASTER_YCBCR, KEL_COLOUR_YCBYCR, KEL_FRAME_PROGRESSIVE);
  EncodeOperationParams e{};
  DecodeOperationParams d{};
  // A missing record cannot be expressed by editing c, so this flag tells the tests to pass a null
  // pointer in its place.
  bool nullCompressed = false;
  Records() {
    KEL_MakeEncodeOperationParams(&e, 2);
    KEL_MakeDecodeOperationParams(&d, KEL_SCALE_FULL, 2, 1, 0);
  }
};

// Bit values: kBoth is 1 | 2, and each test masks with its own bit to skip rows that do not
// concern it.
enum Direction : uint8_t { kEncoder = 1, kDecoder = 2, kBoth = 3 };

// The status of a direction that the row does not cover is written as 0 and never compared,
// because that test skips the row.
struct Refusal {
  const char* name;
  void (*change)(Records&);
  Direction direction;
  int32_t encoderStatus, decoderStatus;
};

// The changes are lambdas without captures, as the plain function pointer requires. A row that
// needs several fields changed sets them all in one lambda.
const Refusal kRefusals[] = {
    {"null record", [](Records& r) { r.nullCompressed = true; }, kBoth, KEL_ERROR_INVALID_VALUE,
     KEL_ERROR_INVALID_VALUE},
    {"record size word", [](Records& r) { r.c.size = 59; }, kBoth, KEL_ERROR_INCOMPATIBLE_RECORD_VERSION,
     KEL_ERROR_INCOMPATIBLE_RECORD_VERSION},
    {"operation size word",
     [](Records& r) {
       // Both operation records are changed because each test passes only the one for its
       // direction.
       r.e.size = 3;
       r.d.size = 3;
     },
     kBoth, KEL_ERROR_INCOMPATIBLE_RECORD_VERSION, KEL_ERROR_INCOMPATIBLE_RECORD_VERSION},
    {"unknown compression ID", [](Records& r) { r.c.compressionId = 1236; }, kBoth,
     KEL_ERROR_INVALID_COMPRESSION_ID, KEL_ERROR_INVALID_COMPRESSION_ID},
    {"picture too narrow", [](Records& r) { r.c.width = 255; }, kBoth, KEL_ERROR_INVALID_VALUE,
     KEL_ERROR_INVALID_VALUE},
    {"picture too tall", [](Records& r) { r.c.height = 16385; }, kBoth, KEL_ERROR_INVALID_VALUE,
     KEL_ERROR_INVALID_VALUE},
    {"unknown colour layout", [](Records& r) { r.u.colourLayout = 0x200000; }, kBoth, KEL_ERROR_UNEXPECTED,
     KEL_ERROR_UNEXPECTED},
    {"frame layout", [](Records& r) { r.u.frameLayout = 2; }, kBoth, KEL_ERROR_INVALID_UNCOMPRESSED_PARAMS,
     KEL_ERROR_INVALID_UNCOMPRESSED_PARAMS},
    {"bit depth of the ID", [](Records& r) {
       r.c.compressionId = KEL_ID_RI_422_DEEP;
       r.c.bitDepth = 8;
     },
     kBoth, KEL_ERROR_INVALID_VALUE, KEL_ERROR_INVALID_VALUE},
    {"row bytes too small", [](Records& r) { r.u.rowBytes = 16; }, kBoth, KEL_ERROR_INVALID_VALUE,
     KEL_ERROR_INVALID_VALUE},
    {"samples shallower than the ID", [](Records& r) { r.c.bitDepth = 12; }, kEncoder, KEL_ERROR_PRECISION_TOO_LOW,
     0},
    {"old workflow",
     [](Records& r) {
       // The size alone triggers this refusal; the ID stays the one the good records use. Only the
       // encoder refuses it.
       r.c.width = 1920;
       r.c.height = 1080;
     },
     kEncoder, KEL_ERROR_NEW_PROFILE_IN_OLD_WORKFLOW, 0},
    {"lossless alpha outside its ID",
     [](Records& r) {
       r.c.alpha = 1;
       r.c.losslessAlpha = 1;
       r.u.colourLayout = KEL_COLOUR_YCBCRA_422;
     },
     kBoth, KEL_ERROR_LOSSLESS_ALPHA_NOT_ALLOWED, KEL_ERROR_LOSSLESS_ALPHA_NOT_ALLOWED},
    {"alpha with an ID that takes none",
     [](Records& r) {
       r.c.compressionId = KEL_ID_RI_422_LOW;
       r.c.alpha = 1;
       r.u.colourLayout = KEL_COLOUR_YCBCRA_422;
     },
     kEncoder, KEL_ERROR_ALPHA_FORBIDDEN, 0},
    {"custom levels out of order",
     [](Records& r) {
       // Black above white: 60160 against 4096. The component type is changed as well, since the
       // good records use another one.
       r.u.componentType = KEL_COMPONENT_SCALED16;
       r.u.blackLevel = 60160;
       r.u.whiteLevel = 4096;
     },
     kBoth, KEL_ERROR_INVALID_VALUE, KEL_ERROR_INVALID_VALUE},
    {"row bytes not a multiple of 16",
     [](Records& r) {
       r.u.componentType = KEL_COMPONENT_PACKED10;
       r.u.colourLayout = KEL_COLOUR_CBYCRY;
       // The type and layout must be set first, because KEL_GetRowBytes is given r.u. The size is
       // taken for 258 pixels, wider than the record's 256, and the 4 extra bytes break the
       // alignment.
       r.u.rowBytes = KEL_GetRowBytes(258, &r.u) + 4;
     },
     kBoth, KEL_CODEC_ENCODE_ROW_BYTES_UNALIGNED, KEL_CODEC_DECODE_ROW_BYTES_UNALIGNED},
    {"inter-field gap", [](Records& r) { r.u.interfieldGap = 8; }, kBoth, KEL_CODEC_INITIALIZATION_FAILED,
     KEL_CODEC_INITIALIZATION_FAILED},
};

class ConfigurationRefusal : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(KEL_Initialize(), 0); }
};

// One handle goes through the whole table, so a refusal is tested on an encoder that was working
// just before, not on a new one.
TEST_F(ConfigurationRefusal, EveryRefusalLeavesAnEncoderThatEncodesNothingUntilOneSucceeds) {
  const Records good;
  KelEncoder* h = nullptr;
  ASSERT_EQ(KEL_CreateEncoder(&good.c, &good.u, &good.e, &h), 0);
  const uint32_t inputBytes = KEL_GetUncompressedBufferSize(&good.c, &good.u, 1);
  std::vector<uint8_t> input(inputBytes, 0x40), output(KEL_GetCompressedBufferSize(&good.c));
  // Returns the status of a single frame, with the buffer sizes of the good records. These stay
  // right throughout, as only good configurations ever encode.
  const auto encode = [&] {
    uint32_t written = 0;
    return KEL_EncodeFrame(h, input.data(), output.data(), inputBytes, static_cast<uint32_t>(output.size()),
                           &written);
  };
  ASSERT_EQ(encode(), 0);
  for (const Refusal& r : kRefusals) {
    if ((r.direction & kEncoder) == 0) continue;
    SCOPED_TRACE(r.name);
    Records bad;
    r.change(bad);
    EXPECT_EQ(KEL_ConfigureEncoder(bad.nullCompressed ? nullptr : &bad.c, &bad.u, &bad.e, h), r.encoderStatus);
    EXPECT_EQ(encode(), KEL_CODEC_NO_INITIALIZATION);
    // The second call shows that a failed encode does not bring the old configuration back.
    EXPECT_EQ(encode(), KEL_CODEC_NO_INITIALIZATION);
    // Restores the handle for the next row. It is an assertion because every later row would fail
    // without a working encoder.
    ASSERT_EQ(KEL_ConfigureEncoder(&good.c, &good.u, &good.e, h), 0);
    EXPECT_EQ(encode(), 0);
  }
  KEL_DeleteEncoder(h);
}

// The decoder's counterpart needs a real frame first, so one is encoded from the good records and
// then decoded again after each recovery.
TEST_F(ConfigurationRefusal, EveryRefusalLeavesADecoderThatDecodesNothingUntilOneSucceeds) {
  const Records good;
  KelEncoder* encoder = nullptr;
  ASSERT_EQ(KEL_CreateEncoder(&good.c, &good.u, &good.e, &encoder), 0);
  const uint32_t rasterBytes = KEL_GetUncompressedBufferSize(&good.c, &good.u, 1);
  // The picture buffer is the encoder's input and later the decoder's output; the frame stays
  // usable after the encoder is deleted.
  std::vector<uint8_t> picture(rasterBytes, 0x40), frame(KEL_GetCompressedBufferSize(&good.c));
  uint32_t written = 0;
  ASSERT_EQ(KEL_EncodeFrame(encoder, picture.data(), frame.data(), rasterBytes, static_cast<uint32_t>(frame.size()),
                            &written),
            0);
  KEL_DeleteEncoder(encoder);

  KelDecoder* h = nullptr;
  ASSERT_EQ(KEL_CreateDecoder(&good.c, &good.u, &good.d, &h), 0);
  const auto decode = [&] {
    // The sizes follow the order of the buffers: the bytes actually written for the frame, then
    // the raster's size.
    return KEL_DecodeFrame(h, frame.data(), picture.data(), written, rasterBytes);
  };
  ASSERT_EQ(decode(), 0);
  for (const Refusal& r : kRefusals) {
    if ((r.direction & kDecoder) == 0) continue;
    SCOPED_TRACE(r.name);
    Records bad;
    r.change(bad);
    EXPECT_EQ(KEL_ConfigureDecoder(bad.nullCompressed ? nullptr : &bad.c, &bad.u, &bad.d, h), r.decoderStatus);
    EXPECT_EQ(decode(), KEL_CODEC_NO_INITIALIZATION);
    ASSERT_EQ(KEL_ConfigureDecoder(&good.c, &good.u, &good.d, h), 0);
    EXPECT_EQ(decode(), 0);
  }
  KEL_DeleteDecoder(h);
}

}  // namespace
}  // namespace kelzi
