// The exports that read compressed frames without a handle: header query and
// user data get and set, on frames of any content and size.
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
  std::memset(payload, control, sizeof(payload));
  KEL_SetUserData(frame.get(), frameSize, control >> 4, payload, (control & 8) ? 260 : control % 200);
  return 0;
}
