// The pause a spinning thread takes between two looks at shared state: it
// lets a sibling hardware thread run and keeps the spin from flooding the
// memory system.
#pragma once

namespace kelzi {

void spinPause();

}  // namespace kelzi
