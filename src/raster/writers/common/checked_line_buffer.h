// A line buffer of one writer call: a guarded, 16-byte-aligned heap block
// (tag "MALC" in front, see api/guarded_buffer.h) that is released when the
// record goes out of scope, on every exit. A block whose tag was damaged is
// dropped without being handed back to the heap.
#pragma once

#include <cstddef>
#include <cstdint>

#include "common/guarded_buffer.h"

namespace kelzi {

class CheckedLineBuffer {
 public:
  CheckedLineBuffer() = default;
  ~CheckedLineBuffer() { release(); }
  CheckedLineBuffer(const CheckedLineBuffer&) = delete;
  CheckedLineBuffer& operator=(const CheckedLineBuffer&) = delete;

  // Releases the present block, then asks for `bytes` usable bytes (contents
  // not initialised). False, with the record empty, when the heap refuses.
  bool allocate(size_t bytes) {
    release();
    data_ = static_cast<uint8_t*>(allocateGuardedBlock(bytes));
    size_ = data_ ? bytes : 0;
    return data_ != nullptr;
  }
  void release() {
    releaseGuardedBlock(data_);
    data_ = nullptr;
    size_ = 0;
  }
  uint8_t* data() const { return data_; }
  size_t size() const { return size_; }
  template <class T>
  T* as() const {
    return reinterpret_cast<T*>(data_);
  }

 private:
  uint8_t* data_ = nullptr;
  size_t size_ = 0;
};

}  // namespace kelzi
