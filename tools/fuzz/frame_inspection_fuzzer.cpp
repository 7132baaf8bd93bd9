// The exports that read compressed frames without a handle: header query and
// user data get and set, on frames of any content and size. Data written is
// read back unchanged; a refused write leaves the frame as it was.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "kelzi.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1 || size > (1u << 20)) return 0;
  const uint8_t control = data[0];
  ++data;
  --size;
  std::unique_ptr<uint8_t[]> frame(new uint8_t[size ? size : 1]);
  if (size) std::memcpy(frame.get(), data, size);
  const uint32_t frameSize = static_cast<uint32_t>(size);

  CompressedParams params{};
  params.size = 60;
  uint32_t scanCode = 0;
  KEL_GetInfoFromCompressedFrame(frame.get(), frameSize, (control & 1) ? &params : nullptr,
                                 (control & 2) ? &scanCode : nullptr);

  uint32_t label = 0;
  const uint32_t wanted = (control & 4) ? 260 : control;
  std::unique_ptr<uint8_t[]> userData(new uint8_t[wanted ? wanted : 1]);
  KEL_GetUserData(frame.get(), frameSize, &label, userData.get(), wanted);

  // Writing user data must stay inside the frame, whatever its header says.
  uint8_t payload[260];
  for (size_t i = 0; i < sizeof(payload); ++i) payload[i] = static_cast<uint8_t>(control + i);
  const uint32_t newLabel = control >> 4;
  const uint32_t payloadBytes = (control & 8) ? 260 : control % 200;
  std::unique_ptr<uint8_t[]> before(new uint8_t[size ? size : 1]);
  if (size) std::memcpy(before.get(), frame.get(), size);
  if (KEL_SetUserData(frame.get(), frameSize, newLabel, payload, payloadBytes) != 0) {
    if (size && std::memcmp(before.get(), frame.get(), size) != 0) std::abort();
    return 0;
  }
  uint8_t readBack[260];
  uint32_t readLabel = 99;
  if (KEL_GetUserData(frame.get(), frameSize, &readLabel, readBack, sizeof(readBack)) != 0) std::abort();
  if (readLabel != newLabel) std::abort();
  if (newLabel != 0) {
    if (std::memcmp(readBack, payload, payloadBytes) != 0) std::abort();
    for (size_t i = payloadBytes; i < sizeof(readBack); ++i) {
      if (readBack[i] != 0) std::abort();
    }
  }
  return 0;
}
