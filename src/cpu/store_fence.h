// The store fence that follows non-temporal stores: everything stored before it
// is visible to other threads before anything stored after it.
#pragma once

namespace kelzi {

void storeFence();

}  // namespace kelzi
