// A work buffer owned by one object or one call: a guarded, 16-byte-aligned
// heap block (tag "MALC" in front, see guarded_buffer.h) that is released when
// the owner goes out of scope, on every exit. A block whose tag was damaged is
// dropped without being handed back to the heap.
//
// The one tool for line and work buffers in every room: nothing else holds a
// raw heap block. Allocation never throws; a failed one leaves the buffer
// empty and the owner answers its own allocation status.
#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>

#include "common/guarded_buffer.h"

namespace kelzi {

class CheckedLineBuffer {
 public:
  CheckedLineBuffer() = default;
  ~CheckedLineBuffer() { release(); }
  CheckedLineBuffer(const CheckedLineBuffer&) = delete;
  CheckedLineBuffer& operator=(const CheckedLineBuffer&) = delete;
  CheckedLineBuffer(CheckedLineBuffer&& other) noexcept
      : data_(std::exchange(other.data_, nullptr)), size_(std::exchange(other.size_, 0)) {}
  CheckedLineBuffer& operator=(CheckedLineBuffer&& other) noexcept {
    if (this != &other) {
      release();
      data_ = std::exchange(other.data_, nullptr);
      size_ = std::exchange(other.size_, 0);
    }
    return *this;
  }

  // Releases the present block, then asks for `bytes` usable bytes (contents
  // not initialised). False, with the record empty, when the heap refuses.
  bool allocate(size_t bytes) {
    release();
    data_ = static_cast<uint8_t*>(allocateGuardedBlock(bytes));
    size_ = data_ ? bytes : 0;
    return data_ != nullptr;
  }
  // Grow-only: keeps the present block when it holds `bytes` already (contents
  // kept), else allocates as above (contents not kept).
  bool reserve(size_t bytes) { return (data_ != nullptr && size_ >= bytes) || allocate(bytes); }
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
