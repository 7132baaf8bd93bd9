/*
 * Keeps a job's outcome in its record: a failure code is first made one that has a text, then
 * stored with that text.
 */
#include "threads/job_record.h"

#include <cstring>

namespace kelzi {

int32_t JobRecord::getParams(void** out) const {
  if (out != nullptr) *out = params_;
  return 0;
}

void JobRecord::setMessage(const char* text) {
  if (text == nullptr) text = "";
  // A 300-character text gives n = 255, leaving message_[255] for the terminator.
  size_t n = strnlen(text, kMessageSize - 1);
  std::memcpy(message_, text, n);
  message_[n] = '\0';
}

int32_t JobRecord::getMessage(char* out) const {
  if (out != nullptr) std::memcpy(out, message_, kMessageSize);
  return 0;
}

int32_t normaliseJobFailure(int32_t code) {
  if (code >= 0 || code < kLowestCodecStatus) return kJobUnknownFailure;
  return code;
}

int32_t JobRecord::fail(int32_t code) {
  // Mapped first, so the stored code, the message and the returned value agree: fail(0) yields
  // kJobUnknownFailure in all three.
  code = normaliseJobFailure(code);
  status_ = kJobFailed;
  errorCode_ = code;
  // The row is zero-padded to 60 characters, so it always ends within them.
  setMessage(codecStatusRow(code));
  return code;
}

}  // namespace kelzi
