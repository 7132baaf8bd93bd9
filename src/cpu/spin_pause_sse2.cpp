/*
 * Issues one pause instruction per call; looping and re-reading the shared state stay with the
 * caller.
 */
#include <emmintrin.h>

#include "cpu/spin_pause.h"

namespace kelzi {

void spinPause() { _mm_pause(); }

}  // namespace kelzi
