// A handle costs memory for the picture it codes, never for the padding its
// raster record describes: creating an encoder or a decoder with the largest
// field gap or row pitch the validation accepts allocates what the same
// records without padding allocate, give or take a few MB (the bytes are
// counted by this program's operator new).
#include <gtest/gtest.h>

#include <cstdint>

#include "failing_allocator.h"
#include "kelzi.h"

namespace kelzi {
namespace {

enum class Padding { FieldGap, RowPitch };

struct PaddingCase {
  const char* name;
  uint32_t id, width, height;  // width and height of a resolution-independent ID
  uint32_t componentType, colourLayout, frameLayout;
  Padding padding;
};

constexpr PaddingCase kCases[] = {
    {"1274 field gap", 1274, 256, 120, 1, 1, 64, Padding::FieldGap},
    {"1274 row pitch", 1274, 256, 120, 1, 1, 64, Padding::RowPitch},
    // Two stored fields of a picture coded whole: one band reads and writes
    // both field areas, the second one the gap further on.
    {"1260 separate fields, field gap", 1260, 0, 0, 1, 2, 4, Padding::FieldGap},
    {"1241 separate fields, row pitch", 1241, 0, 0, 4, 2, 4, Padding::RowPitch},
};

constexpr uint64_t kSlack = 4u << 20;

struct Records {
  CompressedParams c{};
  UncompressedParams u{};
};

Records recordsOf(const PaddingCase& p, uint32_t padding) {
  Records r;
  if (p.width != 0) {
    KEL_MakeCompressedParamsRI(&r.c, p.id, p.width, p.height, 1, 1, 1, 8, 0, 0, 0, 0, 0, 0, 0);
  } else {
    KEL_MakeCompressedParamsHD(&r.c, p.id, 0);
  }
  const bool gap = p.padding == Padding::FieldGap;
  KEL_MakeUncompressedParams(&r.u, p.componentType, 0, 1, p.colourLayout, p.frameLayout, 0, gap ? padding : 0,
                             gap ? 0 : padding, 0);
  return r;
}

bool sized(const PaddingCase& p, uint32_t padding) {
  const Records r = recordsOf(p, padding);
  const uint32_t bytes = KEL_GetUncompressedBufferSize(&r.c, &r.u, 1);
  return bytes != 0 && bytes != static_cast<uint32_t>(KEL_ERROR_INVALID_VALUE);
}

// The largest padding, in steps of `step` from `least`, whose raster the size
// query still sizes.
uint32_t largestSized(const PaddingCase& p, uint32_t least, uint32_t step) {
  uint64_t lo = least / step, hi = UINT32_MAX / step;
  while (lo < hi) {
    const uint64_t mid = (lo + hi + 1) / 2;
    if (sized(p, static_cast<uint32_t>(mid * step))) {
      lo = mid;
    } else {
      hi = mid - 1;
    }
  }
  return static_cast<uint32_t>(lo * step);
}

struct Creation {
  int32_t encoder = 0, decoder = 0;
  uint64_t encoderBytes = 0, decoderBytes = 0;
};

Creation create(const Records& r) {
  Creation out;
  EncodeOperationParams e{};
  DecodeOperationParams d{};
  KEL_MakeEncodeOperationParams(&e, 1);
  KEL_MakeDecodeOperationParams(&d, 1, 1, 0, 0);
  KelEncoder* encoder = nullptr;
  KelDecoder* decoder = nullptr;
  test::startCountingBytes();
  out.encoder = KEL_CreateEncoder(&r.c, &r.u, &e, &encoder);
  out.encoderBytes = test::countedBytes();
  test::startCountingBytes();
  out.decoder = KEL_CreateDecoder(&r.c, &r.u, &d, &decoder);
  out.decoderBytes = test::countedBytes();
  KEL_DeleteEncoder(encoder);
  KEL_DeleteDecoder(decoder);
  return out;
}

TEST(ConfigurationMemory, PaddingOfTheRasterCostsNoMemory) {
  ASSERT_EQ(KEL_Initialize(), 0);
  for (const PaddingCase& p : kCases) {
    SCOPED_TRACE(p.name);
    const uint32_t step = p.padding == Padding::FieldGap ? 16 : 1;
    // A row pitch is at least the bytes of a row.
    const Records unpadded = recordsOf(p, 0);
    uint32_t width = 0, height = 0;
    ASSERT_EQ(KEL_GetRasterSize(&unpadded.c, &unpadded.u, 1, &width, &height), KEL_OK);
    const uint32_t least = p.padding == Padding::FieldGap ? 0 : KEL_GetRowBytes(width, &unpadded.u);
    const uint32_t largest = largestSized(p, least, step);
    ASSERT_GT(largest, least);

    const Creation plain = create(recordsOf(p, least));
    const Creation padded = create(recordsOf(p, largest));
    ASSERT_EQ(plain.encoder, KEL_OK);
    ASSERT_EQ(plain.decoder, KEL_OK);
    ASSERT_EQ(padded.encoder, KEL_OK);
    ASSERT_EQ(padded.decoder, KEL_OK);
    EXPECT_LE(padded.encoderBytes, plain.encoderBytes + kSlack) << "padding " << largest;
    EXPECT_LE(padded.decoderBytes, plain.decoderBytes + kSlack) << "padding " << largest;

    // The next step is refused: the size no longer fits the 32-bit result.
    const Creation beyond = create(recordsOf(p, largest + step));
    EXPECT_EQ(beyond.encoder, KEL_ERROR_INVALID_VALUE);
    EXPECT_EQ(beyond.decoder, KEL_ERROR_INVALID_VALUE);
  }
}

}  // namespace
}  // namespace kelzi
