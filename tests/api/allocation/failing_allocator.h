// The allocator of this test program: the program's operator new and delete,
// on the heap, with a switch that makes one chosen allocation fail (the
// throwing forms then throw std::bad_alloc, the non-throwing ones give null),
// and a count of the bytes it hands out.
#pragma once

#include <cstdint>

namespace kelzi::test {

// Arms the switch: the allocation `index` allocations from now (0: the next
// one) fails; -1 disarms it.
void failAllocation(int64_t index);
// True once the armed allocation has failed (cleared by failAllocation).
bool allocationFailed();
// Bytes handed out by operator new (every form, every thread) since the last
// call of startCountingBytes; nothing is subtracted for what is released.
void startCountingBytes();
uint64_t countedBytes();

}  // namespace kelzi::test
