// Compressed frames of any content through KEL_DecodeFrame on decoders of a
// few resolution-independent formats that take variable-size input (the first
// input byte picks one). Any read outside the frame or write outside the
// raster is an address-sanitizer report.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "kelzi.h"

namespace {

struct Decoder {
  KelDecoder* handle = nullptr;
  uint32_t outputBytes = 0;
};

// id, width, height, verify trailer, alpha (1 transform-coded, 2 lossless; RGB raster with alpha decoded)
constexpr uint32_t kFormats[][5] = {{1271, 256, 120, 0, 0}, {1273, 256, 128, 1, 0}, {1274, 272, 120, 0, 0},
                                    {1270, 256, 128, 0, 2}, {1270, 256, 128, 0, 1}};
std::vector<Decoder> decoders;

void makeDecoders() {
  KEL_Initialize();
  for (const auto& f : kFormats) {
    CompressedParams c{};
    UncompressedParams u{};
    DecodeOperationParams d{};
    if (f[4] != 0) {
      KEL_MakeCompressedParamsRI(&c, f[0], f[1], f[2], 1, 2, 1, 10, 0, 0, 0, 1, 1, f[4] == 2 ? 1 : 0, 0);
      KEL_MakeUncompressedParams(&u, 4, 0, 2, 0x4, 64, 0, 0, 0, 0);
      KEL_MakeDecodeOperationParams(&d, 1, 2, f[3], 1);
    } else {
      KEL_MakeCompressedParamsRI(&c, f[0], f[1], f[2], 1, 1, 1, f[0] == 1271 ? 10 : 8, 0, 0, 0, 1, 0, 0, 0);
      KEL_MakeUncompressedParams(&u, f[0] == 1271 ? 4 : 1, 0, 1, 0x1, 64, 0, 0, 0, 0);
      KEL_MakeDecodeOperationParams(&d, 1, 2, f[3], 0);
    }
    Decoder dec;
    if (KEL_CreateDecoder(&c, &u, &d, &dec.handle) != 0) std::abort();
    dec.outputBytes = KEL_GetUncompressedBufferSize(&c, &u, 1);
    decoders.push_back(dec);
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  makeDecoders();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1 || size > (1u << 20)) return 0;
  const Decoder& d = decoders[data[0] % decoders.size()];
  std::unique_ptr<uint8_t[]> frame(new uint8_t[size - 1 ? size - 1 : 1]);
  if (size > 1) std::memcpy(frame.get(), data + 1, size - 1);
  std::unique_ptr<uint8_t[]> output(new uint8_t[d.outputBytes]);
  const int32_t status =
      KEL_DecodeFrame(d.handle, frame.get(), output.get(), static_cast<uint32_t>(size - 1), d.outputBytes);
  if (std::getenv("KELZI_FUZZ_VERBOSE")) std::fprintf(stderr, "status %d\n", status);
  if (status > 0) std::abort();
  return 0;
}
