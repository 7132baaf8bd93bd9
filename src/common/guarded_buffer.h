// 16-byte-aligned work buffers whose block carries its own release tag.
//
// A guarded block for n usable bytes is one block of n + 32 bytes. In front of
// the usable start sits a 16-byte header beginning with a 4-character tag
// ("MALC" for a heap block, "NEW " for one from the object allocator), then
// alignment bytes, and as the last byte before the usable start the count of
// those alignment bytes (15 - block address mod 16).
#pragma once

#include <cstddef>
#include <cstdint>

namespace kelzi {

enum class GuardedKind : uint8_t { Heap, Object };

constexpr size_t kGuardedOverhead = 32;

// A new guarded block with `bytes` usable bytes, 16-byte aligned; null when the
// memory cannot be had (never throws).
void* allocateGuardedBlock(size_t bytes, GuardedKind kind = GuardedKind::Heap);

// Returns a block to the allocator its tag names; a null pointer or an unknown
// tag releases nothing.
void releaseGuardedBlock(void* usable);

// Descriptor of a guarded buffer: the usable pointer, a word the release leaves
// alone, and the length (in whatever unit the owner counts: bytes or samples).
// It owns its block: the block is released when the descriptor goes, and the
// descriptor moves but is never copied.
struct GuardedBuffer {
  void* pointer = nullptr;
  uint32_t word = 0;
  size_t length = 0;

  ~GuardedBuffer() { releaseGuardedBlock(pointer); }
  GuardedBuffer() = default;
  GuardedBuffer(void* usable, uint32_t middleWord, size_t elements)
      : pointer(usable), word(middleWord), length(elements) {}
  GuardedBuffer(const GuardedBuffer&) = delete;
  GuardedBuffer& operator=(const GuardedBuffer&) = delete;
  GuardedBuffer(GuardedBuffer&& other) noexcept : pointer(other.pointer), word(other.word), length(other.length) {
    other.pointer = nullptr;
    other.length = 0;
  }
  GuardedBuffer& operator=(GuardedBuffer&& other) noexcept {
    if (this != &other) {
      releaseGuardedBlock(pointer);
      pointer = other.pointer;
      word = other.word;
      length = other.length;
      other.pointer = nullptr;
      other.length = 0;
    }
    return *this;
  }
};

// Releases the buffer's block and clears pointer and length (the middle word is
// left as it is). Returns 0.
int32_t releaseGuardedBuffer(GuardedBuffer& buffer);

// Grow-only: keeps the buffer when it already holds `length` elements, else
// replaces it (contents not kept) by a heap block of length * elementBytes
// bytes. False, with the buffer released, when the memory cannot be had.
bool reserveGuardedBuffer(GuardedBuffer& buffer, size_t length, size_t elementBytes);

}  // namespace kelzi
