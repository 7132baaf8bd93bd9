// Every allocation of a handle's life made to fail in turn: creating,
// configuring, coding a frame (alpha planes, several threads, trailer check)
// and deleting. Whichever allocation fails, no exception leaves the library,
// nothing is left allocated (the sanitizer build checks), and a call that
// reports success has done its whole work: the frame or raster it gives is
// byte for byte the one made without a failure.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "failing_allocator.h"
#include "kelzi.h"

namespace kelzi {
namespace {

struct Format {
  const char* name;
  uint32_t id, width, height, depth, colourModel;
  uint32_t alpha, lossless;
  uint32_t componentType, rasterColourModel, colourLayout;
  uint32_t threads;
};

constexpr Format kFormats[] = {
    {"1270 RGB transform alpha", 1270, 263, 125, 10, 2, 1, 0, 4, 2, 8, 2},
    {"1270 RGB lossless alpha", 1270, 263, 125, 12, 2, 1, 1, 0x20000, 2, 8, 3},
    {"1271 YCbCr", 1271, 264, 125, 10, 1, 0, 0, 4, 1, 1, 2},
};

struct Records {
  CompressedParams c{};
  UncompressedParams u{};
  uint32_t rasterBytes = 0;
};

Records recordsOf(const Format& f) {
  Records r;
  KEL_MakeCompressedParamsRI(&r.c, f.id, f.width, f.height, 1, f.colourModel, 1, f.depth, 0, 0, 0, f.lossless,
                             f.alpha, f.lossless, 0);
  KEL_MakeUncompressedParams(&r.u, f.componentType, 0, f.rasterColourModel, f.colourLayout, 64, 0, 0, 0, 0);
  r.rasterBytes = KEL_GetUncompressedBufferSize(&r.c, &r.u, 1);
  return r;
}

std::vector<uint8_t> pictureOf(const Records& r) {
  std::vector<uint8_t> raster(r.rasterBytes);
  uint32_t state = 12345;
  for (size_t i = 0; i < raster.size(); ++i) {
    state = state * 1103515245u + 12345u;
    raster[i] = static_cast<uint8_t>(((i * 5) / 11) + (state >> 27));
  }
  return raster;
}

// The outcome of one handle's life: the statuses of its calls and what they
// gave (the buffer is sized before the life starts, so that the test itself
// allocates nothing while an allocation is set to fail).
struct Outcome {
  int32_t created = 0, coded = 0;
  uint32_t written = 0;
  std::vector<uint8_t> bytes;
};

void encodeOnce(const Format& f, const Records& r, const std::vector<uint8_t>& raster, Outcome& o) {
  o.created = o.coded = -1;
  o.written = 0;
  EncodeOperationParams e{};
  KEL_MakeEncodeOperationParams(&e, f.threads);
  KelEncoder* encoder = nullptr;
  o.created = KEL_CreateEncoder(&r.c, &r.u, &e, &encoder);
  if (o.created != 0) return;
  o.coded = KEL_EncodeFrame(encoder, raster.data(), o.bytes.data(), r.rasterBytes, uint32_t(o.bytes.size()), &o.written);
  KEL_DeleteEncoder(encoder);
}

void decodeOnce(const Format& f, const Records& r, const std::vector<uint8_t>& frame, uint32_t frameBytes,
                Outcome& o) {
  o.created = o.coded = -1;
  DecodeOperationParams d{};
  KEL_MakeDecodeOperationParams(&d, 1, f.threads, 1, f.alpha);
  KelDecoder* decoder = nullptr;
  o.created = KEL_CreateDecoder(&r.c, &r.u, &d, &decoder);
  if (o.created != 0) return;
  o.coded = KEL_DecodeFrame(decoder, frame.data(), o.bytes.data(), frameBytes, r.rasterBytes);
  KEL_DeleteDecoder(decoder);
}

// Runs `life` with allocation 0, 1, 2, ... failing until a run makes fewer
// allocations than that; returns the number of runs with a failure.
template <class Life>
int64_t failEachAllocation(const char* what, const Outcome& reference, const Life& life) {
  Outcome o;
  o.bytes.resize(reference.bytes.size());
  int64_t index = 0;
  for (; index < 200000; ++index) {
    std::fill(o.bytes.begin(), o.bytes.end(), uint8_t{0xC3});
    test::failAllocation(index);
    life(o);
    const bool failed = test::allocationFailed();
    test::failAllocation(-1);
    if (!failed) break;
    if (o.created == 0 && o.coded == 0) {
      EXPECT_TRUE(o.written == reference.written && o.bytes == reference.bytes)
          << what << ": allocation " << index << " failed, yet success was reported";
    }
  }
  return index;
}

TEST(AllocationFailure, EveryAllocationOfEncoderAndDecoderMayFail) {
  ASSERT_EQ(KEL_Initialize(), 0);
  for (const Format& f : kFormats) {
    SCOPED_TRACE(f.name);
    const Records r = recordsOf(f);
    ASSERT_NE(r.rasterBytes, 0u);
    const std::vector<uint8_t> raster = pictureOf(r);
    Outcome encoded;
    encoded.bytes.resize(KEL_GetCompressedBufferSize(&r.c));
    encodeOnce(f, r, raster, encoded);
    ASSERT_EQ(encoded.created, 0);
    ASSERT_EQ(encoded.coded, 0);
    Outcome decoded;
    decoded.bytes.resize(r.rasterBytes);
    decodeOnce(f, r, encoded.bytes, encoded.written, decoded);
    ASSERT_EQ(decoded.created, 0);
    ASSERT_EQ(decoded.coded, 0);
    const int64_t encodeRuns =
        failEachAllocation("encode", encoded, [&](Outcome& o) { encodeOnce(f, r, raster, o); });
    const int64_t decodeRuns =
        failEachAllocation("decode", decoded, [&](Outcome& o) { decodeOnce(f, r, encoded.bytes, encoded.written, o); });
    EXPECT_GT(encodeRuns, 0);
    EXPECT_GT(decodeRuns, 0);
  }
}

}  // namespace
}  // namespace kelzi
