/*
 * Issues one sfence, which orders stores but does not make later loads wait.
 */
#include <emmintrin.h>

#include "cpu/store_fence.h"

namespace kelzi {

void storeFence() { _mm_sfence(); }

}  // namespace kelzi
