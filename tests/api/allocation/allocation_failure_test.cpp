// Every allocation of a handle's life made to fail in turn: creating, coding a
// frame (alpha planes, several threads, trailer check), for one format also
// configuring again for another thread count and coding again, and deleting.
// Whichever allocation fails, no exception leaves the library, nothing is
// left allocated (the sanitizer build checks), and a call that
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
  bool reconfigure;  // the life includes the second configuration and coding
};

constexpr Format kFormats[] = {
    {"1270 RGB transform alpha", 1270, 263, 125, 10, 2, 1, 0, 4, 2, 8, 2, true},
    {"1270 RGB lossless alpha", 1270, 263, 125, 12, 2, 1, 1, 0x20000, 2, 8, 3, false},
    {"1271 YCbCr", 1271, 264, 125, 10, 1, 0, 0, 4, 1, 1, 2, false},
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

// The outcome of one handle's life: the statuses of its calls and what the
// two codings gave, before and after a reconfiguration to another thread
// count (the buffers are sized before the life starts, so that the test itself
// allocates nothing while an allocation is set to fail).
struct Outcome {
  int32_t status = 0;  // the first non-zero status of the life
  uint32_t written[2] = {0, 0};
  std::vector<uint8_t> bytes[2];
};

void encodeOnce(const Format& f, const Records& r, const std::vector<uint8_t>& raster, Outcome& o) {
  EncodeOperationParams e{};
  KEL_MakeEncodeOperationParams(&e, f.threads);
  KelEncoder* encoder = nullptr;
  o.status = KEL_CreateEncoder(&r.c, &r.u, &e, &encoder);
  if (o.status != 0) return;
  for (int pass = 0; pass < (f.reconfigure ? 2 : 1) && o.status == 0; ++pass) {
    if (pass == 1) {
      KEL_MakeEncodeOperationParams(&e, f.threads + 2);
      o.status = KEL_ConfigureEncoder(&r.c, &r.u, &e, encoder);
      if (o.status != 0) break;
    }
    o.status = KEL_EncodeFrame(encoder, raster.data(), o.bytes[pass].data(), r.rasterBytes,
                               uint32_t(o.bytes[pass].size()), &o.written[pass]);
  }
  KEL_DeleteEncoder(encoder);
}

void decodeOnce(const Format& f, const Records& r, const std::vector<uint8_t>& frame, uint32_t frameBytes,
                Outcome& o) {
  DecodeOperationParams d{};
  KEL_MakeDecodeOperationParams(&d, 1, f.threads, 1, f.alpha);
  KelDecoder* decoder = nullptr;
  o.status = KEL_CreateDecoder(&r.c, &r.u, &d, &decoder);
  if (o.status != 0) return;
  for (int pass = 0; pass < (f.reconfigure ? 2 : 1) && o.status == 0; ++pass) {
    if (pass == 1) {
      KEL_MakeDecodeOperationParams(&d, 1, f.threads + 2, 1, f.alpha);
      o.status = KEL_ConfigureDecoder(&r.c, &r.u, &d, decoder);
      if (o.status != 0) break;
    }
    o.status = KEL_DecodeFrame(decoder, frame.data(), o.bytes[pass].data(), frameBytes, r.rasterBytes);
  }
  KEL_DeleteDecoder(decoder);
}

// Runs `life` with allocation 0, 1, 2, ... failing until a run makes fewer
// allocations than that; returns the number of runs with a failure.
template <class Life>
int64_t failEachAllocation(const char* what, const Outcome& reference, const Life& life) {
  Outcome o;
  for (int pass = 0; pass < 2; ++pass) o.bytes[pass].resize(reference.bytes[pass].size());
  int64_t index = 0;
  for (; index < 200000; ++index) {
    for (auto& b : o.bytes) std::fill(b.begin(), b.end(), uint8_t{0xC3});
    o.written[0] = o.written[1] = 0;
    test::failAllocation(index);
    life(o);
    const bool failed = test::allocationFailed();
    test::failAllocation(-1);
    if (!failed) break;
    if (o.status == 0) {
      EXPECT_TRUE(o.written[0] == reference.written[0] && o.written[1] == reference.written[1] &&
                  o.bytes[0] == reference.bytes[0] && o.bytes[1] == reference.bytes[1])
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
    const int passes = f.reconfigure ? 2 : 1;
    Outcome encoded;
    for (int pass = 0; pass < passes; ++pass) encoded.bytes[pass].resize(KEL_GetCompressedBufferSize(&r.c));
    encodeOnce(f, r, raster, encoded);
    ASSERT_EQ(encoded.status, 0);
    if (f.reconfigure) {
      ASSERT_TRUE(encoded.bytes[0] == encoded.bytes[1]);
    }
    const std::vector<uint8_t> frame(encoded.bytes[0].begin(), encoded.bytes[0].begin() + encoded.written[0]);
    Outcome decoded;
    for (int pass = 0; pass < passes; ++pass) decoded.bytes[pass].resize(r.rasterBytes);
    decodeOnce(f, r, frame, uint32_t(frame.size()), decoded);
    ASSERT_EQ(decoded.status, 0);
    const int64_t encodeRuns =
        failEachAllocation("encode", encoded, [&](Outcome& o) { encodeOnce(f, r, raster, o); });
    const int64_t decodeRuns =
        failEachAllocation("decode", decoded, [&](Outcome& o) { decodeOnce(f, r, frame, uint32_t(frame.size()), o); });
    EXPECT_GT(encodeRuns, 0);
    EXPECT_GT(decodeRuns, 0);
  }
}

}  // namespace
}  // namespace kelzi
