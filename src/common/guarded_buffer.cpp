/*
 * Builds, releases and grows tagged blocks. The usable pointer alone is enough to free one: the
 * byte before it leads back to the tag, and the tag picks free or delete[], so exactly the pointer
 * that was handed out must come back.
 */
#include "common/guarded_buffer.h"

#include <cstdlib>
#include <cstring>
#include <limits>
#include <new>

namespace kelzi {
namespace {

constexpr char kHeapTag[4] = {'M', 'A', 'L', 'C'};
constexpr char kObjectTag[4] = {'N', 'E', 'W', ' '};
constexpr size_t kHeaderBytes = 16;

}  // namespace

void* allocateGuardedBlock(size_t bytes, GuardedKind kind) {
  if (bytes > std::numeric_limits<size_t>::max() - kGuardedOverhead) return nullptr;
  const size_t total = bytes + kGuardedOverhead;
  uint8_t* block = kind == GuardedKind::Heap
                       ? static_cast<uint8_t*>(std::malloc(total))
                       : new (std::nothrow) uint8_t[total];
  if (!block) return nullptr;
  const uintptr_t address = reinterpret_cast<uintptr_t>(block);
  const size_t misalignment = address % 16;
  // With an address 8 past a 16-byte boundary, usable is block + 24: 16 header bytes, 7 of padding
  // and the count byte, holding 7. Release steps back by the same 1 + 7 + 16.
  uint8_t* usable = block + (kGuardedOverhead - misalignment);
  const uint8_t count = static_cast<uint8_t>(15 - misalignment);
  std::memcpy(block, kind == GuardedKind::Heap ? kHeapTag : kObjectTag, 4);
  std::memset(block + 4, 0, kHeaderBytes - 4 + count);
  usable[-1] = count;
  return usable;
}

void releaseGuardedBlock(void* usable) {
  if (!usable) return;
  uint8_t* start = static_cast<uint8_t*>(usable);
  const uint8_t count = start[-1];
  uint8_t* block = start - 1 - count - kHeaderBytes;
  if (std::memcmp(block, kObjectTag, 4) == 0) {
    delete[] block;
  } else if (std::memcmp(block, kHeapTag, 4) == 0) {
    std::free(block);
  }
}

int32_t releaseGuardedBuffer(GuardedBuffer& buffer) {
  releaseGuardedBlock(buffer.pointer);
  buffer.pointer = nullptr;
  buffer.length = 0;
  return 0;
}

bool reserveGuardedBuffer(GuardedBuffer& buffer, size_t length, size_t elementBytes) {
  // Capacity is compared in elements, not bytes, so a descriptor has to keep to one element size.
  if (buffer.pointer && buffer.length >= length) return true;
  // Released before the new request, so each failure below leaves the descriptor empty.
  releaseGuardedBuffer(buffer);
  if (elementBytes != 0 && length > std::numeric_limits<size_t>::max() / elementBytes) return false;
  void* block = allocateGuardedBlock(length * elementBytes, GuardedKind::Heap);
  if (!block) return false;
  buffer.pointer = block;
  buffer.length = length;
  return true;
}

}  // namespace kelzi
